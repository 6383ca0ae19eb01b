/*
 * Makes an endless tone block by block while it plays. The constructor turns the tone parts into
 * oscillators with a phase each and into noise generators, and Read mixes them into interleaved
 * stereo floats with the same signal on both sides. Phases and noise states move on with each
 * read, so successive reads join without a gap. The usual path rounds to the image's sample width,
 * while a stream from Exact skips the rounding and has no noise. Continue lets a new stream take
 * up the phases of the one it replaces, and so belongs before its first Read.
 */
#include "TToneStream.h"

#include <algorithm>
#include <cmath>

namespace {

// How far, in quarter periods, a shape's first partial leads a sine that starts with the
// period: the square and the sawtooth start low (a sine turned over), the triangle at its
// trough.
int FundamentalLead(TTGWave Wave)
{
    switch (Wave) {
    case tgSquare:
    case tgSawtooth: return 2;
    case tgTriangle: return 3;
    default: return 0;
    }
}

} // namespace

TToneStream::TToneStream(std::span<const TTonePart> Parts, const TImageFormat& Format)
    : FFormat(Format), FParts(Parts.begin(), Parts.end())
{
    const double FullScale = -Format.LowFactor;
    FTones = Oscillators(Parts, Format.Rate, FullScale);
    FPhases.assign(FTones.size(), 0);
    // Both sums are upper bounds, as if all parts peaked or rose at the same moment. Frequency /
    // Rate is the share of a period passed in one frame, 0.01 for 441 Hz at 44100, and turns a
    // slope per period into a step per frame.
    double Peak = 0, Steepest = 0;
    for (const TOscillator& Tone : FTones) {
        Peak += Tone.Scale / FullScale;
        Steepest += Tone.Scale / FullScale * Tone.Table->Steepest() * Tone.Frequency / Format.Rate;
    }
    // Each noise part draws as the image's does, the one after another from where the one
    // before would have ended the image.
    const std::int64_t ImageFrames = Format.FramesWritten();
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        const TTonePart& Part = Parts[I];
        // The periodic shapes, up to tgSawtooth, are already among the oscillators. The negated
        // comparison also turns away a frequency that is not a number.
        if (Part.Share <= 0 || !(Part.Frequency > 0) || Part.Wave <= tgSawtooth)
            continue;
        TNoise Noise;
        // With an image of 4410 frames the noise parts start at draws 0, 4410 and 8820.
        Noise.Skip(std::uint64_t(ImageFrames) * FNoise.size());
        FNoise.push_back({TNoiseDraw(Part.Share, Format), Noise, int(I)});
        Peak += Part.Share / 100.0;
        // Noise may swing from one extreme to the other between two frames: a share of 50 adds 0.5
        // to the peak but 1.0 to the step.
        Steepest += 2.0 * Part.Share / 100.0;
    }
    FPeak = float(std::min(Peak, 1.0));
    FSteepest = float(std::min(Steepest, 2.0));
}

std::unique_ptr<TToneStream> TToneStream::Exact(std::span<const TTonePart> Parts, int Rate)
{
    // A 16-bit format at Rate whose full scale the mix is then divided by.
    TImageFormat Format(tg16Bit, tgHiQ, false, 10);
    Format = Format.AtRate(Rate);
    std::vector<TTonePart> Periodic;
    // A noise part becomes a silent one instead of being dropped, so the parts behind it keep
    // their index, by which Continue pairs old and new.
    for (const TTonePart& Part : Parts)
        Periodic.push_back(Part.Wave <= tgSawtooth ? Part : TTonePart{0, 0, tgSine});
    auto Stream = std::make_unique<TToneStream>(Periodic, Format);
    Stream->FExact = true;
    return Stream;
}

double TToneStream::Rms() const
{
    const double FullScale = -FFormat.LowFactor;
    double Square = 0;
    // Powers are added, not levels, which holds for parts of differing frequency. Two sines at
    // half scale have 0.354 each, and together 0.5. Noise is not counted.
    for (const TOscillator& Tone : FTones)
        Square += std::pow(Tone.Scale / FullScale * Tone.Table->Rms(), 2);
    return std::sqrt(Square);
}

// The periodic mix of the next Count frames into FMix, in sample units.
void TToneStream::MixBlock(std::uint32_t Count)
{
    std::fill_n(FMix.begin(), Count, 0.0);
    for (std::size_t K = 0; K < FTones.size(); ++K) {
        const TOscillator& Tone = FTones[K];
        std::uint64_t Phase = FPhases[K];
        // A whole period is 2^64, so the overflow of Phase is the wanted return to the period's
        // start. Count must not exceed Block, the most that callers ask for at once.
        for (std::uint32_t I = 0; I < Count; ++I, Phase += Tone.Increment)
            FMix[I] += Tone.Scale * Tone.Table->At(Phase);
        FPhases[K] = Phase;
    }
}

