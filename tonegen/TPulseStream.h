#pragma once
// TPulseStream: a band-limited pulse wave of any duty cycle, at full scale. It is the
// difference of two band-limited sawtooths, the second delayed by the duty's share of a
// period: every harmonic below half the rate has the Fourier amplitude of the ideal pulse
// and there is nothing above. It is high for the duty's share of each period, from the
// first frame, and has no DC.

#include <cstdint>
#include <memory>

#include "TSoundStream.h"
#include "TWaveTable.h"

class TPulseStream final : public TSoundStream {
public:
    // Duty: the share of a period high, 0 < Duty < 1.
    TPulseStream(double Frequency, double Duty, int Rate);

    // The RMS at full scale, over a period.
    double Rms() const { return FRms; }

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return 1.0f; }
    float Steepest() const override { return FSteepest; }

private:
    double Value(std::uint64_t Phase) const { return FTable->At(Phase - FDelay) - FTable->At(Phase); }

    int FRate;
    std::shared_ptr<const TWaveTable> FTable;
    std::uint64_t FIncrement, FDelay;
    std::uint64_t FPhase = 0;
    double FScale = 1, FRms = 0;
    float FSteepest = 0;
};
