#pragma once
// TColouredNoise: endless Gaussian noise of one colour, flat in its colour from 20 Hz to
// 20 kHz (to 45 % of the rate below 44100 Hz), or in a band of one's own, and nothing
// outside, of RMS 1.
//
// White has the same power in every hertz, pink in every octave (-3 dB per octave of
// spectral density), brown falls by 6 dB per octave. The noise is Gaussian: pink and brown
// are white noise through a filter, which makes any source Gaussian, so all three share
// one amplitude statistics, that of the noise the world makes. The filter is a long FIR
// designed on a grid of under a hertz and applied by FFT, block by block (overlap-add), so
// its slope is exact and its memory bounded. A seed gives the same noise every time.
//
// Each block's white noise is drawn from the seed and the block's number alone, so blocks
// can be made on several threads at once (for a file) and still give the same samples as
// one thread making them in turn (for the sound output, whose thread must not wait).

#include <complex>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "TSoundStream.h"

enum class TNoiseColour : std::uint8_t { White, Pink, Brown };

class TColouredNoise final : public TSoundStream {
public:
    // From and To, when given (From > 0), narrow the noise to that band and nothing outside.
    // Threads above 1 make that many blocks at a time, each on its own thread; only for
    // readers that may wait for them, never the sound output.
    TColouredNoise(TNoiseColour Colour, int Rate, std::uint64_t Seed, double From = 0, double To = 0, int Threads = 1);
    ~TColouredNoise() override;
    TColouredNoise(const TColouredNoise&) = delete;
    TColouredNoise& operator=(const TColouredNoise&) = delete;

    // The band the noise fills, in hertz.
    static double LowEdge() { return 20.0; }
    static double HighEdge(int Rate);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    // The next samples of the one channel, as many as are ready (at least one): the same
    // samples Read gives, without copying them to two channels.
    std::span<const float> Next();
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    // Gaussian noise has no highest value; these hold for all but one sample in millions.
    float Peak() const override { return 5.0f; }
    float Steepest() const override { return 10.0f; }

private:
    struct TFreeWithFftw {
        void operator()(void* P) const;
    };
    // A block: its white noise padded to twice the filter's length, then filtered (its
    // samples, then what it leaves for the next block).
    struct TWork {
        std::unique_ptr<float[], TFreeWithFftw> Data;
    };
    struct TDesign;
    std::shared_ptr<const std::vector<std::complex<float>>> Design(TNoiseColour Colour, int Rate, double From,
                                                                   double To) const;
    void Filter(std::uint64_t Index, TWork& Work, std::size_t Slot) const;
    void Start(std::size_t Set, std::uint64_t First);
    void Finish(); // waits for the batch started
    void Serve(std::size_t Slot);
    void NextBatch();
    // Up to Most samples of the block being read, making the next blocks first if it is done.
    std::span<const float> Take(std::size_t Most);

    int FRate;
    std::size_t FLength; // samples a block, and taps of the filter
    std::uint64_t FSeed;
    std::uint64_t FIndex = 0;                                        // the next block to make
    std::shared_ptr<const std::vector<std::complex<float>>> FFilter; // the filter's spectrum, scaled for the inverse
    std::vector<TWork> FWork;                                        // one a thread, in one set or two
    std::vector<std::unique_ptr<std::complex<float>[], TFreeWithFftw>> FSpectra; // one a thread
    std::size_t FBatch = 1;                                                      // blocks a set
    std::size_t FReading = 0;                                                    // the set being read
    // The threads, and what they are asked to make: batch FRound, into set FSet from block
    // FFirst, of which FPending are still being made.
    std::vector<std::jthread> FPool;
    std::mutex FMutex;
    std::condition_variable FWake, FDone;
    std::uint64_t FRound = 0, FFirst = 0;
    std::size_t FSet = 0, FPending = 0;
    bool FQuit = false;
    std::vector<float> FTail;          // what the last block leaves for the next
    std::size_t FBlock = 0, FRead = 0; // the work being read, and where in its block
    void* FForward = nullptr;          // fftwf_plan
    void* FBackward = nullptr;
};
