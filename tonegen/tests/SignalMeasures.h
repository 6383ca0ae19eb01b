#pragma once
// Measurements of a synthesized signal, as a lab would take them from an exported file:
// a least-squares sine fit and its residual, a Blackman-Harris-windowed spectrum, a sweep's
// instantaneous frequency and level, noise's octave bands.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <fftw3.h>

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

inline double RmsDb(const std::vector<double>& Signal, std::size_t From = 0, std::size_t To = 0)
{
    To = To == 0 ? Signal.size() : To;
    double Sum = 0;
    for (std::size_t I = From; I < To; ++I)
        Sum += Signal[I] * Signal[I];
    return Db(Sum / double(To - From));
}

// A sweep against its law, from 5 % to 95 % of its time, in windows of 10 ms or of one
// cycle where that is longer: in each a
// least-squares fit of the sine of the law's own phase gives the sweep's amplitude and
// how far its phase is off the law's. The largest relative error of its instantaneous
// frequency is how fast that phase moves from window to window against the law's cycles
// over the same time; the level spread is that of the amplitudes.
struct TSweepCheck {
    double FrequencyError;
    double LevelSpreadDb;
};

inline TSweepCheck CheckSweep(const std::vector<double>& Signal, double Rate,
                              const std::function<double(double Seconds)>& LawCycles)
{
    const std::size_t From = Signal.size() / 20, To = Signal.size() - Signal.size() / 20;
    const auto Shortest = std::size_t(Rate / 100);
    TSweepCheck Check{0, 0};
    double Low = 1e9, High = -1e9, LastPhase = 0, LastCycles = 0;
    for (std::size_t I = From, Window = Shortest; I + Window <= To; I += Window) {
        const double Start = LawCycles(double(I) / Rate);
        for (Window = Shortest; I + Window < To && LawCycles(double(I + Window) / Rate) - Start < 1;)
            Window += Shortest;
        const std::array<double, 3> X = SinCosFit(Signal, I, I + Window, [&](std::size_t K) {
            const double Turns = LawCycles(double(K) / Rate);
            const double Phase = 2.0 * pi * (Turns - std::floor(Turns));
            return std::pair{std::sin(Phase), std::cos(Phase)};
        });
        const double Level = 20 * std::log10(std::hypot(X[0], X[1]));
        Low = std::min(Low, Level);
        High = std::max(High, Level);
        const double Phase = std::atan2(X[1], X[0]);
        const double Centre = LawCycles((double(I) + double(Window - 1) / 2) / Rate);
        if (I != From) {
            const double Drift = std::remainder(Phase - LastPhase, 2 * pi) / (2 * pi);
            Check.FrequencyError = std::max(Check.FrequencyError, std::abs(Drift / (Centre - LastCycles)));
        }
        LastPhase = Phase;
        LastCycles = Centre;
    }
    Check.LevelSpreadDb = High - Low;
    return Check;
}

// Power spectral density by Welch's method (Hann segments of Length, half overlapping),
// one value a bin of Rate / Length hertz, by FFTW.
inline std::vector<double> Welch(const std::vector<double>& Signal, std::size_t Length)
{
    std::vector<double> In(Length), Sum(Length / 2 + 1, 0.0), Window(Length);
    std::vector<std::complex<double>> Out(Length / 2 + 1);
    fftw_plan Plan =
        fftw_plan_dft_r2c_1d(int(Length), In.data(), reinterpret_cast<fftw_complex*>(Out.data()), FFTW_ESTIMATE);
    double Energy = 0;
    for (std::size_t I = 0; I < Length; ++I) {
        Window[I] = 0.5 - 0.5 * std::cos(2 * pi * double(I) / double(Length));
        Energy += Window[I] * Window[I];
    }
    std::size_t Segments = 0;
    for (std::size_t Start = 0; Start + Length <= Signal.size(); Start += Length / 2, ++Segments) {
        for (std::size_t I = 0; I < Length; ++I)
            In[I] = Signal[Start + I] * Window[I];
        fftw_execute(Plan);
        for (std::size_t K = 0; K < Out.size(); ++K)
            Sum[K] += std::norm(Out[K]) * (K == 0 || K == Length / 2 ? 1.0 : 2.0);
    }
    fftw_destroy_plan(Plan);
    // Scaled so that the bins sum to the mean square.
    for (double& V : Sum)
        V /= double(Segments) * Energy * double(Length);
    return Sum;
}

