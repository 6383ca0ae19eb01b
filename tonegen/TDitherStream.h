#pragma once
// TDitherStream: another stream with triangular dither added, two steps of the samples
// peak to peak, independently on each channel, for rounding to those steps after it: the
// rounding's error then no longer follows the signal, and a tone far below one step is
// heard in the noise instead of turned into its harmonics.

#include <cstdint>
#include <memory>

#include "TSoundStream.h"

class TDitherStream final : public TSoundStream {
public:
    // Lsb: the size of one step, of full scale.
    TDitherStream(std::unique_ptr<TSoundStream> Source, double Lsb, std::uint64_t Seed);

    int Rate() const override { return FSource->Rate(); }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override;
    float Steepest() const override;

private:
    double Uniform();

    std::unique_ptr<TSoundStream> FSource;
    double FLsb;
    std::uint64_t FState;
};
