#include "TColouredNoise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include <fftw3.h>

#include "TWaveTable.h"

namespace {

using std::numbers::pi;

std::uint64_t SplitMix(std::uint64_t& X)
{
    std::uint64_t Z = (X += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
}

// Where the response is whole (Low to High) and where it has fallen to nothing.
struct TEdges {
    double LowStop, Low, High, HighStop;
};

// The audible band: a raised-cosine edge below 20 Hz and above the top keeps the filter
// short without touching the band. A band asked for keeps its edges inside it, so that
// nothing lies outside; the edges are 2 % and 5 Hz wide, gentle enough that the filter's
// taper lets no more than -120 dB through (2 % alone, at 100 Hz: -94 dB).
TEdges EdgesOf(int Rate, double From, double To)
{
    if (From > 0 && To > From)
        return {From, std::min(From * 1.02 + 5, (From + To) / 2), std::max(To / 1.02 - 5, (From + To) / 2), To};
    const double High = TColouredNoise::HighEdge(Rate);
    return {16.0, TColouredNoise::LowEdge(), High, std::min(High * 1.05, 0.49 * Rate)};
}

// The amplitude the colour asks for at Hz.
double Response(TNoiseColour Colour, double Hz, const TEdges& E)
{
    const double Low = E.Low, LowStop = E.LowStop, High = E.High, HighStop = E.HighStop;
    if (Hz <= LowStop || Hz >= HighStop)
        return 0.0;
    double Edge = 1.0;
    if (Hz < Low)
        Edge = 0.5 - 0.5 * std::cos(pi * (Hz - LowStop) / (Low - LowStop));
    else if (Hz > High)
        Edge = 0.5 + 0.5 * std::cos(pi * (Hz - High) / (HighStop - High));
    switch (Colour) {
    case TNoiseColour::Pink: return Edge / std::sqrt(Hz);
    case TNoiseColour::Brown: return Edge / Hz;
    default: return Edge;
    }
}

} // namespace

double TColouredNoise::HighEdge(int Rate) { return std::min(20000.0, 0.45 * Rate); }

TColouredNoise::TColouredNoise(TNoiseColour Colour, int Rate, std::uint64_t Seed, double From, double To)
    : FRate(Rate), FLength(std::bit_ceil(std::size_t(Rate)))
{
    for (std::uint64_t& Word : FState)
        Word = SplitMix(Seed);

    // The filter: its response sampled every Rate / FLength hertz (under 1 Hz), made
    // zero-phase, centred in FLength taps, and its far ends tapered away.
    const std::size_t M = FLength, N = 2 * M;
    std::vector<std::complex<double>> Grid(M / 2 + 1);
    const TEdges Edges = EdgesOf(Rate, From, To);
    for (std::size_t K = 0; K <= M / 2; ++K)
        Grid[K] = Response(Colour, double(K) * Rate / double(M), Edges);
    std::vector<double> Taps(M);
    FTime.assign(N, 0.0);
    FFreq.assign(N / 2 + 1, 0.0);
    {
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        fftw_plan Design =
            fftw_plan_dft_c2r_1d(int(M), reinterpret_cast<fftw_complex*>(Grid.data()), Taps.data(), FFTW_ESTIMATE);
        fftw_execute(Design);
        fftw_destroy_plan(Design);
        FForward =
            fftw_plan_dft_r2c_1d(int(N), FTime.data(), reinterpret_cast<fftw_complex*>(FFreq.data()), FFTW_ESTIMATE);
        FBackward =
            fftw_plan_dft_c2r_1d(int(N), reinterpret_cast<fftw_complex*>(FFreq.data()), FTime.data(), FFTW_ESTIMATE);
    }
    double Energy = 0;
    for (std::size_t I = 0; I < M; ++I) {
        // Tukey window: flat over the middle half, where the response lives.
        const double X = double(I) / double(M);
        const double W = X < 0.25   ? 0.5 - 0.5 * std::cos(4 * pi * X)
                         : X > 0.75 ? 0.5 - 0.5 * std::cos(4 * pi * (1 - X))
                                    : 1.0;
        FTime[I] = Taps[(I + M / 2) % M] * W;
        Energy += FTime[I] * FTime[I];
    }
    // RMS 1 for white input of RMS 1; the inverse transform's factor N is taken out here too.
    const double Scale = 1.0 / std::sqrt(Energy) / double(N);
    for (std::size_t I = 0; I < M; ++I)
        FTime[I] *= Scale;
    fftw_execute(static_cast<fftw_plan>(FForward));
    FFilter = FFreq;

    FTail.assign(M, 0.0);
    FOut.assign(M, 0.0f);
    // One block fills the filter's memory, so the noise is steady from its first sample.
    NextBlock();
    NextBlock();
}

TColouredNoise::~TColouredNoise()
{
    const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
    fftw_destroy_plan(static_cast<fftw_plan>(FForward));
    fftw_destroy_plan(static_cast<fftw_plan>(FBackward));
}

// xoshiro256** and Marsaglia's polar form of the Box-Muller transform, two values a turn:
// exactly Gaussian, without its sine and cosine.
double TColouredNoise::Gaussian()
{
    if (FHasSpare) {
        FHasSpare = false;
        return FSpare;
    }
    auto Next = [this] {
        const std::uint64_t Result = std::rotl(FState[1] * 5, 7) * 9;
        const std::uint64_t T = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= T;
        FState[3] = std::rotl(FState[3], 45);
        return Result;
    };
    // A point drawn evenly in the unit disc, but for its centre.
    double X = 0, Y = 0, S = 0;
    do {
        X = double(Next() >> 11) * 0x1p-52 - 1.0; // [-1, 1)
        Y = double(Next() >> 11) * 0x1p-52 - 1.0;
        S = X * X + Y * Y;
    } while (S >= 1.0 || S == 0.0);
    const double R = std::sqrt(-2.0 * std::log(S) / S);
    FSpare = R * Y;
    FHasSpare = true;
    return R * X;
}

void TColouredNoise::NextBlock()
{
    const std::size_t M = FLength;
    for (std::size_t I = 0; I < M; ++I)
        FTime[I] = Gaussian();
    std::fill(FTime.begin() + std::ptrdiff_t(M), FTime.end(), 0.0);
    fftw_execute(static_cast<fftw_plan>(FForward));
    for (std::size_t K = 0; K < FFreq.size(); ++K)
        FFreq[K] *= FFilter[K];
    fftw_execute(static_cast<fftw_plan>(FBackward));
    for (std::size_t I = 0; I < M; ++I) {
        FOut[I] = float(FTime[I] + FTail[I]);
        FTail[I] = FTime[M + I];
    }
    FRead = 0;
}

void TColouredNoise::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        if (FRead == FLength)
            NextBlock();
        Out[2 * I] = Out[2 * I + 1] = FOut[FRead++];
    }
}
