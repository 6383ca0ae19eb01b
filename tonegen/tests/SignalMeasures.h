#pragma once
// Measurements of a synthesized tone, as a lab would take them from an exported file:
// a least-squares sine fit and its residual, and a Blackman-Harris-windowed spectrum.

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace Measure {

using std::numbers::pi;

// In-place radix-2 forward transform; the length is a power of two.
inline void Fft(std::vector<std::complex<double>>& X)
{
    const std::size_t N = X.size();
    for (std::size_t I = 1, J = 0; I < N; ++I) {
        std::size_t Bit = N >> 1;
        for (; J & Bit; Bit >>= 1)
            J ^= Bit;
        J ^= Bit;
        if (I < J)
            std::swap(X[I], X[J]);
    }
    std::vector<std::complex<double>> Roots(N / 2);
    for (std::size_t K = 0; K < N / 2; ++K)
        Roots[K] = std::polar(1.0, -2.0 * pi * double(K) / double(N));
    for (std::size_t Len = 2; Len <= N; Len <<= 1) {
        for (std::size_t I = 0; I < N; I += Len) {
            for (std::size_t K = 0; K < Len / 2; ++K) {
                const std::complex<double> U = X[I + K], V = X[I + K + Len / 2] * Roots[K * (N / Len)];
                X[I + K] = U + V;
                X[I + K + Len / 2] = U - V;
            }
        }
    }
}

// Power in bins 0 .. N/2 of the first N samples (N a power of two) under a 4-term
// Blackman-Harris window, whose side lobes lie below -92 dB.
inline std::vector<double> PowerSpectrum(const std::vector<double>& Signal, std::size_t N)
{
    std::vector<std::complex<double>> X(N);
    for (std::size_t I = 0; I < N; ++I) {
        const double A = 2.0 * pi * double(I) / double(N);
        const double W = 0.35875 - 0.48829 * std::cos(A) + 0.14128 * std::cos(2 * A) - 0.01168 * std::cos(3 * A);
        X[I] = W * Signal[I];
    }
    Fft(X);
    std::vector<double> Power(N / 2 + 1);
    for (std::size_t K = 0; K <= N / 2; ++K)
        Power[K] = std::norm(X[K]);
    return Power;
}

inline double Db(double PowerRatio) { return 10.0 * std::log10(PowerRatio); }

// The least-squares a, b and c of a sin + b cos + c over Signal[From, To), the sine and
// cosine of each sample given by SinCos(I): normal equations, solved by elimination.
template <typename TSinCos>
std::array<double, 3> SinCosFit(const std::vector<double>& Signal, std::size_t From, std::size_t To, TSinCos SinCos)
{
    double M[3][4] = {};
    for (std::size_t I = From; I < To; ++I) {
        const auto [Sin, Cos] = SinCos(I);
        const double Row[4] = {Sin, Cos, 1.0, Signal[I]};
        for (int R = 0; R < 3; ++R)
            for (int K = 0; K < 4; ++K)
                M[R][K] += Row[R] * Row[K];
    }
    for (int P = 0; P < 3; ++P)
        for (int R = P + 1; R < 3; ++R) {
            const double F = M[R][P] / M[P][P];
            for (int K = P; K < 4; ++K)
                M[R][K] -= F * M[P][K];
        }
    std::array<double, 3> X{};
    for (int R = 2; R >= 0; --R) {
        X[std::size_t(R)] = M[R][3];
        for (int K = R + 1; K < 3; ++K)
            X[std::size_t(R)] -= M[R][K] * X[std::size_t(K)];
        X[std::size_t(R)] /= M[R][R];
    }
    return X;
}

// The sine of the given frequency (with an offset) nearest to the signal.
struct TSineFit {
    double Amplitude = 0;
    std::vector<double> Fitted;
    std::vector<double> Residual;
};

inline TSineFit FitSine(const std::vector<double>& Signal, double Frequency, double Rate)
{
    const std::size_t N = Signal.size();
    std::vector<double> S(N), C(N);
    for (std::size_t I = 0; I < N; ++I) {
        const double Phase = 2.0 * pi * std::fmod(Frequency * double(I), Rate) / Rate;
        S[I] = std::sin(Phase);
        C[I] = std::cos(Phase);
    }
    const std::array<double, 3> X = SinCosFit(Signal, 0, N, [&](std::size_t I) { return std::pair{S[I], C[I]}; });
    TSineFit Fit;
    Fit.Amplitude = std::hypot(X[0], X[1]);
    Fit.Fitted.resize(N);
    Fit.Residual.resize(N);
    for (std::size_t I = 0; I < N; ++I) {
        Fit.Fitted[I] = X[0] * S[I] + X[1] * C[I];
        Fit.Residual[I] = Signal[I] - X[2] - Fit.Fitted[I];
    }
    return Fit;
}

// Samples taken for a spectrum: 32768, over a third of a second at either rate.
constexpr std::size_t SpectrumLength = 32768;

// THD+N: the residual of the sine fit between 20 Hz and 20 kHz over the fitted sine, dB.
inline double ThdPlusNoiseDb(const std::vector<double>& Signal, double Frequency, double Rate)
{
    const std::vector<double> Part(Signal.begin(), Signal.begin() + SpectrumLength);
    const TSineFit Fit = FitSine(Part, Frequency, Rate);
    const std::vector<double> Residual = PowerSpectrum(Fit.Residual, SpectrumLength);
    const std::vector<double> Tone = PowerSpectrum(Fit.Fitted, SpectrumLength);
    double Noise = 0, Total = 0;
    for (std::size_t K = 0; K < Residual.size(); ++K) {
        const double Hz = double(K) * Rate / double(SpectrumLength);
        if (Hz >= 20.0 && Hz <= 20000.0)
            Noise += Residual[K];
        Total += Tone[K];
    }
    return Db(Noise / Total);
}

// Energy outside the harmonics of Frequency (and outside the lowest bins) over the total, dB.
inline double NonHarmonicDb(const std::vector<double>& Signal, double Frequency, double Rate)
{
    const std::vector<double> Power = PowerSpectrum(Signal, SpectrumLength);
    const double BinsPerHz = double(SpectrumLength) / Rate;
    constexpr double MainLobe = 5.0; // the window's main lobe is 4 bins wide each side
    double Other = 0, Total = 0;
    for (std::size_t K = 0; K < Power.size(); ++K) {
        const double Hz = double(K) / BinsPerHz;
        const double Harmonic = std::round(Hz / Frequency) * Frequency;
        if (std::abs(Hz - Harmonic) * BinsPerHz > MainLobe)
            Other += Power[K];
        Total += Power[K];
    }
    return Db(Other / Total);
}

// The frequency of the sine in Signal, from a guess within a hertz or so of it: each of
// Blocks successive blocks gets a least-squares sine fit at the guess, and a straight line
// through the phases of those fits against time gives how far the guess is off. Three
// rounds, each from the last one's answer, take it to well below a millihertz.
inline double EstimateFrequency(const std::vector<double>& Signal, double Guess, double Rate, std::size_t Blocks = 16)
{
    const std::size_t Length = Signal.size() / Blocks;
    double Frequency = Guess;
    for (int Round = 0; Round < 3; ++Round) {
        std::vector<double> Times, Phases;
        for (std::size_t B = 0; B < Blocks; ++B) {
            // The fit's phase is taken against a sine that started at the first sample, so it
            // stays put from block to block when the guess is right.
            const std::array<double, 3> X = SinCosFit(Signal, B * Length, (B + 1) * Length, [&](std::size_t I) {
                const double Phase = 2.0 * pi * std::fmod(Frequency * double(I), Rate) / Rate;
                return std::pair{std::sin(Phase), std::cos(Phase)};
            });
            double Phase = std::atan2(X[1], X[0]);
            // Unwrapped: the step from the last block is under half a turn.
            if (!Phases.empty())
                Phase += 2.0 * pi * std::round((Phases.back() - Phase) / (2.0 * pi));
            Times.push_back((double(B * Length) + double(Length - 1) / 2.0) / Rate);
            Phases.push_back(Phase);
        }
        double MeanT = 0, MeanP = 0;
        for (std::size_t B = 0; B < Blocks; ++B) {
            MeanT += Times[B] / double(Blocks);
            MeanP += Phases[B] / double(Blocks);
        }
        double Covariance = 0, Variance = 0;
        for (std::size_t B = 0; B < Blocks; ++B) {
            Covariance += (Times[B] - MeanT) * (Phases[B] - MeanP);
            Variance += (Times[B] - MeanT) * (Times[B] - MeanT);
        }
        Frequency += Covariance / Variance / (2.0 * pi);
    }
    return Frequency;
}

} // namespace Measure
