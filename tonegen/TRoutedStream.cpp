/*
 * Pulls frames from the source it owns and scales them in place in the caller's buffer, route and
 * gain folded into one factor a channel.
 */
#include "TRoutedStream.h"

#include <algorithm>
#include <cmath>

TRoutedStream::TRoutedStream(std::unique_ptr<TSoundStream> Source, double Gain, TChannelRoute Route, bool Stereo)
    : FSource(std::move(Source)), FLeft(GainsOf(Route).Left * float(Gain)), FRight(GainsOf(Route).Right * float(Gain)),
      FStereo(Stereo)
{
}

void TRoutedStream::Read(float* Out, std::uint32_t Frames)
{
    FSource->Read(Out, Frames);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        // Unless stereo, this sample feeds both channels: 0.5 with factors 1 and -1 gives 0.5 and
        // -0.5.
        const float V = Out[2 * I];
        Out[2 * I + 1] = (FStereo ? Out[2 * I + 1] : V) * FRight;
        Out[2 * I] = V * FLeft;
    }
}

float TRoutedStream::Peak() const
{
    // An inverted channel's factor is negative, hence the magnitudes.
    return std::min(1.0f, FSource->Peak() * std::max(std::abs(FLeft), std::abs(FRight)));
}

float TRoutedStream::Steepest() const
{
    return std::min(2.0f, FSource->Steepest() * std::max(std::abs(FLeft), std::abs(FRight)));
}
