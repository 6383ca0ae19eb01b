#pragma once
// The precise synthesis: every tone component at its exact frequency, its phase taken
// from the frame index, the sine a true sine, square, triangle and sawtooth built from
// their harmonics below half the sample rate. Integer frequencies make the whole mix
// periodic within one second, so one period is computed by an inverse Fourier transform
// and repeated. An image to be looped that does not hold whole periods has its tail
// crossfaded into the signal just before its start, so that it loops without a step.

#include <cstdint>
#include <span>

#include "Synthesis.h"

// Writes the mix of Parts as the samples of an image's data area, as MixTones does, but
// with the sine, square, triangle and sawtooth parts exact; the noise parts are the
// default mode's own noise. Each sample is rounded to the nearest and limited to the
// sample range, and the parts are added without saturation as the default mode adds.
// A Looped image loops without a step: when its whole frames are not whole periods,
// its last frames blend into the signal that precedes frame 0, and a partial last frame
// goes on from frame 0.
void MixTonesPrecisely(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts,
                       bool Looped);
