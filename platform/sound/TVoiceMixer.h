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

    const TVoice& Voice() const { return FVoice; }
    // Stream is read, as the voice or as the continuation of a stopped one, or the next
    // stream may go on from it while its continuation is heard: its owner keeps it until
    // this is false.
    bool Reads(const TSoundStream* Stream) const
    {
        return Stream != nullptr && (FVoice.Stream() == Stream || FOutgoing.Stream() == Stream ||
                                     (FTailStream == Stream && FTailPosition < FTailEnd));
    }
    // The voice or a fading continuation still sounds.
    bool Audible() const { return FVoice.Sounding() || FTailPosition < FTailEnd; }

private:
    // Frames of the unscaled mix, advancing the voice and the tail.
    void Mix(float* Out, std::uint32_t Frames);

    TVoice FVoice;
    bool FFading = true;           // as the last Start or Stop asked
    float FGainLeft = -1;          // the gains that the last frame was scaled by; below 0
    float FGainRight = -1;         // until a frame has been
    std::uint32_t FFadeFrames = 0; // the shortest fade
    std::uint32_t FMaxFadeFrames = 0;
    std::uint32_t FHoldFrames = 0;
    std::uint32_t FVoiceFade = 0;    // the voice's own fade: at its end, and when it is stopped
    std::uint32_t FFadeIn = 0;       // frames of the voice's fade-in played so far
    std::uint32_t FFadeInFrames = 0; // its length: the crossfade's
    bool FFadeEnd = false;           // the one-shot voice fades out over its last frames
    std::uint32_t FGlide = 0;        // frames over which the gain may move by full scale
    // The continuation of a cut-off sound (stereo, at full level), copied for as long as
    // it may be held and any fade may last, and how it fades out: from FTailEnd - FTailFade
    // to FTailEnd.
    std::vector<float> FTail;
    std::vector<float> FSpare; // where the next continuation is made
    std::uint32_t FTailPosition = 0;
    std::uint32_t FTailFade = 0;
    std::uint32_t FTailEnd = 0;
    // When the continuation came from a stream: the stream, and how many frames were read
    // from it into FTail; or the stopped stream itself, read on in place of a copy.
    TSoundStream* FTailStream = nullptr;
    std::uint32_t FTailRendered = 0;
    TVoice FOutgoing;
    static constexpr std::uint32_t OutgoingBlock = 1024;
    std::vector<float> FOutgoingFrames = std::vector<float>(2 * OutgoingBlock);
    // When it came from a looped image: the image's identity and where it was cut off.
    std::uint64_t FTailIdentity = 0;
    std::uint32_t FTailStart = 0;
};
