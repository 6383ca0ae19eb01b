#include "TVoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr std::uint32_t MostFadeFrames = std::uint32_t(TVoiceMixer::MaxRate * TVoiceMixer::MaxFadeSeconds);
constexpr std::uint32_t MostFrames = MostFadeFrames + std::uint32_t(TVoiceMixer::MaxRate * TVoiceMixer::HoldSeconds);

// Gain K frames into a rise of Length frames: a raised cosine, smooth at both ends, and a
// fade-in and a fade-out side by side always add up to one, so a crossfade neither dips
// nor swells. Only the frames of a fade pay for the sine.
float Rise(std::uint32_t K, std::uint32_t Length)
{
    const double S = std::sin(std::numbers::pi / 2 * K / Length);
    return float(S * S);
}

float Glide(float From, float To, float Slew)
{
    return std::abs(To - From) <= Slew ? To : From + (To > From ? Slew : -Slew);
}

void Scale(float* Frame, float Gain)
{
    Frame[0] *= Gain;
    Frame[1] *= Gain;
}

} // namespace

TVoiceMixer::TVoiceMixer() : FTail(MostFrames * TVoice::OutputChannels), FSpare(MostFrames * TVoice::OutputChannels)
{
    SetRate(48000);
}

void TVoiceMixer::SetRate(int Rate)
{
    Reset();
    FMaxFadeFrames = std::clamp<std::uint32_t>(std::uint32_t(std::lround(Rate * MaxFadeSeconds)), 1, MostFadeFrames);
    FHoldFrames = std::min(std::uint32_t(std::lround(Rate * HoldSeconds)), MostFrames - FMaxFadeFrames);
    FFadeFrames = std::clamp<std::uint32_t>(std::uint32_t(std::lround(Rate * FadeSeconds)), 1, FMaxFadeFrames);
    FVoiceFade = FFadeInFrames = FGlide = FFadeFrames;
}

std::uint32_t TVoiceMixer::FadeFramesOf(const TVoice& Voice) const
{
    // A rise over N frames moves by at most pi/2 / N of full scale from one frame to the
    // next; at a crest of the sound that is all the step there is. A sound with no steps at
    // all (silence, a constant level) has no steepness to keep under: it gets the shortest.
    if (Voice.Steepest() <= 0)
        return FFadeFrames;
    double Needed = std::ceil(std::numbers::pi / 2 * Voice.Peak() / Voice.Steepest());
    // A one-shot sound keeps at least half its length unfaded.
    if (!Voice.Looped())
        Needed = std::min(Needed, Voice.Frames() / 4.0);
    return std::clamp(std::uint32_t(std::min(Needed, double(FMaxFadeFrames))), FFadeFrames, FMaxFadeFrames);
}

void TVoiceMixer::Reset()
{
    FVoice = TVoice();
    FTailEnd = FTailPosition = FTailFade = 0;
    FTailStream = nullptr;
    FTailIdentity = 0;
    FGainLeft = FGainRight = -1;
}

void TVoiceMixer::Start(const TVoice& Voice, bool Fading)
{
    // A stream that follows one still playing takes up its phases where it is; when only
    // frequencies changed it takes its place there, as the same tone going on.
    if (Voice.Stream() != nullptr && FVoice.Stream() != nullptr && Voice.Stream()->Continue(*FVoice.Stream(), 0)) {
        FVoice = Voice;
        FGlide = FVoiceFade = FadeFramesOf(Voice);
        return;
    }
    Stop(Fading);
    if (!Audible())
        FGainLeft = FGainRight = -1; // nothing sounds that a jump of gain could be heard in
    FVoice = Voice;
    FVoiceFade = FadeFramesOf(Voice);
    FFadeInFrames = FVoiceFade;
    // A cut-off sound still heard that has not begun to fade. (The voice, new here, is no
    // sign of one: after a reset the copy holds an old sound that must not come back.)
    const bool Held = FTailPosition < FTailEnd && FTailPosition <= FTailEnd - FTailFade;
    // What follows a sound still heard may go on from it: a stream takes up the phases of
    // the stream before, and the same looped image again goes on from where it was. When
    // nothing but frequencies changed, it simply takes the old one's place.
    TSoundStream* const Before = std::exchange(FTailStream, nullptr);
    const std::uint64_t SameImage = std::exchange(FTailIdentity, 0);
    bool GoesOn = false;
    if (Voice.Stream() != nullptr && Before != nullptr && Audible()) {
        GoesOn = Voice.Stream()->Continue(*Before, std::int64_t(FTailPosition) - std::int64_t(FTailRendered)) && Held;
    } else if (SameImage != 0 && SameImage == Voice.Identity() && Held) {
        FVoice.Seek(std::uint64_t(FTailStart) + FTailPosition);
        GoesOn = true;
    }
    if (GoesOn) {
        FTailEnd = FTailPosition = FTailFade = 0;
        FGlide = FVoiceFade;
        FFadeEnd = false;
        FFadeIn = FFadeInFrames;
        return;
    }
    if (Held) {
        // The cut-off sound has not begun to fade: both take the longer fade together, from
        // here.
        FFadeInFrames = FTailFade = std::max(FTailFade, FVoiceFade);
        FTailEnd = FTailPosition + FTailFade;
    }
    FGlide = FFadeInFrames;
    FFadeEnd = Fading && !Voice.Looped();
    FFadeIn = Fading ? 0 : FFadeInFrames;
}

