/*
 * Builds a pulse from one sawtooth table read at two phases. The constructor scans a period for
 * the scale that brings the peak to 1, and Read then steps a 64-bit phase that wraps at each
 * period's end.
 */
#include "TPulseStream.h"

#include <algorithm>
#include <cmath>

TPulseStream::TPulseStream(double Frequency, double Duty, int Rate)
    : FRate(Rate), FTable(TWaveTable::Get(tgSawtooth, TWaveTable::PartialsBelowHalf(tgSawtooth, Frequency, Rate))),
      FIncrement(TWaveTable::Increment(Frequency, Rate)),
      FDelay(std::uint64_t(std::llroundl(static_cast<long double>(Duty) * 0x1p64L)))
{
    // The peak, the RMS and the steepest step from a dense pass over one period, finer
    // than the table's own points.
    constexpr int Points = 1 << 18;
    double Peak = 0, Power = 0;
    for (int I = 0; I < Points; ++I) {
        const double V = Value(std::uint64_t(I) << (64 - 18));
        Peak = std::max(Peak, std::abs(V));
        Power += V * V;
    }
    FScale = 1 / Peak;
    FRms = std::sqrt(Power / Points) * FScale;
    // Doubled because two tables are subtracted; the increment over 2^64 is the part of a period
    // one frame covers.
    FSteepest = float(std::min(2.0, FTable->Steepest() * 2 * FScale * double(FIncrement) * 0x1p-64));
}

void TPulseStream::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        const double V = Value(FPhase) * FScale;
        // A crest may fall between the scanned points and pass 1 slightly.
        Out[2 * I] = Out[2 * I + 1] = float(std::clamp(V, -1.0, 1.0));
        FPhase += FIncrement;
    }
}
