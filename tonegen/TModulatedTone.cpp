/*
 * Computes each sample from two phase accumulators that Read advances frame by frame and carries
 * over to the next call, so block sizes do not change the signal.
 */
#include "TModulatedTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TWaveTable.h"

namespace {

using std::numbers::pi;

// The shift leaves the 53 bits a double holds exactly, so the fraction stays below one cycle: a
// phase of 2^63 gives 0.5 and thus pi.
double Radians(std::uint64_t Phase) { return 2.0 * pi * double(Phase >> 11) * 0x1p-53; }

} // namespace

TModulatedTone::TModulatedTone(TModulation Kind, double Carrier, double Rate, double Amount, int SampleRate)
    : FKind(Kind), FRate(SampleRate), FAmount(Kind == TModulation::Fm ? Amount / Rate : Amount),
      FCarrierStep(TWaveTable::Increment(Carrier, SampleRate)), FModulatorStep(TWaveTable::Increment(Rate, SampleRate)),
      FSteepest(float(std::min(2.0, 2.0 * pi * (Carrier + (Kind == TModulation::Fm ? Amount : Rate)) / SampleRate)))
{
}

double TModulatedTone::Rms(TModulation Kind, double Amount)
{
    // At depth 0.5 the power is 1.125 / 2 = 0.5625, its root 0.75, and divided by the peak of 1.5
    // the RMS is 0.5.
    if (Kind == TModulation::Am)
        return std::sqrt((1 + Amount * Amount / 2) / 2) / (1 + Amount);
    return 1 / std::sqrt(2.0);
}

void TModulatedTone::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        const double Modulator = std::sin(Radians(FModulator));
        const double V = FKind == TModulation::Am
                             ? (1 + FAmount * Modulator) * std::sin(Radians(FCarrier)) / (1 + FAmount)
                             : std::sin(Radians(FCarrier) + FAmount * Modulator);
        Out[2 * I] = Out[2 * I + 1] = float(V);
        // Unsigned wrap-around at 2^64 is the start of the next cycle.
        FCarrier += FCarrierStep;
        FModulator += FModulatorStep;
    }
}