// Octave bands 31.5 Hz .. 16 kHz of a noise that fills Low..High hertz with a spectral
// density in f^-Power (0 white, 1 pink, 2 brown): each band's power over its part inside
// Low..High, brought to its whole width as that colour would fill it (the 16 kHz band
// reaches 22.6 kHz). A straight line through the band levels against the band's number
// gives the slope in dB per octave band; and the bands' largest and RMS distance from the
// line of the expected slope through their mean.
struct TBandCheck {
    std::vector<double> Levels;
    double Slope;
    double LargestOff;
    double RmsOff;
};

inline TBandCheck OctaveBands(const std::vector<double>& Signal, double Rate, double Low, double High, int Power,
                              double ExpectedSlope)
{
    const std::size_t Length = std::size_t(1) << 16;
    const std::vector<double> Psd = Welch(Signal, Length);
    const double Bin = Rate / double(Length);
    auto Integral = [Power](double A, double B) {
        return Power == 0 ? B - A : Power == 1 ? std::log(B / A) : 1 / A - 1 / B;
    };
    TBandCheck Check{};
    std::vector<double> Bands;
    for (int Band = 0; Band < 10; ++Band) {
        const double Centre = 1000.0 * std::pow(2.0, Band - 5); // 31.25 .. 16000
        const double A = Centre / std::sqrt(2.0), B = Centre * std::sqrt(2.0);
        const double From = std::max(A, Low), To = std::min(B, High);
        double Sum = 0;
        for (std::size_t K = 1; K < Psd.size(); ++K) {
            const double Hz = double(K) * Bin;
            if (Hz >= From && Hz < To)
                Sum += Psd[K];
        }
        Check.Levels.push_back(Db(Sum * Integral(A, B) / Integral(From, To)));
        Bands.push_back(Band);
    }
    double MeanX = 4.5, MeanY = 0, Cov = 0, Var = 0;
    for (double L : Check.Levels)
        MeanY += L / 10;
    for (int I = 0; I < 10; ++I) {
        Cov += (Bands[std::size_t(I)] - MeanX) * (Check.Levels[std::size_t(I)] - MeanY);
        Var += (Bands[std::size_t(I)] - MeanX) * (Bands[std::size_t(I)] - MeanX);
    }
    Check.Slope = Cov / Var;
    double Square = 0;
    for (int I = 0; I < 10; ++I) {
        const double Off = Check.Levels[std::size_t(I)] - (MeanY + ExpectedSlope * (I - MeanX));
        Check.LargestOff = std::max(Check.LargestOff, std::abs(Off));
        Square += Off * Off;
    }
    Check.RmsOff = std::sqrt(Square / 10);
    return Check;
}

// The complex amplitude of Hz over Samples[From, To): exact for whole cycles of each tone.
inline std::complex<double> Phasor(const std::vector<double>& X, double Hz, double Rate, std::size_t From = 0,
                                   std::size_t To = 0)
{
    To = To ? To : X.size();
    std::complex<double> Sum = 0;
    for (std::size_t N = From; N < To; ++N)
        Sum += X[N] * std::polar(1.0, -2 * pi * std::fmod(Hz * double(N), Rate) / Rate);
    return Sum * 2.0 / double(To - From);
}

// How far the tone at Hz is from Hz: the drift of its phase from the first half to the second.
inline double FrequencyError(const std::vector<double>& X, double Hz, double Rate)
{
    const std::size_t Half = X.size() / 2;
    const double Turn = std::arg(Phasor(X, Hz, Rate, Half, 2 * Half) / Phasor(X, Hz, Rate, 0, Half));
    return std::abs(Turn / (2 * pi) / (double(Half) / Rate));
}

