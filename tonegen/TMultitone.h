#pragma once
// TMultitone: the tones of a multitone: Count tones of one amplitude spaced
// logarithmically from From to To hertz, each on a bin of an L-point FFT when a length is
// given, so that the sum repeats every L frames; and phases that keep its crest factor low.

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

class TMultitone {
public:
    static std::vector<double> Frequencies(double From, double To, int Count);
    // The bin nearest each frequency, in order; two tones may fall on one.
    static std::vector<std::size_t> Bins(const std::vector<double>& Frequencies, int Rate, std::size_t Length);
    // Schroeder's phases, low in crest for any spacing.
    static std::vector<double> Phases(std::size_t Count);
    // The spectrum of the period: each bin at amplitude 1, phases chosen by clipping the
    // period again and again and keeping the phases its spectrum takes.
    static std::vector<std::complex<double>> Spectrum(const std::vector<std::size_t>& Bins, std::size_t Length);

private:
    static std::vector<std::complex<double>> Search(const std::vector<std::size_t>& Bins, std::size_t Length);
};
