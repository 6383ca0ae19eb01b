#include "TColouredNoise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <thread>

#include <fftw3.h>

#include "TWaveTable.h"

namespace {

using std::numbers::pi;

std::uint64_t SplitMix(std::uint64_t& X)
{
    std::uint64_t Z = (X += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
}

// The ziggurat of Marsaglia and Tsang, as Doornik arranges it: 128 layers of equal area
// under the Gaussian's density. A draw falls inside its layer's rectangle, and is taken at
// the cost of one random word, all but 1 % of the time; the rest is decided by the density
// itself, and the tail beyond the last layer by Marsaglia's method, so that the values
// are exactly Gaussian.
struct TZiggurat {
    static constexpr int Layers = 128;
    static constexpr double Tail = 3.442619855899;      // where the bottom layer's rectangle ends
    static constexpr double Area = 9.91256303526217e-3; // of each layer
    std::array<double, Layers + 1> Edge{}; // each layer's right edge; the bottom one's as if it were a rectangle
    std::array<double, Layers> Inside{};   // the share of a layer under the one above

    TZiggurat()
    {
        double F = std::exp(-0.5 * Tail * Tail);
        Edge[0] = Area / F;
        Edge[1] = Tail;
        for (int I = 2; I < Layers; ++I) {
            Edge[std::size_t(I)] = std::sqrt(-2 * std::log(Area / Edge[std::size_t(I) - 1] + F));
            F = std::exp(-0.5 * Edge[std::size_t(I)] * Edge[std::size_t(I)]);
        }
        Edge[Layers] = 0;
        for (std::size_t I = 0; I < Layers; ++I)
            Inside[I] = Edge[I + 1] / Edge[I];
    }
};

const TZiggurat Ziggurat;

// Gaussian values from xoshiro256**: each word gives a layer (its lowest bits) and a place
// in it (its highest).
class TGaussian {
public:
    explicit TGaussian(std::uint64_t Seed)
    {
        for (std::uint64_t& Word : FState)
            Word = SplitMix(Seed);
    }

    void Fill(float* Out, std::size_t Count)
    {
        for (std::size_t I = 0; I < Count; ++I)
            Out[I] = float(Draw());
    }

private:
    double Draw()
    {
        for (;;) {
            const std::uint64_t Word = Next();
            const double U = 2 * Uniform(Word) - 1; // [-1, 1)
            const std::size_t Layer = Word & (TZiggurat::Layers - 1);
            if (std::abs(U) < Ziggurat.Inside[Layer])
                return U * Ziggurat.Edge[Layer];
            if (Layer == 0)
                return Beyond(U < 0);
            const double X = U * Ziggurat.Edge[Layer];
            const double Outer = std::exp(-0.5 * (Ziggurat.Edge[Layer] * Ziggurat.Edge[Layer] - X * X));
            const double Inner = std::exp(-0.5 * (Ziggurat.Edge[Layer + 1] * Ziggurat.Edge[Layer + 1] - X * X));
            if (Inner + Uniform(Next()) * (Outer - Inner) < 1.0)
                return X;
        }
    }

    // A value beyond the bottom layer's rectangle.
    double Beyond(bool Negative)
    {
        double X = 0, Y = 0;
        do {
            X = std::log(Uniform(Next()) + 0x1p-53) / TZiggurat::Tail; // log of (0, 1]
            Y = std::log(Uniform(Next()) + 0x1p-53);
        } while (-2 * Y < X * X);
        return Negative ? X - TZiggurat::Tail : TZiggurat::Tail - X;
    }

    static double Uniform(std::uint64_t Word) { return double(Word >> 11) * 0x1p-53; } // [0, 1)

    std::uint64_t Next()
    {
        const std::uint64_t Result = std::rotl(FState[1] * 5, 7) * 9;
        const std::uint64_t T = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= T;
        FState[3] = std::rotl(FState[3], 45);
        return Result;
    }

    std::uint64_t FState[4];
};

// The blocks' buffers of all threads together stay within this; at high rates, where a
// block is long, fewer threads share the work, but four at least (24 MiB at 192 kHz).
constexpr std::size_t WorkBudget = std::size_t(16) << 20;

// Where the response is whole (Low to High) and where it has fallen to nothing.
struct TEdges {
    double LowStop, Low, High, HighStop;
};

// The audible band: a raised-cosine edge below 20 Hz and above the top keeps the filter
// short without touching the band. A band asked for keeps its edges inside it, so that
// nothing lies outside; the edges are 2 % and 5 Hz wide, gentle enough that the filter's
// taper lets no more than -120 dB through (2 % alone, at 100 Hz: -94 dB).
TEdges EdgesOf(int Rate, double From, double To)
{
    if (From > 0 && To > From)
        return {From, std::min(From * 1.02 + 5, (From + To) / 2), std::max(To / 1.02 - 5, (From + To) / 2), To};
    const double High = TColouredNoise::HighEdge(Rate);
    return {16.0, TColouredNoise::LowEdge(), High, std::min(High * 1.05, 0.49 * Rate)};
}

// The amplitude the colour asks for at Hz.
double Response(TNoiseColour Colour, double Hz, const TEdges& E)
{
    const double Low = E.Low, LowStop = E.LowStop, High = E.High, HighStop = E.HighStop;
    if (Hz <= LowStop || Hz >= HighStop)
        return 0.0;
    double Edge = 1.0;
    if (Hz < Low)
        Edge = 0.5 - 0.5 * std::cos(pi * (Hz - LowStop) / (Low - LowStop));
    else if (Hz > High)
        Edge = 0.5 + 0.5 * std::cos(pi * (Hz - High) / (HighStop - High));
    switch (Colour) {
    case TNoiseColour::Pink: return Edge / std::sqrt(Hz);
    case TNoiseColour::Brown: return Edge / Hz;
    default: return Edge;
    }
}

} // namespace

double TColouredNoise::HighEdge(int Rate) { return std::min(20000.0, 0.45 * Rate); }

void TColouredNoise::TFreeWithFftw::operator()(void* P) const { fftwf_free(P); }

struct TColouredNoise::TDesign {
    TNoiseColour Colour = TNoiseColour::White;
    int Rate = 0;
    double From = 0, To = 0;
    std::shared_ptr<const std::vector<std::complex<float>>> Filter;
};

TColouredNoise::TColouredNoise(TNoiseColour Colour, int Rate, std::uint64_t Seed, double From, double To, int Threads)
    : FRate(Rate), FLength(std::bit_ceil(std::size_t(Rate))), FSeed(Seed)
{
    const std::size_t M = FLength, N = 2 * M;
    // With threads, one set of blocks is made while the other is read.
    const std::size_t Sets = Threads > 1 ? 2 : 1;
    // A thread's buffers: a block of each set, and the spectrum it filters.
    const std::size_t PerThread = Sets * N * sizeof(float) + (N / 2 + 1) * sizeof(std::complex<float>);
    const std::size_t Most = std::size_t(std::max(Threads, 1));
    FBatch = std::clamp<std::size_t>(WorkBudget / PerThread, std::min<std::size_t>(Most, 4), Most);
    FWork.resize(Sets * FBatch);
    for (TWork& Work : FWork)
        Work.Data.reset(static_cast<float*>(fftwf_malloc(N * sizeof(float))));
    FSpectra.resize(FBatch);
    for (auto& Spectrum : FSpectra)
        Spectrum.reset(static_cast<std::complex<float>*>(fftwf_malloc((N / 2 + 1) * sizeof(std::complex<float>))));
    float* const Data = FWork.front().Data.get();
    // In single precision, whose rounding lies 133 dB below the noise; out of place both
    // ways, as FFTW's inverse in place would take memory of its own each time.
    auto* const Spectrum = reinterpret_cast<fftwf_complex*>(FSpectra.front().get());
    {
        const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
        FForward = fftwf_plan_dft_r2c_1d(int(N), Data, Spectrum, FFTW_ESTIMATE);
        FBackward = fftwf_plan_dft_c2r_1d(int(N), Spectrum, Data, FFTW_ESTIMATE);
        // A file's noise is made twice, measured and then written: the filter designed for
        // the one serves the other.
        static TDesign Last;
        if (!(Last.Filter && Last.Colour == Colour && Last.Rate == Rate && Last.From == From && Last.To == To))
            Last = {Colour, Rate, From, To, Design(Colour, Rate, From, To)};
        FFilter = Last.Filter;
    }
    // Block 0 fills the filter's memory, so the noise is steady from its first sample.
    Filter(FIndex++, FWork.front(), 0);
    FTail.assign(Data + M, Data + N);
    if (Sets > 1) {
        FPool.reserve(FBatch);
        for (std::size_t Slot = 0; Slot < FBatch; ++Slot)
            FPool.emplace_back([this, Slot] { Serve(Slot); });
        Start(FReading, FIndex);
    }
    NextBatch();
}

// The filter: its response sampled every Rate / FLength hertz (under 1 Hz), made
// zero-phase, centred in FLength taps, and its far ends tapered away; then its spectrum on
// the grid of a padded block. Both through this noise's own transforms: the response on
// every other bin of a block's spectrum gives its taps twice over.
std::shared_ptr<const std::vector<std::complex<float>>> TColouredNoise::Design(TNoiseColour Colour, int Rate,
                                                                               double From, double To) const
{
    const std::size_t M = FLength, N = 2 * M;
    float* const Data = FWork.front().Data.get();
    std::complex<float>* const Bins = FSpectra.front().get();
    std::fill(Bins, Bins + N / 2 + 1, 0.0f);
    const TEdges Edges = EdgesOf(Rate, From, To);
    for (std::size_t K = 0; K <= M / 2; ++K)
        Bins[2 * K] = float(Response(Colour, double(K) * Rate / double(M), Edges));
    fftwf_execute(static_cast<fftwf_plan>(FBackward));
    const std::vector<float> Taps(Data, Data + M);
    std::vector<double> Windowed(M);
    double Energy = 0;
    for (std::size_t I = 0; I < M; ++I) {
        // Tukey window: flat over the middle half, where the response lives.
        const double X = double(I) / double(M);
        const double W = X < 0.25   ? 0.5 - 0.5 * std::cos(4 * pi * X)
                         : X > 0.75 ? 0.5 - 0.5 * std::cos(4 * pi * (1 - X))
                                    : 1.0;
        Windowed[I] = double(Taps[(I + M / 2) % M]) * W;
        Energy += Windowed[I] * Windowed[I];
    }
    // RMS 1 for white input of RMS 1; the inverse transform's factor N is taken out here too.
    const double Scale = 1.0 / std::sqrt(Energy) / double(N);
    for (std::size_t I = 0; I < M; ++I)
        Data[I] = float(Windowed[I] * Scale);
    std::fill(Data + M, Data + N, 0.0f);
    fftwf_execute(static_cast<fftwf_plan>(FForward));
    return std::make_shared<const std::vector<std::complex<float>>>(Bins, Bins + N / 2 + 1);
}

TColouredNoise::~TColouredNoise()
{
    if (!FPool.empty()) {
        Finish();
        {
            const std::lock_guard<std::mutex> Hold(FMutex);
            FQuit = true;
        }
        FWake.notify_all();
        FPool.clear(); // joined
    }
    const std::lock_guard<std::mutex> Hold(TWaveTable::PlannerLock());
    fftwf_destroy_plan(static_cast<fftwf_plan>(FForward));
    fftwf_destroy_plan(static_cast<fftwf_plan>(FBackward));
}

// Block Index of the noise through the filter, by the spectrum of thread Slot: its own
// samples, then its tail.
void TColouredNoise::Filter(std::uint64_t Index, TWork& Work, std::size_t Slot) const
{
    const std::size_t M = FLength;
    float* const Data = Work.Data.get();
    auto* const Spectrum = reinterpret_cast<fftwf_complex*>(FSpectra[Slot].get());
    TGaussian(FSeed + 0x9E3779B97F4A7C15ull * Index).Fill(Data, M);
    std::fill(Data + M, Data + 2 * M, 0.0f);
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(FForward), Data, Spectrum);
    // Written out, the product of two complex numbers vectorises; it has no infinities to
    // care for here.
    float* const Bins = reinterpret_cast<float*>(FSpectra[Slot].get());
    const float* const Filter = reinterpret_cast<const float*>(FFilter->data());
    for (std::size_t K = 0; K < 2 * FFilter->size(); K += 2) {
        const float Re = Bins[K], Im = Bins[K + 1];
        Bins[K] = Re * Filter[K] - Im * Filter[K + 1];
        Bins[K + 1] = Re * Filter[K + 1] + Im * Filter[K];
    }
    fftwf_execute_dft_c2r(static_cast<fftwf_plan>(FBackward), Spectrum, Data);
}