void TVoiceMixer::Stop(bool Fading, bool Hold)
{
    FFading = Fading;
    if (!Fading) {
        Reset();
        return;
    }
    if (!FVoice.Sounding()) {
        // Nothing new to cut off; a continuation already fades by itself, or it holds for
        // a replacement, which only a stop that replaces nothing ends.
        if (!Hold)
            Release();
        return;
    }
    // Copy what would have come next, for as long as it may hold and the longest fade a
    // successor may ask: the image may go right after this.
    const std::uint32_t Held = Hold ? FHoldFrames : 0;
    FTailIdentity = FVoice.Identity();
    FTailStart = FVoice.Position();
    Mix(FSpare.data(), Held + FMaxFadeFrames);
    FTail.swap(FSpare);
    FTailStream = FVoice.Stream();
    FTailRendered = Held + FMaxFadeFrames;
    FTailPosition = 0;
    FTailFade = FGlide = FVoiceFade;
    FTailEnd = Held + FTailFade;
    FVoice = TVoice();
}

void TVoiceMixer::Release()
{
    if (FTailPosition < FTailEnd - FTailFade)
        FTailEnd = FTailPosition + FTailFade;
}

void TVoiceMixer::Mix(float* Out, std::uint32_t Frames)
{
    const std::uint32_t Left = FVoice.Remaining(); // before this read
    const std::uint32_t Written = FVoice.Read(Out, Frames, 1.0f, 1.0f);
    std::fill(Out + std::size_t(Written) * 2, Out + std::size_t(Frames) * 2, 0.0f);

    // The voice's own fades: in at its start, out over a one-shot voice's last frames.
    const std::uint32_t FadingIn = std::min(Written, FFadeInFrames - std::min(FFadeIn, FFadeInFrames));
    for (std::uint32_t I = 0; I < FadingIn; ++I)
        Scale(Out + 2 * I, Rise(FFadeIn + I, FFadeInFrames));
    FFadeIn += FadingIn;
    if (FFadeEnd && Left < Written + FVoiceFade) {
        for (std::uint32_t I = Left > FVoiceFade ? Left - FVoiceFade : 0; I < Written; ++I)
            Scale(Out + 2 * I, Rise(Left - I, FVoiceFade));
    }

    const std::uint32_t FromTail = std::min(Frames, FTailEnd - FTailPosition);
    const std::uint32_t FadeFrom = FTailEnd - FTailFade;
    for (std::uint32_t I = 0; I < FromTail; ++I) {
        const std::uint32_t Position = FTailPosition + I;
        const float Gain = Position < FadeFrom ? 1.0f : Rise(FTailEnd - Position, FTailFade);
        Out[2 * I] += FTail[2 * Position] * Gain;
        Out[2 * I + 1] += FTail[2 * Position + 1] * Gain;
    }
    FTailPosition += FromTail;
}

void TVoiceMixer::Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight)
{
    Mix(Out, Frames);
    if (!FFading || FGainLeft < 0) {
        FGainLeft = GainLeft;
        FGainRight = GainRight;
    }
    // A settled gain is a plain scale: nearly every read of a steady tone.
    if (FGainLeft == GainLeft && FGainRight == GainRight) {
        for (std::uint32_t I = 0; I < Frames; ++I) {
            Out[2 * I] *= GainLeft;
            Out[2 * I + 1] *= GainRight;
        }
        return;
    }
    // The gain moves by at most full scale over a fade, frame by frame, and lands on the
    // target exactly, so that the next read is a plain scale again.
    const float Slew = 1.0f / float(FGlide);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        FGainLeft = Glide(FGainLeft, GainLeft, Slew);
        FGainRight = Glide(FGainRight, GainRight, Slew);
        Out[2 * I] *= FGainLeft;
        Out[2 * I + 1] *= FGainRight;
    }
}
