#pragma once
// The precise synthesis: every tone component at its exact frequency, a real number of
// hertz, with the sine a true sine and square, triangle and sawtooth built from their
// partials below half the sample rate. Each periodic component is an oscillator on a wave
// table whose phase advances by a fixed 64-bit increment a frame, so frame n of an image
// and frame n of an endless stream of the same sound are the same number.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Synthesis.h"
#include "TWaveTable.h"

// One periodic component of a mix.
struct TOscillator {
    std::shared_ptr<const TWaveTable> Table;
    std::uint64_t Increment; // phase per frame
    double Scale;            // sample units at the shape's peak
    double Frequency;        // Hz
    TTGWave Wave;
    int Part; // its index among the mix's parts
};

// The periodic parts of Parts that sound at Rate, a component of share 100 peaking at
// FullScale sample units.
std::vector<TOscillator> Oscillators(std::span<const TTonePart> Parts, std::int32_t Rate, double FullScale);

// The periodic mix's value in whole sample units: nearest, halves away from zero, within
// the sample range.
inline std::int32_t RoundedSample(double Value, double FullScale)
{
    Value = Value < -FullScale - 1.0 ? -FullScale - 1.0 : Value > FullScale ? FullScale : Value;
    return static_cast<std::int32_t>(Value < 0.0 ? Value - 0.5 : Value + 0.5);
}

// Writes the mix of Parts as the samples of an image's data area, as MixTones does, but
// with the sine, square, triangle and sawtooth parts exact; the noise parts are the
// default mode's own noise. The periodic parts are summed, rounded and limited to the
// sample range, and added to the noise without saturation as the default mode adds.
// A Looped image loops without a step or a dip: where a component's whole frames hold no
// whole number of its periods, its phase glides over the image's last quarter to arrive
// at a whole period exactly, and a partial last frame goes on from frame 0.
void MixTonesPrecisely(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts,
                       bool Looped);