inline double Db(std::complex<double> A, std::complex<double> B) { return 20 * std::log10(std::abs(A) / std::abs(B)); }

// The power of bins 0 .. N/2 of an N-point transform of X's first N samples, unwindowed: for
// signals periodic in N.
inline std::vector<double> Bins(const std::vector<double>& X, std::size_t N)
{
    std::vector<double> In(X.begin(), X.begin() + std::ptrdiff_t(N));
    std::vector<std::complex<double>> Out(N / 2 + 1);
    fftw_plan Plan =
        fftw_plan_dft_r2c_1d(int(N), In.data(), reinterpret_cast<fftw_complex*>(Out.data()), FFTW_ESTIMATE);
    fftw_execute(Plan);
    fftw_destroy_plan(Plan);
    std::vector<double> Power(Out.size());
    for (std::size_t K = 0; K < Out.size(); ++K)
        Power[K] = std::norm(Out[K]);
    return Power;
}

// The share of the power in bins that Keep refuses, dB.
inline double OutsideDb(const std::vector<double>& Power, const std::function<bool(std::size_t)>& Keep)
{
    double Out = 0, In = 0;
    for (std::size_t K = 0; K < Power.size(); ++K)
        (Keep(K) ? In : Out) += Power[K];
    return Measure::Db(Out / In);
}

inline double Rms(const std::vector<double>& X)
{
    double Sum = 0;
    for (const double V : X)
        Sum += V * V;
    return std::sqrt(Sum / double(X.size()));
}

inline double Largest(const std::vector<double>& X)
{
    double Peak = 0;
    for (const double V : X)
        Peak = std::max(Peak, std::abs(V));
    return Peak;
}

// The largest difference between X[n] and X[n + L].
inline double Repeats(const std::vector<double>& X, std::size_t L)
{
    double Off = 0;
    for (std::size_t N = 0; N + L < X.size(); ++N)
        Off = std::max(Off, std::abs(X[N] - X[N + L]));
    return Off;
}

// The largest distance in dB of a bin's magnitude from the line Power k^-Slope, over the
// inner bins of an L-point FFT.
inline double BinSpread(const std::vector<double>& X, std::size_t L, int Slope)
{
    const std::vector<double> P = Bins(X, L);
    double Sum = 0;
    for (std::size_t K = 1; K < L / 2; ++K)
        Sum += P[K] * std::pow(double(K), Slope);
    const double Mean = Sum / (double(L) / 2 - 1);
    double Off = 0;
    for (std::size_t K = 1; K < L / 2; ++K)
        Off = std::max(Off, std::abs(Measure::Db(P[K] * std::pow(double(K), Slope) / Mean)));
    return Off;
}

// Averaged power spectra of 65536-point blocks under a Kaiser window (beta 20, side lobes
// below -150 dB): the share outside [Low - Guard, High + Guard], dB.
inline double OutsideBandDb(const std::vector<double>& X, double Rate, double Low, double High)
{
    constexpr std::size_t N = 65536;
    constexpr double Beta = 20, Guard = 5; // the main lobe is 6.4 bins (4.7 Hz) each side
    std::vector<double> Window(N), Sum(N / 2 + 1);
    for (std::size_t I = 0; I < N; ++I) {
        const double R = 2.0 * double(I) / double(N - 1) - 1;
        Window[I] = std::cyl_bessel_i(0.0, Beta * std::sqrt(1 - R * R)) / std::cyl_bessel_i(0.0, Beta);
    }
    for (std::size_t At = 0; At + N <= X.size(); At += N / 2) {
        std::vector<double> Block(N);
        for (std::size_t I = 0; I < N; ++I)
            Block[I] = X[At + I] * Window[I];
        const std::vector<double> P = Bins(Block, N);
        for (std::size_t K = 0; K < P.size(); ++K)
            Sum[K] += P[K];
    }
    return OutsideDb(Sum, [&](std::size_t K) {
        const double Hz = double(K) * Rate / N;
        return Hz >= Low - Guard && Hz <= High + Guard;
    });
}

} // namespace Measure
