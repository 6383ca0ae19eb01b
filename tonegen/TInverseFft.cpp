#include "TInverseFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

using TComplex = std::complex<double>;

// Written out: the library's operator* guards against infinities and costs a call.
TComplex Mul(TComplex A, TComplex B)
{
    return {A.real() * B.real() - A.imag() * B.imag(), A.real() * B.imag() + A.imag() * B.real()};
}

TComplex TimesI(TComplex A) { return {-A.imag(), A.real()}; }

// The radix of the next stage: fours first, then the prime factors.
std::int32_t NextRadix(std::int32_t N)
{
    if (N % 4 == 0)
        return 4;
    for (std::int32_t P = 2; P * P <= N; ++P)
        if (N % P == 0)
            return P;
    return N;
}

} // namespace

TInverseFft::TInverseFft(std::int32_t BaseLength) : FBase(BaseLength), FRoots(std::size_t(BaseLength))
{
    if (BaseLength < 1)
        throw std::invalid_argument("TInverseFft: the base length must be positive");
    auto Direct = [&](std::int32_t M) {
        const double Angle = 2.0 * std::numbers::pi * M / FBase;
        return TComplex(std::cos(Angle), std::sin(Angle));
    };
    if (FBase % 4 != 0) {
        for (std::int32_t M = 0; M < FBase; ++M)
            FRoots[M] = Direct(M);
        return;
    }
    // One octant computed, the rest by symmetry, so that e.g. the quarter turn is exactly i.
    const std::int32_t Quarter = FBase / 4;
    for (std::int32_t M = 0; 2 * M <= Quarter; ++M) {
        const TComplex R = Direct(M);
        FRoots[M] = R;
        FRoots[Quarter - M] = {R.imag(), R.real()};
    }
    for (std::int32_t M = Quarter + 1; M < FBase; ++M)
        FRoots[M] = TimesI(FRoots[M - Quarter]);
}

TComplex TInverseFft::Root(std::int64_t Numerator, std::int32_t Denominator) const
{
    return FRoots[std::size_t(Numerator % Denominator) * std::size_t(FBase / Denominator)];
}