// The batch of blocks from First into Set, one a thread of the pool, or made here when
// there is none.
void TColouredNoise::Start(std::size_t Set, std::uint64_t First)
{
    if (FPool.empty()) {
        Filter(First, FWork[Set * FBatch], 0);
        return;
    }
    {
        const std::lock_guard<std::mutex> Hold(FMutex);
        FSet = Set;
        FFirst = First;
        FPending = FBatch;
        ++FRound;
    }
    FWake.notify_all();
}

void TColouredNoise::Finish()
{
    if (FPool.empty())
        return; // the sound output's thread takes no lock
    std::unique_lock<std::mutex> Hold(FMutex);
    FDone.wait(Hold, [this] { return FPending == 0; });
}

// One thread of the pool: block Slot of every batch.
void TColouredNoise::Serve(std::size_t Slot)
{
    std::uint64_t Served = 0;
    for (;;) {
        std::unique_lock<std::mutex> Hold(FMutex);
        FWake.wait(Hold, [&] { return FQuit || FRound != Served; });
        if (FQuit)
            return;
        Served = FRound;
        const std::size_t Set = FSet;
        const std::uint64_t First = FFirst;
        Hold.unlock();
        Filter(First + Slot, FWork[Set * FBatch + Slot], Slot);
        Hold.lock();
        if (--FPending == 0)
            FDone.notify_one();
    }
}

