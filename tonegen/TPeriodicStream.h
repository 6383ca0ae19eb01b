#pragma once
// TPeriodicStream: one period of L frames, made from its spectrum by an inverse FFT and
// played again and again, so that it repeats exactly every L frames and each bin of an
// L-point FFT holds what was asked of it and no other: multitones on FFT bins and
// periodic noise.

#include <complex>
#include <cstdint>
#include <vector>

#include "TSoundStream.h"

class TPeriodicStream final : public TSoundStream {
public:
    // Bins 0 .. L/2 of the period: sample n is the sum over k of
    // |Bins[k]| cos(2 pi k n / L + arg Bins[k]) (the two end bins taken once).
    TPeriodicStream(std::vector<std::complex<double>> Bins, int Rate);

    // The period's own RMS and largest magnitude.
    double Rms() const { return FRms; }
    std::size_t Length() const { return FPeriod.size(); }

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return FPeak; }
    float Steepest() const override { return FSteepest; }

    // The period of Bins, in double.
    static std::vector<double> Period(std::vector<std::complex<double>> Bins);

private:
    int FRate;
    std::vector<float> FPeriod;
    std::size_t FRead = 0;
    double FRms = 0;
    float FPeak = 0, FSteepest = 0;
};
