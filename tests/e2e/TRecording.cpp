/*
 * Loads a two-channel WAV file into memory and measures it. Spans are half-open frame ranges, and
 * the measurements cut their upper end down to the recording's length. Onset and End find where
 * the sound lies, and the other methods measure spans the caller derives from them. Peak serves
 * IsSilent and sets the limit in Discontinuities, while Envelope supplies the levels that
 * DeepestDip searches.
 */
#include "TRecording.h"

#include "TWaveFile.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fftw3.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <stdexcept>

TRecording::TRecording(const std::string& Path)
{
    const TWaveFile File = TWaveFile::Read(Path);
    if (File.Channels.size() != 2)
        throw std::runtime_error("recording " + Path + ": not two channels");
    FRate = File.Rate;
    for (std::size_t C = 0; C < 2; ++C)
        FSamples[C].assign(File.Channels[C].begin(), File.Channels[C].end());
}

std::size_t TRecording::Onset(float Threshold) const
{
    for (std::size_t I = 0; I < Frames(); ++I)
        if (std::abs(FSamples[0][I]) > Threshold || std::abs(FSamples[1][I]) > Threshold)
            return I;
    return None;
}

std::size_t TRecording::End(float Threshold) const
{
    for (std::size_t I = Frames(); I > 0; --I)
        if (std::abs(FSamples[0][I - 1]) > Threshold || std::abs(FSamples[1][I - 1]) > Threshold)
            return I;
    return None;
}

double TRecording::Frequency(int Channel, std::size_t From, std::size_t To) const
{
    // Rising zero crossings, placed between samples by linear interpolation.
    const std::vector<float>& X = FSamples[Channel];
    double First = -1;
    double Last = -1;
    long Crossings = 0;
    for (std::size_t I = From + 1; I < std::min(To, Frames()); ++I) {
        if (X[I - 1] < 0 && X[I] >= 0) {
            // Samples of -0.25 at 10 and 0.75 at 11 put the crossing at 10 + -0.25 / -1.0 = 10.25.
            const double At = double(I - 1) + X[I - 1] / (X[I - 1] - X[I]);
            if (First < 0)
                First = At;
            Last = At;
            ++Crossings;
        }
    }
    if (Crossings < 2)
        return 0;
    // N crossings enclose N - 1 periods: 1001 of them spread over 96000 frames at 96000 Hz give
    // 1000 Hz.
    return static_cast<double>((Crossings - 1) * FRate) / (Last - First);
}

double TRecording::Rms(int Channel, std::size_t From, std::size_t To) const
{
    To = std::min(To, Frames());
    if (To <= From)
        return 0;
    double Sum = 0;
    for (std::size_t I = From; I < To; ++I)
        Sum += double(FSamples[Channel][I]) * FSamples[Channel][I];
    return std::sqrt(Sum / double(To - From));
}

float TRecording::Peak(int Channel, std::size_t From, std::size_t To) const
{
    float Peak = 0;
    for (std::size_t I = From; I < std::min(To, Frames()); ++I)
        Peak = std::max(Peak, std::abs(FSamples[Channel][I]));
    return Peak;
}

std::vector<std::size_t> TRecording::Discontinuities(int Channel, std::size_t From, std::size_t To, double Frequency,
                                                     double Tolerance) const
{
    const std::vector<float>& X = FSamples[Channel];
    To = std::min(To, Frames());
    const double Limit = Tolerance * Peak(Channel, From, To);
    // A steady sine obeys x[n] = 2cos(w) * x[n-1] - x[n-2] whatever its phase and level, so a
    // sample off that course marks a break. One bad sample can be reported up to three times, as
    // it also enters the next two predictions.
    const double Twice = 2 * std::cos(2 * std::numbers::pi * Frequency / FRate);
    std::vector<std::size_t> Found;
    for (std::size_t I = From + 2; I < To; ++I)
        if (std::abs(X[I] - (Twice * X[I - 1] - X[I - 2])) > Limit)
            Found.push_back(I);
    return Found;
}

float TRecording::LargestStep(int Channel, std::size_t From, std::size_t To) const
{
    const std::vector<float>& X = FSamples[Channel];
    float Step = 0;
    for (std::size_t I = From + 1; I < std::min(To, Frames()); ++I)
        Step = std::max(Step, std::abs(X[I] - X[I - 1]));
    return Step;
}

std::size_t TRecording::LongestQuiet(std::size_t From, std::size_t To, float Threshold) const
{
    std::size_t Longest = 0;
    std::size_t Run = 0;
    for (std::size_t I = From; I < std::min(To, Frames()); ++I) {
        // Both channels must be quiet in the same frame; sound in either one ends the run.
        const bool Quiet = std::abs(FSamples[0][I]) <= Threshold && std::abs(FSamples[1][I]) <= Threshold;
        Run = Quiet ? Run + 1 : 0;
        Longest = std::max(Longest, Run);
    }
    return Longest;
}

bool TRecording::IsSilent(std::size_t From, std::size_t To, float Threshold) const
{
    return Peak(0, From, To) <= Threshold && Peak(1, From, To) <= Threshold;
}

