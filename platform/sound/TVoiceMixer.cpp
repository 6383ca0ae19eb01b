#include "TVoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t MaxFadeFrames = std::uint32_t(TVoiceMixer::MaxRate * TVoiceMixer::FadeSeconds);

} // namespace

TVoiceMixer::TVoiceMixer()
    : FRamp(MaxFadeFrames + 1), FTail(MaxFadeFrames * TVoice::OutputChannels),
      FSpare(MaxFadeFrames * TVoice::OutputChannels)
{
    SetRate(48000);
}

void TVoiceMixer::SetRate(int Rate)
{
    Reset();
    FFadeFrames = std::clamp<std::uint32_t>(std::uint32_t(std::lround(Rate * FadeSeconds)), 1, MaxFadeFrames);
    // A raised cosine: smooth at both ends, and a fade-in and a fade-out side by side
    // always add up to one, so a crossfade neither dips nor swells.
    for (std::uint32_t K = 0; K <= FFadeFrames; ++K) {
        const double S = std::sin(std::numbers::pi / 2 * K / FFadeFrames);
        FRamp[K] = float(S * S);
    }
}

void TVoiceMixer::Reset()
{
    FVoice = TVoice();
    FTailFrames = FTailPosition = 0;
    FGainLeft = FGainRight = -1;
}

void TVoiceMixer::Start(const TVoice& Voice, bool Fading)
{
    Stop(Fading);
    if (!Audible())
        FGainLeft = FGainRight = -1; // nothing sounds that a jump of gain could be heard in
    FVoice = Voice;
    FFadeEnd = Fading && !Voice.Looped();
    FFadeIn = Fading ? 0 : FFadeFrames;
}

void TVoiceMixer::Stop(bool Fading)
{
    FFading = Fading;
    if (!Fading) {
        Reset();
        return;
    }
    if (!FVoice.Sounding())
        return; // nothing new to cut off; a continuation already fades by itself
    // Copy what would have come next, then let it fade: the image may go right after this.
    Mix(FSpare.data(), FFadeFrames);
    for (std::uint32_t K = 0; K < FFadeFrames; ++K) {
        FSpare[2 * K] *= FRamp[FFadeFrames - K];
        FSpare[2 * K + 1] *= FRamp[FFadeFrames - K];
    }
    FTail.swap(FSpare);
    FTailFrames = FFadeFrames;
    FTailPosition = 0;
    FVoice = TVoice();
}

void TVoiceMixer::Mix(float* Out, std::uint32_t Frames)
{
    const std::uint32_t Left = FVoice.Remaining(); // before this read
    const std::uint32_t Written = FVoice.Read(Out, Frames, 1.0f, 1.0f);
    std::fill(Out + std::size_t(Written) * 2, Out + std::size_t(Frames) * 2, 0.0f);

    // The voice's own fades: in at its start, out over a one-shot voice's last frames.
    const std::uint32_t FadingIn = std::min(Written, FFadeFrames - std::min(FFadeIn, FFadeFrames));
    for (std::uint32_t I = 0; I < FadingIn; ++I) {
        Out[2 * I] *= FRamp[FFadeIn + I];
        Out[2 * I + 1] *= FRamp[FFadeIn + I];
    }
    FFadeIn += FadingIn;
    if (FFadeEnd && Left < Written + FFadeFrames) {
        for (std::uint32_t I = Left > FFadeFrames ? Left - FFadeFrames : 0; I < Written; ++I) {
            Out[2 * I] *= FRamp[Left - I];
            Out[2 * I + 1] *= FRamp[Left - I];
        }
    }

    const std::uint32_t FromTail = std::min(Frames, FTailFrames - FTailPosition);
    const float* Tail = FTail.data() + std::size_t(FTailPosition) * 2;
    for (std::uint32_t I = 0; I < 2 * FromTail; ++I)
        Out[I] += Tail[I];
    FTailPosition += FromTail;
}

void TVoiceMixer::Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight)
{
    Mix(Out, Frames);
    if (!FFading || FGainLeft < 0) {
        FGainLeft = GainLeft;
        FGainRight = GainRight;
    }
    // The gain moves by at most full scale over a fade, frame by frame.
    const float Slew = 1.0f / float(FFadeFrames);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        FGainLeft += std::clamp(GainLeft - FGainLeft, -Slew, Slew);
        FGainRight += std::clamp(GainRight - FGainRight, -Slew, Slew);
        Out[2 * I] *= FGainLeft;
        Out[2 * I + 1] *= FGainRight;
    }
}
