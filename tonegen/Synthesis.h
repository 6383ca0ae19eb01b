#pragma once
// The sample kernels of a tone image: its format, mixing the tone components into the
// samples, shaping them with an envelope, and the memory an image lives in. Every real
// value is a double rounded on its own, and every conversion to an integer truncates.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ToneGenTypes.h"

// The sample format of one image, and the size of its data.
struct TImageFormat {
    static constexpr int MarginSize = 32; // silence after the data, outside every chunk

    int BytesPerSample;
    std::uint8_t Silence;
    double Bias;    // added to a value before its conversion
    int SpanFactor; // peak-to-peak at share 100
    int LowFactor;  // negative peak at share 100
    int Rate;       // frames a second
    int Channels;
    std::int16_t Duration; // milliseconds
    std::int64_t DataSize; // bytes; with 16-bit samples at 44100 Hz it can be odd

    TImageFormat(TTGResolution Resolution, TTGQuality Quality, bool Stereo, std::int16_t Milliseconds);
    // The same sound at another rate: as long, in as many channels and bits.
    TImageFormat AtRate(int OtherRate) const;

    int Bits() const { return 8 * BytesPerSample; }
    int BytesPerFrame() const { return BytesPerSample * Channels; }
    // Frames with a byte in the data; the last one may reach into the margin.
    std::int64_t FramesWritten() const { return (DataSize + BytesPerFrame() - 1) / BytesPerFrame(); }
};

// One tone component as the mix sees it.
struct TTonePart {
    std::int32_t Share; // percent of full scale
    double Frequency;   // Hz; a whole number but in the precise synthesis
    TTGWave Wave;       // any value but the four periodic ones is noise
};

// The noise source: a 32-bit linear congruential generator, from seed 1.
class TNoise {
public:
    // A number below Range.
    std::uint32_t Below(std::uint32_t Range)
    {
        FSeed = FSeed * 134775813u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t(FSeed) * Range) >> 32);
    }
    // Moves on as Draws draws would.
    void Skip(std::uint64_t Draws);

private:
    std::uint32_t FSeed = 1;
};

// A noise part of Share percent: one frame's value, drawn from a noise source, as it is
// added to a sample (modulo the sample's range).
class TNoiseDraw {
public:
    TNoiseDraw(std::int32_t Share, const TImageFormat& Format);
    std::int64_t operator()(TNoise& Noise) const
    {
        return static_cast<std::int64_t>(FBias + (Noise.Below(FRange) + FLow)) - static_cast<std::int64_t>(FBias);
    }

private:
    std::uint32_t FRange;
    double FLow;
    double FBias;
};

// Writes the mix of Parts, added one after the other without saturation, as the samples
// of an image's data area; in stereo each frame carries its sample on both channels.
// A part without a share or a frequency adds nothing and draws no noise. The noise
// source starts afresh for every mix, so that every image carries the same noise.
void MixTones(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts);

// The envelope settings: four lengths in percent of the sound and the sustain level in
// percent of full level, each 0..100.
struct TEnvelope {
    std::int16_t Attack, Hold, Decay, Sustain, Release;
};

// Shapes the mixed samples in place with attack, hold, decay, sustain and release.
void ApplyEnvelope(std::uint8_t* Samples, const TImageFormat& Format, const TEnvelope& Envelope);