std::vector<double> TRecording::Envelope(int Channel, std::size_t From, std::size_t To, double Smoothing) const
{
    To = std::min(To, Frames());
    if (To <= From)
        return {};
    // The transform sees 20 ms more on either side where there is sound to see, so that the
    // ripple of its own cut edges falls outside the span.
    const std::size_t Margin = Frame(0.02);
    // Clamped at the recording's start, since the unsigned subtraction would wrap.
    const std::size_t Begin = From > Margin ? From - Margin : 0;
    const std::size_t Finish = std::min(Frames(), To + Margin);
    const std::size_t N = Finish - Begin;
    const std::size_t Bins = N / 2 + 1;

    struct TFree {
        void operator()(void* P) const { fftw_free(P); }
    };
    const std::unique_ptr<double[], TFree> Real(fftw_alloc_real(N));
    const std::unique_ptr<fftw_complex[], TFree> Spectrum(fftw_alloc_complex(Bins));
    const std::unique_ptr<fftw_complex[], TFree> Analytic(fftw_alloc_complex(N));
    for (std::size_t I = 0; I < N; ++I)
        Real[I] = FSamples[Channel][Begin + I];
    const fftw_plan Forward = fftw_plan_dft_r2c_1d(int(N), Real.get(), Spectrum.get(), FFTW_ESTIMATE);
    fftw_execute(Forward);
    fftw_destroy_plan(Forward);

    // The analytic signal's spectrum: the positive frequencies doubled, the negative ones
    // gone, the constant and (for an even length) the middle bin kept as they are.
    std::vector<std::complex<double>> Full(N);
    // The real transform yields only bins 0 to N / 2; the rest of Full stays zero. For N = 8, bins
    // 0 and 4 are kept, 1 to 3 doubled and 5 to 7 zero; for N = 7, bins 1 to 3 are all doubled.
    for (std::size_t K = 0; K < Bins; ++K) {
        const std::complex<double> Bin(Spectrum[K][0], Spectrum[K][1]);
        const bool Single = K == 0 || (N % 2 == 0 && K == N / 2);
        Full[K] = Single ? Bin : 2.0 * Bin;
    }
    auto* Data = reinterpret_cast<fftw_complex*>(Full.data());
    const fftw_plan Backward = fftw_plan_dft_1d(int(N), Data, Analytic.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(Backward);
    fftw_destroy_plan(Backward);

    std::vector<double> Magnitude(N);
    // FFTW does not normalise, so the forward and backward passes together scale by N.
    for (std::size_t I = 0; I < N; ++I)
        Magnitude[I] = std::hypot(Analytic[I][0], Analytic[I][1]) / double(N);

    // A centred moving average, by running sums.
    const std::size_t Half = std::max<std::size_t>(1, Frame(Smoothing)) / 2;
    std::vector<double> Sum(N + 1, 0.0);
    for (std::size_t I = 0; I < N; ++I)
        Sum[I + 1] = Sum[I] + Magnitude[I];
    std::vector<double> Result;
    Result.reserve(To - From);
    // Indices count from Begin, which drops the margins from the result. Near the ends of the
    // padded span the window narrows, and the division uses its actual width.
    for (std::size_t I = From - Begin; I < To - Begin; ++I) {
        const std::size_t Lo = I > Half ? I - Half : 0;
        const std::size_t Hi = std::min(N, I + Half + 1);
        Result.push_back((Sum[Hi] - Sum[Lo]) / double(Hi - Lo));
    }
    return Result;
}

TRecording::TDip TRecording::DeepestDip(int Channel, std::size_t From, std::size_t To, double Smoothing) const
{
    const std::vector<double> Level = Envelope(Channel, From, To, Smoothing);
    if (Level.empty())
        return {0, None};
    // nth_element reorders its input, so it works on a copy; Level must keep its order to give the
    // dip's position.
    std::vector<double> Sorted = Level;
    const auto Middle = Sorted.begin() + std::ptrdiff_t(Sorted.size() / 2);
    std::nth_element(Sorted.begin(), Middle, Sorted.end());
    const double Median = *Middle;
    const auto Lowest = std::min_element(Level.begin(), Level.end());
    const std::size_t At = From + std::size_t(Lowest - Level.begin());
    if (Median <= 0)
        return {0, At};
    // The floor keeps the logarithm finite when the level drops to zero. A dip to half the median
    // gives about -6 dB.
    return {20 * std::log10(std::max(*Lowest, 1e-12) / Median), At};
}

double TRecording::Correlation(int Channel, std::size_t From, std::size_t To, std::size_t Lag) const
{
    const std::vector<float>& X = FSamples[Channel];
    // Leaves room for the later sample X[I + Lag]: 1000 frames with a lag of 200 stop at 800. A
    // lag as long as the recording leaves nothing to compare, and the result is 0.
    To = std::min(To, Frames() > Lag ? Frames() - Lag : 0);
    double Both = 0;
    double Early = 0;
    double Late = 0;
    for (std::size_t I = From; I < To; ++I) {
        Both += double(X[I]) * X[I + Lag];
        Early += double(X[I]) * X[I];
        Late += double(X[I + Lag]) * X[I + Lag];
    }
    // Dividing by both energies cancels level: a copy at half the volume still gives 1, an
    // inverted one -1. Silence on either side gives 0 instead of a division by zero.
    return Early > 0 && Late > 0 ? Both / std::sqrt(Early * Late) : 0;
}
