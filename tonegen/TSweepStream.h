#pragma once
// TSweepStream: a sine sweep from one frequency to another over a given number of frames,
// at full scale. The exponential law spends the same time on every octave and has the
// phase of the exponential sine sweep used to measure impulse responses; the linear law
// moves by the same number of hertz every second. Both start at phase zero, so the first
// sample is exactly 0. After its last frame the sweep starts again, or is silent.

#include <cstdint>

#include "TSoundStream.h"

enum class TSweepLaw : std::uint8_t { Exponential, Linear };

class TSweepStream final : public TSoundStream {
public:
    TSweepStream(double From, double To, TSweepLaw Law, std::int64_t Frames, int Rate, bool Repeat);

    // The frequency the law asks for Seconds into the sweep, and the cycles done by then.
    double Frequency(double Seconds) const;
    double Cycles(double Seconds) const;

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return 1.0f; }
    float Steepest() const override;

private:
    double FFrom, FTo;
    TSweepLaw FLaw;
    std::int64_t FFrames;
    int FRate;
    bool FRepeat;
    double FLength;   // seconds
    double FLogRatio; // ln(To / From)
    std::int64_t FFrame = 0;
};
