/*
 * One frame counter wrapping at 192, a multiple of 4, drives both tone and square wave, so they
 * stay in step across reads.
 */
#include "TJTestStream.h"

#include <cmath>

// Rounds to whole steps: for Lsb 0.25, 0.708 / 0.25 = 2.83 becomes 3, giving 0.75.
double TJTestStream::Tone(double Lsb) { return std::round(std::pow(10.0, -3.0 / 20) / Lsb) * Lsb; }

TJTestStream::TJTestStream(int Rate, double Lsb) : FRate(Rate), FLsb(Lsb), FTone(Tone(Lsb)) {}

double TJTestStream::Rms(double Lsb)
{
    // The tone's half and the square's, which the tone's zeros and signs leave apart.
    const double A = Tone(Lsb);
    return std::sqrt(A * A / 2 + Lsb * Lsb / 2);
}

void TJTestStream::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t I = 0; I < Frames; ++I) {
        const std::uint32_t Quarter = FFrame % 4;
        const double Tone = Quarter == 1 ? FTone : Quarter == 3 ? -FTone : 0.0;
        Out[2 * I] = Out[2 * I + 1] = float(Tone + (FFrame < 96 ? FLsb : 0.0));
        FFrame = (FFrame + 1) % 192;
    }
}
