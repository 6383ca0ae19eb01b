/*
 * Turns a half spectrum into one period of samples, measures its peak, RMS and steepest step once,
 * and then plays it round and round from memory.
 */
#include "TPeriodicStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fftw3.h>

#include "TWaveTable.h"

std::vector<double> TPeriodicStream::Period(std::vector<std::complex<double>> Bins)
{
    // A half spectrum of L / 2 + 1 bins belongs to an even L: 513 bins give 1024 samples. The
    // first and last bins have no mirror image and are not halved below.
    const std::size_t L = 2 * (Bins.size() - 1);
    // The inverse transform sums each inner bin with its mirror image: half of each gives
    // the cosine of the bin's own magnitude.
    for (std::size_t K = 1; K + 1 < Bins.size(); ++K)
        Bins[K] /= 2.0;
    std::vector<double> Samples(L);
    fftw_plan Plan;
    {
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        Plan =
            fftw_plan_dft_c2r_1d(int(L), reinterpret_cast<fftw_complex*>(Bins.data()), Samples.data(), FFTW_ESTIMATE);
    }
    // This transform overwrites its input, which is why Bins is taken by value: Search still needs
    // its own spectrum afterwards.
    fftw_execute(Plan);
    {
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        fftw_destroy_plan(Plan);
    }
    return Samples;
}

TPeriodicStream::TPeriodicStream(std::vector<std::complex<double>> Bins, int Rate) : FRate(Rate)
{
    const std::vector<double> Samples = Period(std::move(Bins));
    FPeriod.resize(Samples.size());
    double Power = 0, Steep = 0;
    for (std::size_t I = 0; I < Samples.size(); ++I) {
        FPeriod[I] = float(Samples[I]);
        Power += Samples[I] * Samples[I];
        FPeak = std::max(FPeak, std::abs(FPeriod[I]));
        // The last sample is compared with the first, since the stream steps across that seam on
        // each repeat.
        Steep = std::max(Steep, std::abs(Samples[I] - Samples[(I + 1) % Samples.size()]));
    }
    FRms = std::sqrt(Power / double(Samples.size()));
    FSteepest = float(std::min(2.0, Steep));
}

void TPeriodicStream::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        Out[2 * I] = Out[2 * I + 1] = FPeriod[FRead];
        // The position outlasts the call, so the next block goes on where this one ended.
        if (++FRead == FPeriod.size())
            FRead = 0;
    }
}
