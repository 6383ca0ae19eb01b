#pragma once
// TJTestStream: the jitter test signal for a sample width: a tone at a quarter of the rate
// peaking at -3 dBFS, whose samples repeat 0, +A, 0, -A, with a square wave one least
// significant bit high at 1/192 of the rate added, 96 frames up and 96 down. Both are
// exact in the width's codes, so a converter's jitter is the only thing to spread them.

#include <cstdint>

#include "TSoundStream.h"

class TJTestStream final : public TSoundStream {
public:
    // Lsb: the size of one step of the samples, of full scale.
    TJTestStream(int Rate, double Lsb);

    static double Rms(double Lsb);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return float(FTone + FLsb); }
    float Steepest() const override { return float(FTone + FLsb); }

    static double Tone(double Lsb);

private:
    int FRate;
    double FLsb, FTone;
    std::uint32_t FFrame = 0;
};