// The next batch, made ahead while the last one was read when there are threads; each of
// its blocks then takes in what the block before it left.
void TColouredNoise::NextBatch()
{
    const std::size_t Sets = FWork.size() / FBatch;
    if (FPool.empty())
        Start(FReading, FIndex);
    Finish();
    FIndex += FBatch;
    TWork* const Work = FWork.data() + FReading * FBatch;
    const std::size_t M = FLength;
    for (std::size_t B = 0; B < FBatch; ++B) {
        float* const Head = Work[B].Data.get();
        const float* const Before = B == 0 ? FTail.data() : Work[B - 1].Data.get() + M;
        for (std::size_t I = 0; I < M; ++I)
            Head[I] += Before[I];
    }
    const float* const Last = Work[FBatch - 1].Data.get() + M;
    std::copy(Last, Last + M, FTail.begin());
    if (Sets > 1)
        Start(1 - FReading, FIndex);
    FBlock = 0;
    FRead = 0;
}

std::span<const float> TColouredNoise::Take(std::size_t Most)
{
    if (FRead == FLength) {
        FRead = 0;
        if (++FBlock == FBatch) {
            FReading = (FReading + 1) % (FWork.size() / FBatch);
            NextBatch();
        }
    }
    const float* const Block = FWork[FReading * FBatch + FBlock].Data.get() + FRead;
    const std::size_t Count = std::min(Most, FLength - FRead);
    FRead += Count;
    return {Block, Count};
}

std::span<const float> TColouredNoise::Next() { return Take(FLength); }

void TColouredNoise::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames;)
        for (const float V : Take(Frames - I)) {
            Out[2 * I] = Out[2 * I + 1] = V;
            ++I;
        }
}
