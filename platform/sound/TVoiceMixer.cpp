#include "TVoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr std::uint32_t MostFadeFrames = std::uint32_t(TVoiceMixer::MaxRate * TVoiceMixer::MaxFadeSeconds);
constexpr std::uint32_t MostFrames = MostFadeFrames + std::uint32_t(TVoiceMixer::MaxRate * TVoiceMixer::HoldSeconds);

float Rise(std::uint32_t K, std::uint32_t Length) { return TFade::Rise(K, Length); }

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
    // A one-shot sound keeps at least half its length unfaded.
    std::uint32_t Longest = FMaxFadeFrames;
    if (!Voice.Looped())
        Longest = std::clamp(std::uint32_t(Voice.Frames() / 4), FFadeFrames, FMaxFadeFrames);
    return TFade::Frames(Voice.Peak(), Voice.Steepest(), FFadeFrames, Longest);
}

void TVoiceMixer::Reset()
{
    FVoice = TVoice();
    FTailEnd = FTailPosition = FTailFade = 0;
    FTailStream = nullptr;
    FOutgoing = TVoice();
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
    const bool Held = Audible() && FTailPosition <= FTailEnd - FTailFade; // not yet fading
    // What follows a sound still heard may go on from it: a stream takes up the phases of
    // the stream before, and the same looped image again goes on from where it was. When
    // nothing but frequencies changed, it simply takes the old one's place.
    TSoundStream* const Before = std::exchange(FTailStream, nullptr);
    const std::uint64_t SameImage = std::exchange(FTailIdentity, 0);
    bool GoesOn = false;
    if (Voice.Stream() != nullptr && Before != nullptr && Audible()) {
        // A stream read on stands where it is; a copy was read ahead of where it is heard.
        const std::int64_t Offset =
            FOutgoing.Stream() != nullptr ? 0 : std::int64_t(FTailPosition) - std::int64_t(FTailRendered);
        GoesOn = Voice.Stream()->Continue(*Before, Offset) && Held;
    } else if (SameImage != 0 && SameImage == Voice.Identity() && Held) {
        FVoice.Seek(std::uint64_t(FTailStart) + FTailPosition);
        GoesOn = true;
    }
    if (GoesOn) {
        FTailEnd = FTailPosition = FTailFade = 0;
        FOutgoing = TVoice();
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
    // A stream goes on being read while it holds and fades, when nothing else does: its
    // owner keeps it until the mixer reads it no more, so nothing is made here.
    const std::uint32_t Held = Hold ? FHoldFrames : 0;
    if (FVoice.Stream() != nullptr && FTailPosition >= FTailEnd) {
        FOutgoing = FVoice;
        FTailStream = FVoice.Stream();
        FTailIdentity = 0;
        FTailPosition = 0;
        FTailFade = FGlide = FVoiceFade = FadeFramesOf(FVoice); // as it plays now (a live source)
        FTailEnd = Held + FTailFade;
        FVoice = TVoice();
        return;
    }
    // Copy what would have come next, for as long as it may hold and the longest fade a
    // successor may ask: the image may go right after this.
    FTailIdentity = FVoice.Identity();
    FTailStart = FVoice.Position();
    Mix(FSpare.data(), Held + FMaxFadeFrames);
    FTail.swap(FSpare);
    FOutgoing = TVoice(); // what was left of it is in the copy now
    FTailStream = FVoice.Stream();
    FTailRendered = Held + FMaxFadeFrames;
    FTailPosition = 0;
    // A stream may have changed what it plays since it started (a live source).
    if (FVoice.Stream() != nullptr)
        FVoiceFade = FadeFramesOf(FVoice);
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
    for (std::uint32_t Done = 0; Done < FromTail;) {
        // From the copy, or from the stream read on, a scratch block at a time.
        const float* Tail = FTail.data() + 2 * std::size_t(FTailPosition + Done);
        std::uint32_t Count = FromTail - Done;
        if (FOutgoing.Stream() != nullptr) {
            Count = std::min<std::uint32_t>(Count, OutgoingBlock);
            FOutgoing.Read(FOutgoingFrames.data(), Count, 1.0f, 1.0f);
            Tail = FOutgoingFrames.data();
        }
        for (std::uint32_t I = 0; I < Count; ++I) {
            const std::uint32_t Position = FTailPosition + Done + I;
            const float Gain = Position < FadeFrom ? 1.0f : Rise(FTailEnd - Position, FTailFade);
            Out[2 * (Done + I)] += Tail[2 * I] * Gain;
            Out[2 * (Done + I) + 1] += Tail[2 * I + 1] * Gain;
        }
        Done += Count;
    }
    FTailPosition += FromTail;
    if (FTailPosition >= FTailEnd)
        FOutgoing = TVoice(); // its owner may let it go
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
    // A stream's own fade as it plays now: a live source may have gone from a high tone to a
    // low one, whose level must move no faster.
    const std::uint32_t Length = FVoice.Stream() != nullptr ? std::max(FGlide, FadeFramesOf(FVoice)) : FGlide;
    const float Slew = 1.0f / float(Length);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        FGainLeft = Glide(FGainLeft, GainLeft, Slew);
        FGainRight = Glide(FGainRight, GainRight, Slew);
        Out[2 * I] *= FGainLeft;
        Out[2 * I + 1] *= FGainRight;
    }
}
