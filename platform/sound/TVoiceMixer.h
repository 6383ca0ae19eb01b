#pragma once
// What the device hears: the voice that plays and, for a while after it was stopped or
// replaced, what it would have played next, fading out. With fading on, a voice fades in
// from silence, a replaced one crossfades into its successor, and a one-shot voice fades
// out over its last frames, and a change of gain glides over the same time, so that no
// transition clicks. The images stay untouched.
//
// A fade lasts FadeSeconds, or longer for a slow sound: long enough that the fade itself
// is no steeper than the sound's own steepest step, up to MaxFadeSeconds. A crossfade
// takes the longer of the two sounds' fades.
//
// A stop that is the first half of a replacement holds: the continuation goes on at full
// level, for up to HoldSeconds, until the next Start crossfades from wherever it has got
// to, so that a successor that takes a while to make leaves no gap. The continuation of an
// image is a copy, since the image goes when it is stopped; a stopped stream is read on, by
// the audio thread, so that a stop makes nothing (its owner keeps it while Reads says so).
//
// A stream that starts while another is still heard continues its phases; when only
// frequencies changed it replaces it at once, with neither a fade nor a crossfade. The same
// looped image started again while it is still heard (a new volume, say) goes on from
// where it was.
//
// Start and Stop run on the calling thread, Read on the audio thread, never at once (the
// service holds the device lock for each). After Stop the old image is no longer read: its
// fading continuation is a copy. All buffers are allocated up front; Read allocates nothing.

#include "TFade.h"
#include "TVoice.h"

#include <cstdint>
#include <vector>

class TVoiceMixer {
public:
    static constexpr double FadeSeconds = TFade::ShortestSeconds;
    static constexpr double MaxFadeSeconds = TFade::LongestSeconds;
    static constexpr double HoldSeconds = 1.0; // a remake of a long image on a busy machine takes 0.1 s
    static constexpr int MaxRate = 384000;

    TVoiceMixer();

    // The device rate, which sets the fades' lengths in frames. Silences everything.
    void SetRate(int Rate);
    // The shortest fade, in frames.
    std::uint32_t FadeFrames() const { return FFadeFrames; }
    // The fade Voice gets, in frames.
    std::uint32_t FadeFramesOf(const TVoice& Voice) const;

    // Replaces whatever plays by Voice. With Fading, it fades in over the cut-off sound's
    // fade-out, and a one-shot voice fades out at its end.
    void Start(const TVoice& Voice, bool Fading);
    // Cuts the voice off. With Fading, what it would have played next fades out; without,
    // the output falls silent at once. With Hold as well, it first plays on at full level,
    // until Start or Release or for HoldSeconds at most.
    void Stop(bool Fading, bool Hold = false);
    // A held continuation fades out from where it has got to.
    void Release();
    // Silence at once, for a device that closes.
    void Reset();

    // Writes exactly Frames frames into Out (interleaved left/right), silence where nothing
    // plays, scaled per channel. With fading, a new gain is reached over the fade's length.
    void Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight);

    const TVoice& Voice() const { return FPlay.Voice; }
    // Stream is read, as the voice or as the continuation of a stopped one, or the next
    // stream may go on from it while its continuation is heard: its owner keeps it until
    // this is false.
    bool Reads(const TSoundStream* Stream) const
    {
        return Stream != nullptr && (FPlay.Voice.Stream() == Stream || FPlay.Outgoing.Stream() == Stream ||
                                     (FTailStream == Stream && FPlay.TailPosition < FPlay.TailEnd));
    }
    // The voice or a fading continuation still sounds.
    bool Audible() const { return FPlay.Voice.Sounding() || FPlay.TailPosition < FPlay.TailEnd; }

    // A stop in three steps, for a caller that holds the device's lock for the first and the
    // last only, so that nothing is made under it: Cut notes where the voice stands (and does
    // the whole stop itself where there is nothing to copy: a stream is read on, silence has
    // nothing to go on); Copy, without the lock, makes the image's continuation from there
    // while the audio thread plays on; Hand gives it to the audio thread from wherever that
    // has got to. The image must stay until Hand. Stop is the three at once.
    struct TCut;
    bool Cut(bool Fading, bool Hold, TCut& Cut);
    void Copy(TCut& Cut);
    void Hand(const TCut& Cut);

private:
    // What Mix advances: the voice with its own fades, and the continuation's place.
    struct TPlay {
        TVoice Voice;
        std::uint32_t VoiceFade = 0;    // the voice's own fade: at its end, and when it is stopped
        std::uint32_t FadeIn = 0;       // frames of the voice's fade-in played so far
        std::uint32_t FadeInFrames = 0; // its length: the crossfade's
        bool FadeEnd = false;           // the one-shot voice fades out over its last frames
        // Where the continuation stands, and how it fades out: from TailEnd - TailFade to
        // TailEnd.
        std::uint32_t TailPosition = 0;
        std::uint32_t TailFade = 0;
        std::uint32_t TailEnd = 0;
        // A stopped stream read on in place of a copy.
        TVoice Outgoing;
        std::uint64_t Mixed = 0; // frames mixed so far
    };

public:
    struct TCut {
        TPlay Play;                 // as it stood, advanced by Copy
        std::uint64_t At = 0;       // frames mixed when it was cut
        std::uint32_t Position = 0; // the voice's frame then
        std::uint32_t Frames = 0;   // copied
        bool Hold = false;
        bool Outside = false; // copied without the lock
    };

private:
    // Frames of the unscaled mix, advancing Play's voice and continuation.
    void Mix(TPlay& Play, float* Out, std::uint32_t Frames);
    // Frames to copy beyond a continuation's length, for what the audio thread plays
    // between a Cut and its Hand.
    std::uint32_t Margin() const;

    TPlay FPlay;
    bool FFading = true;           // as the last Start or Stop asked
    float FGainLeft = -1;          // the gains that the last frame was scaled by; below 0
    float FGainRight = -1;         // until a frame has been
    std::uint32_t FFadeFrames = 0; // the shortest fade
    std::uint32_t FMaxFadeFrames = 0;
    std::uint32_t FHoldFrames = 0;
    std::uint32_t FGlide = 0; // frames over which the gain may move by full scale
    // The continuation of a cut-off sound (stereo, at full level), copied for as long as
    // it may be held and any fade may last.
    std::vector<float> FTail;
    std::vector<float> FSpare; // where the next continuation is made
    // When the continuation came from a stream: the stream, and how many frames were read
    // from it into FTail; or the stopped stream itself, read on (FPlay.Outgoing).
    TSoundStream* FTailStream = nullptr;
    std::uint32_t FTailRendered = 0;
    static constexpr std::uint32_t OutgoingBlock = 1024;
    std::vector<float> FOutgoingFrames = std::vector<float>(2 * OutgoingBlock);
    // When it came from a looped image: the image's identity and where it was cut off.
    std::uint64_t FTailIdentity = 0;
    std::uint32_t FTailStart = 0;
};
