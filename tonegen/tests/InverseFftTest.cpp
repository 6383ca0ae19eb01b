/*
 * Checks the inverse FFT, which turns the first half of a spectrum into a real signal, against a
 * slow sum of the definition and against a single exact sine. The parameterized test feeds random
 * spectra of many lengths to both and compares them sample by sample. The last test covers the
 * lengths and spectrum sizes that the transform must refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "TInverseFft.h"

namespace {

// The inverse transform summed term by term in long double.
std::vector<double> Direct(const TInverseFft::TSpectrum& Half, int N)
{
    std::vector<long double> Cos(static_cast<std::size_t>(N)), Sin(static_cast<std::size_t>(N));
    for (int M = 0; M < N; ++M) {
        const long double A = 2 * std::numbers::pi_v<long double> * M / N;
        Cos[M] = std::cos(A);
        Sin[M] = std::sin(A);
    }
    std::vector<double> Out(std::size_t(N), 0.0);
    for (int I = 0; I < N; ++I) {
        long double Sum = 0;
        for (int K = 0; K < N; ++K) {
            // Half stops at N / 2; the terms above it are the conjugates of their mirror images,
            // which makes the signal real. With N = 8, term 5 is the conjugate of term 3.
            const std::complex<double> X = K <= N / 2 ? Half[K] : std::conj(Half[N - K]);
            const auto M = std::size_t((std::int64_t(K) * I) % N);
            Sum += X.real() * Cos[M] - X.imag() * Sin[M];
        }
        Out[I] = double(Sum);
    }
    return Out;
}

struct TFftCase {
    int Base;
    int Length;
};

class InverseFftTest : public ::testing::TestWithParam<TFftCase> {};

// Lengths with every radix (2, 3, 4, 5, and 7 through the general one), odd and even.
TEST_P(InverseFftTest, MatchesTheDirectSum)
{
    const auto [Base, N] = GetParam();
    TInverseFft Fft(Base);
    // Seeded with the length, so each case gets the same spectrum on every run.
    std::mt19937 Random(N);
    std::uniform_real_distribution<double> Value(-1.0, 1.0);
    TInverseFft::TSpectrum Half(std::size_t(N / 2 + 1));
    for (auto& X : Half)
        X = {Value(Random), Value(Random)};
    // Term 0, and term N / 2 of an even length, are their own mirror images, so a real signal
    // needs them real.
    Half[0] = Half[0].real();
    if (N % 2 == 0)
        Half[N / 2] = Half[N / 2].real();

    // The transform works on a copy; Half must stay as it was for the direct sum.
    TInverseFft::TSpectrum Work = Half;
    const std::span<const double> Fast = Fft.ToSignal(Work, N);
    const std::vector<double> Slow = Direct(Half, N);
    ASSERT_EQ(Fast.size(), Slow.size());
    for (int I = 0; I < N; ++I)
        ASSERT_NEAR(Fast[I], Slow[I], 1e-12 * N) << "sample " << I;
}

INSTANTIATE_TEST_SUITE_P(Lengths, InverseFftTest, ::testing::Values(
    TFftCase{96000, 1}, TFftCase{96000, 2}, TFftCase{96000, 3}, TFftCase{96000, 5}, TFftCase{96000, 8},
    TFftCase{96000, 375}, TFftCase{96000, 600}, TFftCase{96000, 1500}, TFftCase{44100, 7},
    TFftCase{44100, 49}, TFftCase{44100, 441}, TFftCase{44100, 1470}, TFftCase{44100, 2205}));

TEST(InverseFft, OneTermIsOneExactCosineOrSine)
{
    TInverseFft Fft(96000);
    const int N = 96000;
    TInverseFft::TSpectrum Half(N / 2 + 1);
    // The term gives 0.5 sin and its conjugate at N - 7919 another 0.5 sin: together a sine of
    // amplitude 1.
    Half[7919] = {0.0, -0.5}; // sin, a prime number of turns
    const std::span<const double> X = Fft.ToSignal(Half, N);
    double Worst = 0;
    for (int I = 0; I < N; ++I)
        Worst = std::max(Worst, std::abs(X[I] - std::sin(2 * std::numbers::pi * double((7919LL * I) % N) / N)));
    EXPECT_LT(Worst, 1e-12);
}

TEST(InverseFft, RefusesLengthsThatDoNotDivideTheBase)
{
    TInverseFft Fft(44100);
    // 51 terms are just enough for length 100, which needs 100 / 2 + 1. 64 does not divide 44100;
    // 196 does, but its spectrum is too short here.
    TInverseFft::TSpectrum Spectrum(51);
    EXPECT_THROW(Fft.ToSignal(Spectrum, 64), std::invalid_argument);
    EXPECT_THROW(Fft.ToSignal(Spectrum, 196), std::invalid_argument); // needs 99 terms
    EXPECT_NO_THROW(Fft.ToSignal(Spectrum, 100));
}

} // namespace
