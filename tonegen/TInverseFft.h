#pragma once
// TInverseFft: turns the spectrum of a real periodic signal into one period of its
// samples, for every period length that divides a fixed base length (a sample rate).
// All twiddle factors come from one table of the base length's roots of unity, so a
// transform computes no trigonometric function and every length shares the table.

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

class TInverseFft {
public:
    using TSpectrum = std::vector<std::complex<double>>;

    // Precomputes the BaseLength roots of unity.
    explicit TInverseFft(std::int32_t BaseLength);

    std::int32_t BaseLength() const { return FBase; }

    // Spectrum holds X[0] .. X[N/2] of a signal of N samples (N divides the base length);
    // the rest follows from X[N - k] = conj(X[k]). Returns x[n] = sum over k of
    // X[k] e^(2 pi i k n / N), n = 0 .. N - 1: a term X[k] = c / 2 (k > 0) gives c cos,
    // and X[k] = -i c / 2 gives c sin, of 2 pi k n / N. The samples are made in
    // Spectrum's own storage, which grows if need be; the result views it. Memory is
    // kept from one call to the next, so one instance serves one thread.
    std::span<const double> ToSignal(TSpectrum& Spectrum, std::int32_t N);

private:
    // e^(2 pi i Numerator / Denominator), Denominator a divisor of the base length.
    std::complex<double> Root(std::int64_t Numerator, std::int32_t Denominator) const;
    // Inverse complex transform of the first N elements of Data (N divides the base length).
    void Transform(TSpectrum& Data, std::int32_t N);

    std::int32_t FBase;
    std::vector<std::complex<double>> FRoots;
    TSpectrum FWork;
};