void TToneStream::ReadExact(float* Out, std::uint32_t Frames)
{
    const double Scale = 1.0 / -FFormat.LowFactor;
    for (std::uint32_t First = 0; First < Frames; First += Block) {
        const std::uint32_t Count = std::min(Block, Frames - First);
        MixBlock(Count);
        for (std::uint32_t I = 0; I < Count; ++I)
            Out[2 * (First + I)] = Out[2 * (First + I) + 1] = float(FMix[I] * Scale);
    }
}

template <typename T>
void TToneStream::ReadAs(float* Out, std::uint32_t Frames)
{
    const double FullScale = -FFormat.LowFactor;
    for (std::uint32_t First = 0; First < Frames; First += Block) {
        const std::uint32_t Count = std::min(Block, Frames - First);
        MixBlock(Count);
        for (std::uint32_t I = 0; I < Count; ++I) {
            // The sum is cut back to T after each addition, so a value past the top wraps round,
            // and T being unsigned keeps that well defined. Each noise part draws exactly once a
            // frame.
            auto Sample = static_cast<T>(FFormat.Silence);
            for (TNoisePart& Noise : FNoise)
                Sample = static_cast<T>(Sample + Noise.Draw(Noise.Noise));
            Sample = static_cast<T>(Sample + RoundedSample(FMix[I], FullScale));
            // As a device reads the image's sample.
            const float V = sizeof(T) == 2 ? float(std::int16_t(Sample)) / 32768.0f : float(int(Sample) - 128) / 128.0f;
            Out[2 * (First + I)] = V;
            Out[2 * (First + I) + 1] = V;
        }
    }
}

void TToneStream::Read(float* Out, std::uint32_t Frames)
{
    if (FExact)
        ReadExact(Out, Frames);
    else if (FFormat.BytesPerSample == 2)
        ReadAs<std::uint16_t>(Out, Frames);
    else
        ReadAs<std::uint8_t>(Out, Frames);
}

// Offset counts frames from where Previous now stands and may be negative. True means that at most
// the frequencies differ; after false, phases may still have been taken over where parts matched.
bool TToneStream::Continue(const TSoundStream& Previous, std::int64_t Offset)
{
    const auto* Before = dynamic_cast<const TToneStream*>(&Previous);
    if (Before == nullptr || Before->FFormat.Rate != FFormat.Rate || Before->FExact != FExact)
        return false;
    // Oscillators and noise parts are counted too, since a part can be listed and yet make no
    // sound.
    bool Seamless = Before->FFormat.BytesPerSample == FFormat.BytesPerSample &&
                    Before->FParts.size() == FParts.size() && Before->FTones.size() == FTones.size() &&
                    Before->FNoise.size() == FNoise.size();
    for (std::size_t I = 0; Seamless && I < FParts.size(); ++I)
        Seamless = Before->FParts[I].Share == FParts[I].Share && Before->FParts[I].Wave == FParts[I].Wave;

    for (std::size_t K = 0; K < FTones.size(); ++K) {
        const auto Same = [&](const TOscillator& T) { return T.Part == FTones[K].Part; };
        const auto Found = std::find_if(Before->FTones.begin(), Before->FTones.end(), Same);
        if (Found == Before->FTones.end()) {
            // A part that did not sound before keeps its starting phase.
            Seamless = false;
            continue;
        }
        const std::size_t J = std::size_t(Found - Before->FTones.begin());
        // For a negative Offset the unsigned product wraps modulo 2^64, which steps the phase back
        // by the same number of frames.
        std::uint64_t Phase = Before->FPhases[J] + Found->Increment * std::uint64_t(Offset);
        // Another shape is laid over the old one's first partial.
        const int Quarters = (FundamentalLead(Found->Wave) - FundamentalLead(FTones[K].Wave)) & 3;
        // A quarter period is 2^62. From sine to triangle the leads give 0 - 3, which & 3 makes 1,
        // so the triangle starts a quarter further on and its first partial falls on the old sine.
        Phase += std::uint64_t(Quarters) << 62;
        FPhases[K] = Phase;
    }
    for (TNoisePart& Noise : FNoise)
        for (const TNoisePart& Old : Before->FNoise)
            if (Old.Part == Noise.Part) {
                // The old state replaces the constructor's start; a noise part without a
                // forerunner keeps that start.
                Noise.Noise = Old.Noise;
                Noise.Noise.Skip(std::uint64_t(Offset)); // its period divides 2^64: back as well
            }
    return Seamless;
}
