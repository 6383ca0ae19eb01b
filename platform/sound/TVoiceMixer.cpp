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
    FPlay.VoiceFade = FPlay.FadeInFrames = FGlide = FFadeFrames;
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
    FPlay.Voice = TVoice();
    FPlay.TailEnd = FPlay.TailPosition = FPlay.TailFade = 0;
    FTailStream = nullptr;
    FPlay.Outgoing = TVoice();
    FTailIdentity = 0;
    FGainLeft = FGainRight = -1;
}

void TVoiceMixer::Start(const TVoice& Voice, bool Fading)
{
    // A stream that follows one still playing takes up its phases where it is; when only
    // frequencies changed it takes its place there, as the same tone going on.
    if (Voice.Stream() != nullptr && FPlay.Voice.Stream() != nullptr &&
        Voice.Stream()->Continue(*FPlay.Voice.Stream(), 0)) {
        FPlay.Voice = Voice;
        FGlide = FPlay.VoiceFade = FadeFramesOf(Voice);
        return;
    }
    Stop(Fading);
    if (!Audible())
        FGainLeft = FGainRight = -1; // nothing sounds that a jump of gain could be heard in
    // What the cut-off sound leaves still to be heard: not the new voice, which counts as
    // audible from here on. A tail already over (or silenced) is nothing to crossfade from.
    const bool TailHeard = FPlay.TailPosition < FPlay.TailEnd;
    FPlay.Voice = Voice;
    FPlay.VoiceFade = FadeFramesOf(Voice);
    FPlay.FadeInFrames = FPlay.VoiceFade;
    const bool Held = TailHeard && FPlay.TailPosition <= FPlay.TailEnd - FPlay.TailFade; // not yet fading
    // What follows a sound still heard may go on from it: a stream takes up the phases of
    // the stream before, and the same looped image again goes on from where it was. When
    // nothing but frequencies changed, it simply takes the old one's place.
    TSoundStream* const Before = std::exchange(FTailStream, nullptr);
    const std::uint64_t SameImage = std::exchange(FTailIdentity, 0);
    bool GoesOn = false;
    if (Voice.Stream() != nullptr && Before != nullptr && TailHeard) {
        // A stream read on stands where it is; a copy was read ahead of where it is heard.
        const std::int64_t Offset =
            FPlay.Outgoing.Stream() != nullptr ? 0 : std::int64_t(FPlay.TailPosition) - std::int64_t(FTailRendered);
        GoesOn = Voice.Stream()->Continue(*Before, Offset) && Held;
    } else if (SameImage != 0 && SameImage == Voice.Identity() && Held) {
        FPlay.Voice.Seek(std::uint64_t(FTailStart) + FPlay.TailPosition);
        GoesOn = true;
    }
    if (GoesOn) {
        FPlay.TailEnd = FPlay.TailPosition = FPlay.TailFade = 0;
        FPlay.Outgoing = TVoice();
        FGlide = FPlay.VoiceFade;
        FPlay.FadeEnd = false;
        FPlay.FadeIn = FPlay.FadeInFrames;
        return;
    }
    if (Held) {
        // The cut-off sound has not begun to fade: both take the longer fade together, from
        // here.
        FPlay.FadeInFrames = FPlay.TailFade = std::max(FPlay.TailFade, FPlay.VoiceFade);
        FPlay.TailEnd = FPlay.TailPosition + FPlay.TailFade;
    }
    FGlide = FPlay.FadeInFrames;
    FPlay.FadeEnd = Fading && !Voice.Looped();
    FPlay.FadeIn = Fading ? 0 : FPlay.FadeInFrames;
}

void TVoiceMixer::Stop(bool Fading, bool Hold)
{
    TCut Made;
    if (Cut(Fading, Hold, Made)) {
        Copy(Made);
        Hand(Made);
    }
}

bool TVoiceMixer::Cut(bool Fading, bool Hold, TCut& Made)
{
    FFading = Fading;
    if (!Fading) {
        Reset();
        return false;
    }
    if (!FPlay.Voice.Sounding()) {
        // Nothing new to cut off; a continuation already fades by itself, or it holds for
        // a replacement, which only a stop that replaces nothing ends.
        if (!Hold)
            Release();
        return false;
    }
    // A stream goes on being read while it holds and fades, when nothing else does: its
    // owner keeps it until the mixer reads it no more, so nothing is made here.
    if (FPlay.Voice.Stream() != nullptr && FPlay.TailPosition >= FPlay.TailEnd) {
        FPlay.Outgoing = FPlay.Voice;
        FTailStream = FPlay.Voice.Stream();
        FTailIdentity = 0;
        FPlay.TailPosition = 0;
        FPlay.TailFade = FGlide = FPlay.VoiceFade = FadeFramesOf(FPlay.Voice); // as it plays now (a live source)
        FPlay.TailEnd = (Hold ? FHoldFrames : 0) + FPlay.TailFade;
        FPlay.Voice = TVoice();
        return false;
    }
    // What would come next is copied: the image may go right after the stop. Only an image
    // and a copied continuation can be read away from the audio thread; a stream, the
    // voice's or one read on, is copied here.
    Made.Play = FPlay;
    Made.At = FPlay.Mixed;
    Made.Position = FPlay.Voice.Position();
    Made.Hold = Hold;
    Made.Outside = FPlay.Voice.Stream() == nullptr && FPlay.Outgoing.Stream() == nullptr;
    if (Made.Outside)
        return true;
    Copy(Made);
    Hand(Made);
    return false;
}

