#pragma once
// TModulatedTone: a sine carrier modulated by a sine, at full scale. Amplitude modulation
// is the true product (1 + m sin) x carrier, whose sidebands lie m/2 below the carrier;
// frequency modulation swings the frequency by Deviation hertz either way, with the
// modulation index Deviation / Rate. Both phases are 64-bit fractions of a cycle, so neither
// frequency drifts.

#include <cstdint>

#include "TSoundStream.h"

enum class TModulation : std::uint8_t { None, Am, Fm };

class TModulatedTone final : public TSoundStream {
public:
    // Amount: the depth (0..1) for AM, the deviation in hertz for FM.
    TModulatedTone(TModulation Kind, double Carrier, double Rate, double Amount, int SampleRate);

    // The RMS at full scale.
    static double Rms(TModulation Kind, double Amount);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return 1.0f; }
    float Steepest() const override { return FSteepest; }

private:
    TModulation FKind;
    int FRate;
    double FAmount;
    std::uint64_t FCarrier = 0, FCarrierStep, FModulator = 0, FModulatorStep;
    float FSteepest;
};
