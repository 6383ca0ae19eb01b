#include "TWaveTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <deque>
#include <mutex>
#include <numbers>
#include <utility>

#include <fftw3.h>

namespace {

using std::numbers::pi;

// A waveform's partials as the Fourier series of the default synthesis's shapes.
struct TSeries {
    bool OddOnly;
    bool Cosine; // cos terms (triangle), else sin terms
    int Power;   // partial k weighs 1 / k^Power
    double Sign; // -1: the shape starts low

    double Weight(std::int64_t K) const { return 1.0 / (Power == 2 ? double(K * K) : double(K)); }
};

TSeries SeriesOf(TTGWave Wave)
{
    switch (Wave) {
    case tgSquare: return {true, false, 1, -1.0};
    case tgTriangle: return {true, true, 2, -1.0};
    case tgSawtooth: return {false, false, 1, -1.0};
    default: return {false, false, 1, 1.0}; // sine: the first partial alone
    }
}

// The highest value of the partial sum up to partial K (without its sign), at its first
// maximum: the triangle's at phase 0, the square's (N odd partials) at pi / 2N, the
// sawtooth's at pi / (K + 1), the sine's at pi / 2.
double PeakOf(TTGWave Wave, std::int64_t K)
{
    const TSeries S = SeriesOf(Wave);
    const std::int64_t OddPartials = (K + 1) / 2;
    const double Phase = Wave == tgTriangle   ? 0.0
                         : Wave == tgSquare   ? pi / double(2 * OddPartials)
                         : Wave == tgSawtooth ? pi / double(K + 1)
                                              : pi / 2.0;
    double Sum = 0.0;
    for (std::int64_t Partial = K; Partial >= 1; --Partial) // smallest terms first
        if (!S.OddOnly || Partial % 2 != 0)
            Sum +=
                S.Weight(Partial) * (S.Cosine ? std::cos(double(Partial) * Phase) : std::sin(double(Partial) * Phase));
    return Sum;
}

} // namespace

// The tables are made under the planner's lock, which also guards their cache.
std::mutex& TWaveTable::PlannerLock()
{
    static std::mutex Lock;
    return Lock;
}

std::int64_t TWaveTable::PartialsBelowHalf(TTGWave Wave, double Frequency, std::int32_t Rate)
{
    if (!(Frequency > 0) || Wave > tgSawtooth)
        return 0;
    // The largest K with K x Frequency < Rate / 2.
    auto K = static_cast<std::int64_t>(std::ceil(double(Rate) / (2.0 * Frequency))) - 1;
    while (K > 0 && double(K) * Frequency >= Rate / 2.0)
        --K;
    while (double(K + 1) * Frequency < Rate / 2.0)
        ++K;
    return Wave == tgSine ? std::min<std::int64_t>(K, 1) : K;
}

std::uint64_t TWaveTable::Increment(double Frequency, std::int32_t Rate)
{
    // A period is 2^64; long double holds the quotient to 64 bits. Below half the rate,
    // the only frequencies played, the product fits a signed word.
    const long double Cycles = std::fmod(static_cast<long double>(Frequency) / static_cast<long double>(Rate), 0.5L);
    return static_cast<std::uint64_t>(std::llroundl(Cycles * 0x1p64L));
}

TWaveTable::TWaveTable(TTGWave Wave, std::int64_t Partials)
{
    const std::int64_t Points = std::max<std::int64_t>(4096, std::int64_t(std::bit_ceil(std::uint64_t(32 * Partials))));
    FBits = std::countr_zero(std::uint64_t(Points));
    FShift = 64 - FBits;

    // The spectrum of one period: a term X[k] = c / 2 gives c cos, X[k] = -i c / 2 gives
    // c sin, of 2 pi k n / Points; its slope per point multiplies X[k] by i 2 pi k / Points.
    const TSeries S = SeriesOf(Wave);
    const double Scale = S.Sign / PeakOf(Wave, Partials) / 2.0;
    const std::size_t Bins = std::size_t(Points / 2 + 1);
    std::vector<std::complex<double>> Values(Bins), Slopes(Bins);
    for (std::int64_t K = 1; K <= Partials; K += S.OddOnly ? 2 : 1) {
        const double C = Scale * S.Weight(K);
        const std::complex<double> X = S.Cosine ? std::complex<double>(C, 0.0) : std::complex<double>(0.0, -C);
        Values[std::size_t(K)] = X;
        Slopes[std::size_t(K)] = X * std::complex<double>(0.0, 2.0 * pi * double(K) / double(Points));
    }
    std::vector<double> Value(static_cast<std::size_t>(Points)), Slope(static_cast<std::size_t>(Points));
    fftw_plan Plan =
        fftw_plan_dft_c2r_1d(int(Points), reinterpret_cast<fftw_complex*>(Values.data()), Value.data(), FFTW_ESTIMATE);
    fftw_execute(Plan);
    fftw_execute_dft_c2r(Plan, reinterpret_cast<fftw_complex*>(Slopes.data()), Slope.data());
    fftw_destroy_plan(Plan);

    FPoints.resize(std::size_t(Points) + 1);
    double Square = 0;
    for (std::size_t I = 0; I <= std::size_t(Points); ++I) {
        const std::size_t J = I % std::size_t(Points);
        FPoints[I] = {Value[J], Slope[J]};
        FSteepest = std::max(FSteepest, std::abs(Slope[J]) * double(Points));
        if (I < std::size_t(Points))
            Square += Value[J] * Value[J];
    }
    FRms = std::sqrt(Square / double(Points));
}

std::shared_ptr<const TWaveTable> TWaveTable::Get(TTGWave Wave, std::int64_t Partials)
{
    // The tables asked for last, newest at the back: a knob turned back and forth finds
    // its tables again, while the memory they take stays bounded.
    struct TEntry {
        TTGWave Wave;
        std::int64_t Partials;
        std::shared_ptr<const TWaveTable> Table;
    };
    static std::deque<TEntry> Recent;
    constexpr std::size_t Kept = 16;

    const std::lock_guard<std::mutex> Hold(PlannerLock());
    const auto Found = std::find_if(Recent.begin(), Recent.end(),
                                    [&](const TEntry& E) { return E.Wave == Wave && E.Partials == Partials; });
    if (Found != Recent.end()) {
        TEntry Entry = std::move(*Found);
        Recent.erase(Found);
        return Recent.emplace_back(std::move(Entry)).Table;
    }
    if (Recent.size() == Kept)
        Recent.pop_front();
    return Recent.emplace_back(TEntry{Wave, Partials, std::make_shared<const TWaveTable>(Wave, Partials)}).Table;
}
