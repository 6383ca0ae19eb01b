/*
 * Sums sines block by block with a bank of oscillators for each channel. Each oscillator's integer
 * phase carries over from block to block, while a rotation seeded from it makes the samples in
 * between. Read mixes into member buffers and advances the phases, so successive calls continue
 * the same signal however the frames are split.
 */
#include "TSineSum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TWaveTable.h"

namespace {

using std::numbers::pi;

// Dropping 11 bits leaves 53, which a double holds exactly, so the turn stays below 1 and never
// rounds up to it. A phase of 2^63 gives pi.
double Radians(std::uint64_t Phase) { return 2.0 * pi * double(Phase >> 11) * 0x1p-53; }

} // namespace

TSineSum::TSineSum(const std::vector<TSine>& Left, const std::vector<TSine>& Right, int Rate)
    : FRate(Rate), FLeft(Oscillators(Left, Rate)), FRight(Oscillators(Right, Rate)), FStereo(!Right.empty())
{
    double Steep = 0;
    for (const auto* Sines : {&Left, &Right}) {
        // The slopes are added as if all the sines were steepest at once, a bound for any phases.
        double Slope = 0;
        for (const TSine& S : *Sines)
            Slope += 2.0 * pi * S.Frequency / Rate * std::abs(S.Amplitude);
        Steep = std::max(Steep, Slope);
    }
    FPeak = float(std::min(1.0, std::max(Bound(Left), Bound(Right))));
    FSteepest = float(std::min(2.0, Steep));
}

// Powers add, not amplitudes: 0.6 and 0.8 give 0.18 + 0.32 = 0.5, an RMS of 0.707.
double TSineSum::Rms(const std::vector<TSine>& Sines)
{
    double Power = 0;
    for (const TSine& S : Sines)
        Power += S.Amplitude * S.Amplitude / 2;
    return std::sqrt(Power);
}

double TSineSum::Bound(const std::vector<TSine>& Sines)
{
    double Sum = 0;
    for (const TSine& S : Sines)
        Sum += std::abs(S.Amplitude);
    return Sum;
}

std::vector<TSineSum::TOscillator> TSineSum::Oscillators(const std::vector<TSine>& Sines, int Rate)
{
    std::vector<TOscillator> Result;
    Result.reserve(Sines.size());
    for (const TSine& S : Sines) {
        const std::uint64_t Increment = TWaveTable::Increment(S.Frequency, Rate);
        const double Turn = Radians(Increment);
        Result.push_back({0, Increment, S.Amplitude, S.Phase, std::cos(Turn), std::sin(Turn)});
    }
    return Result;
}

void TSineSum::Mix(std::vector<TOscillator>& Sines, double* Out, std::uint32_t Count)
{
    std::fill(Out, Out + Count, 0.0);
    for (TOscillator& S : Sines) {
        // Starting afresh from the integer phase keeps the rotation's rounding errors from
        // building up beyond one call.
        const double Start = Radians(S.Phase) + S.Offset;
        double C = S.Amplitude * std::cos(Start), Sn = S.Amplitude * std::sin(Start);
        for (std::uint32_t I = 0; I < Count; ++I) {
            Out[I] += Sn;
            // The sine's update below still needs the old cosine, so the new one waits in a
            // temporary.
            const double NextC = C * S.TurnCos - Sn * S.TurnSin;
            Sn = Sn * S.TurnCos + C * S.TurnSin;
            C = NextC;
        }
        // Overflow drops whole turns only, so the phase stays exact over any length.
        S.Phase += S.Increment * Count;
    }
}

void TSineSum::Read(float* Out, std::uint32_t Frames)
{
    while (Frames > 0) {
        const std::uint32_t Count = std::min(Frames, Block);
        Mix(FLeft, FMix[0], Count);
        if (FStereo)
            Mix(FRight, FMix[1], Count);
        // Without a right channel of its own, the left mix is written to both sides.
        const double* Right = FStereo ? FMix[1] : FMix[0];
        for (std::uint32_t I = 0; I < Count; ++I) {
            Out[2 * I] = float(FMix[0][I]);
            Out[2 * I + 1] = float(Right[I]);
        }
        Out += 2 * Count;
        Frames -= Count;
    }
}
