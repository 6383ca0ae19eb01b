#pragma once
// TBurstStream: a tone burst at full scale: Cycles cycles of a sine starting at phase zero,
// under a Hann window or none, then silence until Period cycles of the tone have passed,
// again and again; with no period, the burst once and silence after it. Whole and half
// cycles begin and end at a zero crossing, so even the unwindowed burst has no step.

#include <cstdint>
#include <optional>

#include "TSoundStream.h"

enum class TBurstWindow : std::uint8_t { Hann, Rect };

class TBurstStream final : public TSoundStream {
public:
    TBurstStream(double Frequency, double Cycles, std::optional<double> Period, TBurstWindow Window, int Rate);

    // The burst's value Cycles into it (0 outside it), and its energy: the integral of the
    // value squared over the burst, in cycles.
    static double Value(double Cycles, double Length, TBurstWindow Window);
    static double Energy(double Length, TBurstWindow Window);
    static double Peak(double Length, TBurstWindow Window);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return FPeak; }
    float Steepest() const override { return FSteepest; }

private:
    int FRate;
    double FFrequency, FCycles;
    std::optional<double> FPeriod;
    TBurstWindow FWindow;
    // Within a period: its share passed, as a 64-bit fraction, so that the bursts keep
    // their spacing for ever; once: the frames since the start.
    std::uint64_t FPhase = 0, FIncrement = 0;
    std::int64_t FFrame = 0;
    float FPeak = 1, FSteepest = 0;
};
