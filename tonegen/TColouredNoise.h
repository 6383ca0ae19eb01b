#pragma once
// TColouredNoise: endless Gaussian noise of one colour, flat in its colour from 20 Hz to
// 20 kHz (to 45 % of the rate below 44100 Hz), or in a band of one's own, and nothing
// outside, of RMS 1.
//
// White has the same power in every hertz, pink in every octave (-3 dB per octave of
// spectral density), brown falls by 6 dB per octave. The noise is Gaussian: pink and brown
// are white noise through a filter, which makes any source Gaussian, so all three share
// one amplitude statistics, that of the noise the world makes. The filter is a long FIR
// designed on a grid of under a hertz and applied by FFT, block by block (overlap-add), so
// its slope is exact and its memory bounded. A seed gives the same noise every time.

#include <complex>
#include <cstdint>
#include <vector>

#include "TSoundStream.h"

enum class TNoiseColour : std::uint8_t { White, Pink, Brown };

class TColouredNoise final : public TSoundStream {
public:
    // From and To, when given (From > 0), narrow the noise to that band and nothing outside.
    TColouredNoise(TNoiseColour Colour, int Rate, std::uint64_t Seed, double From = 0, double To = 0);
    ~TColouredNoise() override;
    TColouredNoise(const TColouredNoise&) = delete;
    TColouredNoise& operator=(const TColouredNoise&) = delete;

    // The band the noise fills, in hertz.
    static double LowEdge() { return 20.0; }
    static double HighEdge(int Rate);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    // Gaussian noise has no highest value; these hold for all but one sample in millions.
    float Peak() const override { return 5.0f; }
    float Steepest() const override { return 10.0f; }

private:
    double Gaussian();
    void NextBlock();

    int FRate;
    std::size_t FLength; // samples a block, and taps of the filter
    std::uint64_t FState[4];
    double FSpare = 0;
    bool FHasSpare = false;
    std::vector<double> FTime;                 // 2 x FLength: a block padded, then filtered
    std::vector<std::complex<double>> FFreq;   // its spectrum
    std::vector<std::complex<double>> FFilter; // the filter's spectrum, scaled for the inverse
    std::vector<double> FTail;                 // what the last block leaves for the next
    std::vector<float> FOut;                   // the block being read
    std::size_t FRead = 0;
    void* FForward = nullptr; // fftw_plan
    void* FBackward = nullptr;
};
