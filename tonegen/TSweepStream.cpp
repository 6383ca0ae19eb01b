/*
 * Makes each sample from the frame's index alone: the index gives a time, Cycles the phase reached
 * by then, and the sine of its fraction the sample. No phase is summed up, so rounding errors do
 * not build up over a long sweep.
 */
#include "TSweepStream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// At least one frame keeps FLength above zero, as the laws divide by it.
TSweepStream::TSweepStream(double From, double To, TSweepLaw Law, std::int64_t Frames, int Rate, bool Repeat)
    : FFrom(From), FTo(To), FLaw(Law), FFrames(std::max<std::int64_t>(Frames, 1)), FRate(Rate), FRepeat(Repeat),
      FLength(double(FFrames) / Rate), FLogRatio(std::log(To / From))
{
}

double TSweepStream::Frequency(double Seconds) const
{
    const double X = Seconds / FLength;
    if (FLaw == TSweepLaw::Linear)
        return FFrom + (FTo - FFrom) * X;
    return FFrom * std::exp(FLogRatio * X);
}

double TSweepStream::Cycles(double Seconds) const
{
    if (FLaw == TSweepLaw::Linear)
        return Seconds * (FFrom + (FTo - FFrom) * Seconds / (2.0 * FLength));
    // Equal ends would make the formula below 0 / 0.
    if (FLogRatio == 0.0)
        return FFrom * Seconds;
    // The integral of the frequency; expm1 keeps the first cycles exact.
    return FFrom * FLength / FLogRatio * std::expm1(FLogRatio * Seconds / FLength);
}

void TSweepStream::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        if (FFrame == FFrames && FRepeat)
            FFrame = 0;
        float V = 0.0f;
        if (FFrame < FFrames) {
            const double Turns = Cycles(double(FFrame) / FRate);
            // Only the fraction of a cycle matters, and it is exact whatever the count.
            V = float(std::sin(2.0 * std::numbers::pi * (Turns - std::floor(Turns))));
            ++FFrame;
        }
        Out[2 * I] = V;
        Out[2 * I + 1] = V;
    }
}

float TSweepStream::Steepest() const
{
    // A sine's slope bounds its step: 1000 Hz at 48000 gives 0.131, while 20000 Hz gives 2.62, cut
    // to 2.
    return float(std::min(2.0, 2.0 * std::numbers::pi * std::max(FFrom, FTo) / FRate));
}
