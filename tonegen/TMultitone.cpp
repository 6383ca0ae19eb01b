/*
 * Spaces the tones, rounds them to bins and looks for phases that give their sum a low peak. The
 * search goes back and forth between spectrum and samples, with TPeriodicStream::Period as the way
 * to samples, and Spectrum keeps the latest result for a repeated request.
 */
#include "TMultitone.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include <fftw3.h>

#include "TPeriodicStream.h"
#include "TWaveTable.h"

namespace {
using std::numbers::pi;
}

std::vector<double> TMultitone::Frequencies(double From, double To, int Count)
{
    std::vector<double> Result;
    // A negative Count would convert to a huge size here; clamped, it gives an empty list.
    Result.reserve(std::size_t(std::max(Count, 0)));
    // Both ends are included: for 20 to 20000 Hz and 31 tones, I = 10 gives 20 * 1000^(1/3) = 200
    // Hz.
    for (int I = 0; I < Count; ++I)
        Result.push_back(From * std::pow(To / From, double(I) / double(Count - 1)));
    return Result;
}

std::vector<std::size_t> TMultitone::Bins(const std::vector<double>& Frequencies, int Rate, std::size_t Length)
{
    std::vector<std::size_t> Result;
    Result.reserve(Frequencies.size());
    // 1000 Hz at a rate of 48000 over 65536 frames is 1365.33, so bin 1365, which sounds at about
    // 999.76 Hz.
    for (const double Hz : Frequencies)
        Result.push_back(std::size_t(std::llround(Hz * double(Length) / Rate)));
    return Result;
}

std::vector<double> TMultitone::Phases(std::size_t Count)
{
    std::vector<double> Result;
    Result.reserve(Count);
    for (std::size_t I = 0; I < Count; ++I)
        Result.push_back(-pi * double(I) * double(I + 1) / double(Count));
    return Result;
}

std::vector<std::complex<double>> TMultitone::Spectrum(const std::vector<std::size_t>& Bins, std::size_t Length)
{
    // The search takes a second: a signal that is checked and then made finds it done.
    static std::mutex Lock;
    static std::vector<std::size_t> LastBins;
    static std::vector<std::complex<double>> Last;
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        if (LastBins == Bins && Last.size() == Length / 2 + 1)
            return Last;
    }
    // The lock is free during the search, so two callers may both run it; the later one's result
    // stays.
    std::vector<std::complex<double>> Found = Search(Bins, Length);
    const std::lock_guard<std::mutex> Hold(Lock);
    LastBins = Bins;
    Last = Found;
    return Found;
}

std::vector<std::complex<double>> TMultitone::Search(const std::vector<std::size_t>& Bins, std::size_t Length)
{
    std::vector<std::complex<double>> Spectrum(Length / 2 + 1), Best;
    const std::vector<double> Start = Phases(Bins.size());
    for (std::size_t I = 0; I < Bins.size(); ++I)
        Spectrum[Bins[I]] = std::polar(1.0, Start[I]);
    std::vector<double> Samples(Length);
    std::vector<std::complex<double>> Clipped(Length / 2 + 1);
    fftw_plan Forward;
    {
        // FFTW's planner is not thread-safe, though executing a plan is. Period takes this same
        // lock, so it must be released before the loop.
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        Forward = fftw_plan_dft_r2c_1d(int(Length), Samples.data(), reinterpret_cast<fftw_complex*>(Clipped.data()),
                                       FFTW_ESTIMATE);
    }
    double Lowest = HUGE_VAL;
    // Clipped at 6 dB above the RMS, the phases creep towards a lower crest round by round
    // (31 tones over 65536 frames: 11.9 dB after 300 rounds, 11.0 after 2000); the longest
    // periods get fewer rounds, for the same time.
    const double Clip = 2 * std::sqrt(double(Bins.size()) / 2);
    // A length of 65536 or less gives 2000 rounds, 2^20 gives 125, and no length gets fewer than
    // 50.
    const int Rounds = int(std::max<std::size_t>(50, 2000 * 65536 / std::max<std::size_t>(Length, 65536)));
    for (int Round = 0; Round < Rounds; ++Round) {
        const std::vector<double> Period = TPeriodicStream::Period(Spectrum);
        std::copy(Period.begin(), Period.end(), Samples.begin()); // the plan keeps its buffer
        double Peak = 0;
        for (const double V : Samples)
            Peak = std::max(Peak, std::abs(V));
        // A round can raise the peak again, so the best spectrum is kept. The peak is taken before
        // clipping, and so belongs to Spectrum as it stands.
        if (Peak < Lowest) {
            Lowest = Peak;
            Best = Spectrum;
        }
        const double Limit = Clip;
        for (double& V : Samples)
            V = std::clamp(V, -Limit, Limit);
        fftw_execute(Forward);
        // Only the phase is taken over: each tone returns to amplitude 1, and the distortion that
        // clipping spills into other bins is dropped, as those stay zero.
        for (const std::size_t K : Bins)
            Spectrum[K] = std::polar(1.0, std::arg(Clipped[K]));
    }
    {
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        fftw_destroy_plan(Forward);
    }
    return Best;
}