// Stockham's self-sorting transform: stage by stage, transforms of length Done become
// transforms of length Done x P, ping-ponging between two buffers, with no bit reversal.
// Before a stage, element (k, j) of Src (k < P x Rest, j < Done) lies at k + j x P x Rest;
// after it, element (k, j) of Dst (k < Rest, j < Done x P) lies at k + j x Rest.
void TInverseFft::Transform(TSpectrum& Data, std::int32_t N)
{
    if (FWork.size() < std::size_t(N))
        FWork.resize(std::size_t(N));
    TComplex* Src = Data.data();
    TComplex* Dst = FWork.data();
    std::vector<TComplex> A, W, Turns;
    std::int32_t Done = 1;
    for (std::int32_t Rest = N; Rest > 1;) {
        const std::int32_t P = NextRadix(Rest);
        Rest /= P;
        const std::int32_t Length = Done * P;
        const std::int64_t Stride = std::int64_t(Done) * Rest; // between a group's outputs
        const std::size_t RootStep = std::size_t(FBase / Length); // root of unity J / Length
        W.resize(std::size_t(P));
        A.resize(std::size_t(P));
        Turns.resize(std::size_t(P));
        for (std::int32_t T = 0; T < P; ++T)
            Turns[T] = Root(T, P);
        for (std::int32_t J = 0; J < Done; ++J) {
            for (std::int32_t T = 1; T < P; ++T)
                W[T] = FRoots[std::size_t(J) * std::size_t(T) * RootStep];
            const TComplex* In = Src + std::int64_t(J) * P * Rest;
            TComplex* Out = Dst + std::int64_t(J) * Rest;
            switch (P) {
            case 2:
                for (std::int32_t K = 0; K < Rest; ++K) {
                    const TComplex A0 = In[K], A1 = Mul(In[K + Rest], W[1]);
                    Out[K] = A0 + A1;
                    Out[K + Stride] = A0 - A1;
                }
                break;
            case 3: {
                const double S = Turns[1].imag();
                for (std::int32_t K = 0; K < Rest; ++K) {
                    const TComplex A0 = In[K], A1 = Mul(In[K + Rest], W[1]), A2 = Mul(In[K + 2 * Rest], W[2]);
                    const TComplex Mid = A0 - 0.5 * (A1 + A2), Side = TimesI(S * (A1 - A2));
                    Out[K] = A0 + A1 + A2;
                    Out[K + Stride] = Mid + Side;
                    Out[K + 2 * Stride] = Mid - Side;
                }
                break;
            }
            case 4:
                for (std::int32_t K = 0; K < Rest; ++K) {
                    const TComplex A0 = In[K], A1 = Mul(In[K + Rest], W[1]);
                    const TComplex A2 = Mul(In[K + 2 * Rest], W[2]), A3 = Mul(In[K + 3 * Rest], W[3]);
                    const TComplex T0 = A0 + A2, T1 = A0 - A2, T2 = A1 + A3, T3 = TimesI(A1 - A3);
                    Out[K] = T0 + T2;
                    Out[K + Stride] = T1 + T3;
                    Out[K + 2 * Stride] = T0 - T2;
                    Out[K + 3 * Stride] = T1 - T3;
                }
                break;
            case 5: {
                const TComplex R1 = Turns[1], R2 = Turns[2];
                for (std::int32_t K = 0; K < Rest; ++K) {
                    const TComplex A0 = In[K], A1 = Mul(In[K + Rest], W[1]), A2 = Mul(In[K + 2 * Rest], W[2]);
                    const TComplex A3 = Mul(In[K + 3 * Rest], W[3]), A4 = Mul(In[K + 4 * Rest], W[4]);
                    const TComplex B1 = A1 + A4, B2 = A2 + A3, D1 = A1 - A4, D2 = A2 - A3;
                    const TComplex C1 = A0 + R1.real() * B1 + R2.real() * B2;
                    const TComplex C2 = A0 + R2.real() * B1 + R1.real() * B2;
                    const TComplex S1 = TimesI(R1.imag() * D1 + R2.imag() * D2);
                    const TComplex S2 = TimesI(R2.imag() * D1 - R1.imag() * D2);
                    Out[K] = A0 + B1 + B2;
                    Out[K + Stride] = C1 + S1;
                    Out[K + 2 * Stride] = C2 + S2;
                    Out[K + 3 * Stride] = C2 - S2;
                    Out[K + 4 * Stride] = C1 - S1;
                }
                break;
            }
            default:
                for (std::int32_t K = 0; K < Rest; ++K) {
                    A[0] = In[K];
                    for (std::int32_t T = 1; T < P; ++T)
                        A[T] = Mul(In[K + std::int64_t(T) * Rest], W[T]);
                    for (std::int32_t S = 0; S < P; ++S) {
                        TComplex Sum = 0;
                        for (std::int32_t T = 0; T < P; ++T)
                            Sum += Mul(A[T], Turns[(S * T) % P]);
                        Out[K + S * Stride] = Sum;
                    }
                }
                break;
            }
        }
        std::swap(Src, Dst);
        Done = Length;
    }
    if (Src != Data.data())
        std::copy_n(Src, N, Data.data());
}

// An even length runs as a complex transform of half the length: the even samples
// become the real parts and the odd samples the imaginary parts, so that the result,
// read as doubles, is the signal in order.
std::span<const double> TInverseFft::ToSignal(TSpectrum& Spectrum, std::int32_t N)
{
    if (N < 1 || FBase % N != 0)
        throw std::invalid_argument("TInverseFft: the length must divide the base length");
    if (Spectrum.size() < std::size_t(N / 2 + 1))
        throw std::invalid_argument("TInverseFft: the spectrum is shorter than half the length");
    auto* Samples = reinterpret_cast<double*>(Spectrum.data());
    if (N % 2 != 0) {
        Spectrum.resize(std::max(Spectrum.size(), std::size_t(N)));
        Samples = reinterpret_cast<double*>(Spectrum.data());
        for (std::int32_t K = 1; K <= N / 2; ++K)
            Spectrum[N - K] = std::conj(Spectrum[K]);
        Transform(Spectrum, N);
        for (std::int32_t I = 0; I < N; ++I) // each sample moves down, never over one unread
            Samples[I] = Spectrum[I].real();
        return {Samples, std::size_t(N)};
    }
    const std::int32_t Half = N / 2;
    const std::size_t RootStep = std::size_t(FBase / N);
    for (std::int32_t K = 0; 2 * K <= Half; ++K) { // X[K + Half] = conj(X[Half - K])
        const TComplex Low = Spectrum[K], High = Spectrum[Half - K];
        const TComplex LowRoot = FRoots[std::size_t(K) * RootStep], HighRoot = FRoots[std::size_t(Half - K) * RootStep];
        Spectrum[K] = Low + std::conj(High) + TimesI(Mul(LowRoot, Low - std::conj(High)));
        Spectrum[Half - K] = High + std::conj(Low) + TimesI(Mul(HighRoot, High - std::conj(Low)));
    }
    Transform(Spectrum, Half);
    return {Samples, std::size_t(N)};
}
