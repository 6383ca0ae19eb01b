#pragma once
// TSineSum: sines at exact frequencies, each with its own amplitude and starting phase, on
// both channels alike or on each its own: two-tone intermodulation signals, tones with
// added harmonics, amplitude modulation (a carrier and its two sidebands), multitones, and
// a right channel at its own frequency or phase.
//
// Each sine keeps a 64-bit phase, so its frequency is exact to 10^-14 Hz and never drifts;
// within a block of frames it is turned by a complex rotation started from that phase,
// which costs a few multiplications a frame and errs by under 10^-13.

#include <cstdint>
#include <vector>

#include "TSoundStream.h"

struct TSine {
    double Frequency; // Hz, below half the rate
    double Amplitude; // of full scale
    double Phase = 0; // radians at the first frame: the value is Amplitude sin(Phase)
};

class TSineSum final : public TSoundStream {
public:
    // Right empty: the right channel is the left one.
    TSineSum(const std::vector<TSine>& Left, const std::vector<TSine>& Right, int Rate);

    // The RMS of a channel's sum, its sines' frequencies apart, and the sum of its
    // amplitudes: a peak it never passes.
    static double Rms(const std::vector<TSine>& Sines);
    static double Bound(const std::vector<TSine>& Sines);

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return FPeak; }
    float Steepest() const override { return FSteepest; }

private:
    static constexpr std::uint32_t Block = 256;

    struct TOscillator {
        std::uint64_t Phase, Increment;
        double Amplitude, Offset;
        double TurnCos, TurnSin; // the rotation of one frame
    };
    static std::vector<TOscillator> Oscillators(const std::vector<TSine>& Sines, int Rate);
    static void Mix(std::vector<TOscillator>& Sines, double* Out, std::uint32_t Count);

    int FRate;
    std::vector<TOscillator> FLeft, FRight;
    bool FStereo;
    float FPeak = 0, FSteepest = 0;
    double FMix[2][Block] = {};
};
