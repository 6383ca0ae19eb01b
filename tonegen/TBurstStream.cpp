/*
 * Computes a tone burst from one formula, Value, which gives the windowed sine at a position
 * counted in cycles. Read turns each frame into such a position, by a wrapping phase when the
 * burst repeats or a frame count when it sounds once, and writes the value to both channels. Peak
 * and Energy sample the same formula numerically.
 */
#include "TBurstStream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TWaveTable.h"

namespace {
using std::numbers::pi;
}

// The steepest step is a full-scale sine's, 2 pi f / Rate a frame (0.131 for 1000 Hz at 48000),
// capped at 2, the way from -1 to 1.
TBurstStream::TBurstStream(double Frequency, double Cycles, std::optional<double> Period, TBurstWindow Window, int Rate)
    : FRate(Rate), FFrequency(Frequency), FCycles(Cycles), FPeriod(Period), FWindow(Window),
      FPeak(float(Peak(Cycles, Window))), FSteepest(float(std::min(2.0, 2.0 * pi * Frequency / Rate)))
{
    if (FPeriod)
        FIncrement = TWaveTable::Increment(Frequency / *FPeriod, Rate);
}

double TBurstStream::Value(double Cycles, double Length, TBurstWindow Window)
{
    // Negated, so that a NaN position gives 0 too.
    if (!(Cycles >= 0 && Cycles < Length))
        return 0;
    const double Sine = std::sin(2.0 * pi * (Cycles - std::floor(Cycles)));
    return Window == TBurstWindow::Hann ? Sine * (0.5 - 0.5 * std::cos(2.0 * pi * Cycles / Length)) : Sine;
}

double TBurstStream::Energy(double Length, TBurstWindow Window)
{
    // Simpson's rule, fine enough for the window's and the sine's curvature alike.
    const int Steps = 2 * int(std::ceil(Length * 4096));
    const double H = Length / Steps;
    double Sum = 0;
    for (int I = 0; I <= Steps; ++I) {
        // The tiny excess keeps the last node, at Length itself, inside Value's half-open range.
        const double V = Value(I * H, Length + 1e-12, Window);
        Sum += (I == 0 || I == Steps ? 1 : I % 2 ? 4 : 2) * V * V;
    }
    return Sum * H / 3;
}

double TBurstStream::Peak(double Length, TBurstWindow Window)
{
    // A coarse pass finds the highest crest, a fine one its top.
    auto Highest = [&](double From, double To, int Steps, double& At) {
        double Peak = 0;
        for (int I = 0; I <= Steps; ++I) {
            const double X = From + (To - From) * I / Steps;
            if (const double V = std::abs(Value(X, Length, Window)); V > Peak) {
                Peak = V;
                At = X;
            }
        }
        return Peak;
    };
    const int Steps = int(std::ceil(Length * 1024));
    double At = 0;
    Highest(0, Length, Steps, At);
    const double Step = Length / Steps;
    return Highest(std::max(0.0, At - Step), std::min(Length, At + Step), 65536, At);
}

void TBurstStream::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        double Cycles;
        if (FPeriod) {
            // The top 53 bits fit a double exactly, so the share stays below 1; unsigned overflow
            // then begins the next period.
            Cycles = *FPeriod * (double(FPhase >> 11) * 0x1p-53);
            FPhase += FIncrement;
        } else {
            Cycles = double(FFrame++) * FFrequency / FRate;
        }
        Out[2 * I] = Out[2 * I + 1] = float(Value(Cycles, FCycles, FWindow));
    }
}
