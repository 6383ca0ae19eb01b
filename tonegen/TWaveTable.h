#pragma once
// TWaveTable: one period of a band-limited waveform (sine, square, triangle, sawtooth with
// their partials up to a given number), read at any phase. The phase is a 64-bit fraction
// of a period, so that an oscillator that adds a fixed increment per frame keeps its
// frequency exactly (to 10^-14 Hz) and its phase for ever, with no drift to correct.
//
// The period is sampled densely enough, with its exact slope beside each sample, that the
// cubic between two samples misses the true value by less than 10^-10 of full scale. The
// shapes are those of the default synthesis as Fourier series: the square starts with its
// low half, the triangle at its negative peak, the sawtooth rises from its negative peak;
// each is scaled so that its highest value is exactly 1.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ToneGenTypes.h"

class TWaveTable {
public:
    // The table of Wave with partials 1 .. Partials (odd ones only for square and
    // triangle; the sine has its first alone). Tables are made once and shared by every
    // thread: the same request gives the same table while it is in use.
    static std::shared_ptr<const TWaveTable> Get(TTGWave Wave, std::int64_t Partials);

    // The highest partial below half of Rate for a tone of Frequency Hz; 0 when none is.
    static std::int64_t PartialsBelowHalf(TTGWave Wave, double Frequency, std::int32_t Rate);

    // The phase increment per frame of a tone of Frequency Hz at Rate.
    static std::uint64_t Increment(double Frequency, std::int32_t Rate);

    double At(std::uint64_t Phase) const
    {
        const std::uint64_t Index = Phase >> FShift;
        const double T = double((Phase << FBits) >> 11) * 0x1p-53;
        const TPoint& A = FPoints[Index];
        const TPoint& B = FPoints[Index + 1];
        // Cubic Hermite from both ends' values and slopes.
        const double Rise = B.Value - A.Value;
        const double C2 = 3.0 * Rise - 2.0 * A.Slope - B.Slope;
        const double C3 = A.Slope + B.Slope - 2.0 * Rise;
        return A.Value + T * (A.Slope + T * (C2 + T * C3));
    }

    // FFTW's planner is not safe to call from two threads at once: whoever plans holds this.
    static std::mutex& PlannerLock();

    // The steepest slope of the shape, per period (a sine's is 2 pi).
    double Steepest() const { return FSteepest; }
    // Its RMS over a period (a sine's is 1 / sqrt 2).
    double Rms() const { return FRms; }

    TWaveTable(TTGWave Wave, std::int64_t Partials); // use Get

private:
    struct TPoint {
        double Value;
        double Slope; // per table step
    };
    int FBits = 0;               // log2 of the number of points per period
    int FShift = 0;              // 64 - FBits
    std::vector<TPoint> FPoints; // one period and the first point again
    double FSteepest = 0;
    double FRms = 0;
};