std::uint32_t TVoiceMixer::Margin() const
{
    return std::min(MostFrames - FHoldFrames - FMaxFadeFrames, FMaxFadeFrames);
}

// What would have come next, for as long as it may hold and the longest fade a successor
// may ask, and while it is made away from the audio thread, for what that plays meanwhile.
void TVoiceMixer::Copy(TCut& Made)
{
    Made.Frames = (Made.Hold ? FHoldFrames : 0) + FMaxFadeFrames + (Made.Outside ? Margin() : 0);
    Mix(Made.Play, FSpare.data(), Made.Frames);
}

void TVoiceMixer::Hand(const TCut& Made)
{
    // The audio thread has played on from the cut, as the copy did.
    const auto Played = std::uint32_t(std::min<std::uint64_t>(FPlay.Mixed - Made.At, Made.Frames - FMaxFadeFrames));
    FTail.swap(FSpare);
    FTailIdentity = FPlay.Voice.Identity();
    FTailStart = Made.Position;
    FTailStream = FPlay.Voice.Stream();
    FTailRendered = Made.Frames;
    FPlay.Outgoing = TVoice(); // what was left of it is in the copy now
    FPlay.TailPosition = Played;
    // A stream may have changed what it plays since it started (a live source).
    if (FPlay.Voice.Stream() != nullptr)
        FPlay.VoiceFade = FadeFramesOf(FPlay.Voice);
    FPlay.TailFade = FGlide = FPlay.VoiceFade;
    FPlay.TailEnd = Played + (Made.Hold ? FHoldFrames : 0) + FPlay.TailFade;
    FPlay.Voice = TVoice();
}

void TVoiceMixer::Release()
{
    if (FPlay.TailPosition < FPlay.TailEnd - FPlay.TailFade)
        FPlay.TailEnd = FPlay.TailPosition + FPlay.TailFade;
}

void TVoiceMixer::Mix(TPlay& Play, float* Out, std::uint32_t Frames)
{
    const std::uint32_t Left = Play.Voice.Remaining(); // before this read
    const std::uint32_t Written = Play.Voice.Read(Out, Frames, 1.0f, 1.0f);
    std::fill(Out + std::size_t(Written) * 2, Out + std::size_t(Frames) * 2, 0.0f);

    // The voice's own fades: in at its start, out over a one-shot voice's last frames.
    const std::uint32_t FadingIn = std::min(Written, Play.FadeInFrames - std::min(Play.FadeIn, Play.FadeInFrames));
    for (std::uint32_t I = 0; I < FadingIn; ++I)
        Scale(Out + 2 * I, Rise(Play.FadeIn + I, Play.FadeInFrames));
    Play.FadeIn += FadingIn;
    if (Play.FadeEnd && Left < Written + Play.VoiceFade) {
        for (std::uint32_t I = Left > Play.VoiceFade ? Left - Play.VoiceFade : 0; I < Written; ++I)
            Scale(Out + 2 * I, Rise(Left - I, Play.VoiceFade));
    }

    const std::uint32_t FromTail = std::min(Frames, Play.TailEnd - Play.TailPosition);
    const std::uint32_t FadeFrom = Play.TailEnd - Play.TailFade;
    for (std::uint32_t Done = 0; Done < FromTail;) {
        // From the copy, or from the stream read on, a scratch block at a time.
        const float* Tail = FTail.data() + 2 * std::size_t(Play.TailPosition + Done);
        std::uint32_t Count = FromTail - Done;
        if (Play.Outgoing.Stream() != nullptr) {
            Count = std::min<std::uint32_t>(Count, OutgoingBlock);
            Play.Outgoing.Read(FOutgoingFrames.data(), Count, 1.0f, 1.0f);
            Tail = FOutgoingFrames.data();
        }
        for (std::uint32_t I = 0; I < Count; ++I) {
            const std::uint32_t Position = Play.TailPosition + Done + I;
            const float Gain = Position < FadeFrom ? 1.0f : Rise(Play.TailEnd - Position, Play.TailFade);
            Out[2 * (Done + I)] += Tail[2 * I] * Gain;
            Out[2 * (Done + I) + 1] += Tail[2 * I + 1] * Gain;
        }
        Done += Count;
    }
    Play.TailPosition += FromTail;
    if (Play.TailPosition >= Play.TailEnd)
        Play.Outgoing = TVoice(); // its owner may let it go
    Play.Mixed += Frames;
}

void TVoiceMixer::Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight)
{
    Mix(FPlay, Out, Frames);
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
    const std::uint32_t Length = FPlay.Voice.Stream() != nullptr ? std::max(FGlide, FadeFramesOf(FPlay.Voice)) : FGlide;
    const float Slew = 1.0f / float(Length);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        FGainLeft = Glide(FGainLeft, GainLeft, Slew);
        FGainRight = Glide(FGainRight, GainRight, Slew);
        Out[2 * I] *= FGainLeft;
        Out[2 * I + 1] *= FGainRight;
    }
}
