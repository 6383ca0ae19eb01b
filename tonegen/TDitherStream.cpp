/*
 * Fills the caller's buffer from the source, then adds to each sample the scaled difference of two
 * draws from one running state.
 */
#include "TDitherStream.h"

#include <algorithm>

TDitherStream::TDitherStream(std::unique_ptr<TSoundStream> Source, double Lsb, std::uint64_t Seed)
    : FSource(std::move(Source)), FLsb(Lsb), FState(Seed)
{
}

// SplitMix64: one value in [0, 1).
double TDitherStream::Uniform()
{
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    // The top 53 bits fit a double exactly, so nothing rounds up to 1.
    return double((Z ^ (Z >> 31)) >> 11) * 0x1p-53;
}

void TDitherStream::Read(float* Out, std::uint32_t Frames)
{
    FSource->Read(Out, Frames);
    for (std::uint32_t I = 0; I < 2 * Frames; ++I)
        Out[I] = float(double(Out[I]) + (Uniform() - Uniform()) * FLsb);
}

float TDitherStream::Peak() const { return std::min(1.0f, FSource->Peak() + float(FLsb)); }

// Neighbours may be dithered opposite ways, hence twice the step.
float TDitherStream::Steepest() const { return std::min(2.0f, FSource->Steepest() + float(2 * FLsb)); }
