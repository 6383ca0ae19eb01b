#pragma once
// One sound as the audio thread reads it: the samples of a PCM WAV image, converted
// frame by frame into the output's float stereo stream and scaled per channel, once or
// looped; or an endless stream. A plain value: it borrows the image or the stream and
// allocates nothing. Loading also measures how loud and how steep the sound is, so that
// its fades can be made no steeper than it.

#include <cstdint>
#include <limits>

#include "TSoundStream.h"

class TVoice {
public:
    static constexpr int OutputChannels = 2;

    // The silent voice.
    TVoice() = default;

    // Reads the format of Image, staying inside the extent its RIFF header declares. Only
    // PCM of 8 or 16 bits in one or two channels with at least one frame is accepted;
    // anything else leaves the voice silent and returns false. Reads every sample once.
    bool Load(const std::uint8_t* Image, bool Loop);
    // An endless stream, which is its own measure.
    void Load(TSoundStream& Stream);

    // Writes up to Frames frames into Out (interleaved left/right) and returns how many it
    // wrote; fewer than asked only when the sound ends on the way. A looped voice starts
    // over at its end, so it never ends. Mono goes to both channels.
    std::uint32_t Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight);

    bool Sounding() const { return FSamples != nullptr || FStream != nullptr; }
    bool Looped() const { return FLoop; }
    // Frames still to come before a one-shot voice ends.
    std::uint32_t Remaining() const
    {
        return FStream != nullptr    ? std::numeric_limits<std::uint32_t>::max()
               : FSamples != nullptr ? FFrames - FPosition
                                     : 0;
    }
    const std::uint8_t* Image() const { return FImage; }
    TSoundStream* Stream() const { return FStream; }
    int Rate() const { return FRate; }
    std::uint32_t Frames() const { return FFrames; }
    // The largest magnitude of a sample (0..1) and the largest change from one frame to the
    // next on either channel (0..2), the loop's seam included for a looped voice; a stream's
    // as it says now (a live one changes what it plays).
    float Peak() const { return FStream != nullptr ? FStream->Peak() : FPeak; }
    float Steepest() const { return FStream != nullptr ? FStream->Steepest() : FSteepest; }
    // A looped image's format and samples in one number, the same for the same sound
    // wherever it lies; 0 for anything else.
    std::uint64_t Identity() const { return FIdentity; }
    std::uint32_t Position() const { return FPosition; }
    // Goes on at frame Frame of the image (taken modulo its length).
    void Seek(std::uint64_t Frame) { FPosition = FFrames != 0 ? std::uint32_t(Frame % FFrames) : 0; }

private:
    void Measure();

    using TConvert = void (*)(const std::uint8_t*, float*, std::uint32_t, float, float);

    const std::uint8_t* FImage = nullptr;
    TSoundStream* FStream = nullptr;
    const std::uint8_t* FSamples = nullptr; // null once the sound has ended
    TConvert FConvert = nullptr;
    std::uint32_t FFrames = 0;
    std::uint32_t FPosition = 0;
    std::size_t FBlockAlign = 0; // bytes a frame
    int FRate = 0;
    bool FLoop = false;
    float FPeak = 0;
    float FSteepest = 0;
    std::uint64_t FIdentity = 0;
};
