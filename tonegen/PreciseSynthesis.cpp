#include "PreciseSynthesis.h"

#include <algorithm>
#include <array>

std::vector<TOscillator> Oscillators(std::span<const TTonePart> Parts, std::int32_t Rate, double FullScale)
{
    std::vector<TOscillator> Made;
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        const TTonePart& Part = Parts[I];
        if (Part.Share <= 0 || Part.Wave > tgSawtooth)
            continue;
        const std::int64_t Partials = TWaveTable::PartialsBelowHalf(Part.Wave, Part.Frequency, Rate);
        if (Partials < 1)
            continue;
        Made.push_back({TWaveTable::Get(Part.Wave, Partials), TWaveTable::Increment(Part.Frequency, Rate),
                        FullScale * Part.Share / 100.0, Part.Frequency, Part.Wave, int(I)});
    }
    return Made;
}

namespace {

constexpr std::int64_t Block = 1024;

// Where an oscillator of a looped image is at frame N: N increments on, except that over
// the last quarter of the whole frames its phase glides (a smoothstep, so its frequency
// leaves and rejoins its own without a jump) by the part of a period that the whole frames
// leave over, to stand at 0 at frame Whole; from there it starts again.
struct TLoopPhase {
    std::int64_t Whole;
    std::int64_t GlideFrom;
    double Glide;   // frames of the glide
    double Missing; // periods (in 2^-64) to add by its end, -1/2 .. 1/2 of one

    TLoopPhase(std::uint64_t Increment, std::int64_t WholeFrames)
        : Whole(WholeFrames), GlideFrom(WholeFrames - std::max<std::int64_t>(WholeFrames / 4, 1)),
          Glide(double(WholeFrames - GlideFrom)),
          Missing(double(-static_cast<std::int64_t>(Increment * std::uint64_t(WholeFrames))))
    {
    }

    std::uint64_t At(std::uint64_t Increment, std::int64_t N) const
    {
        if (N >= Whole)
            return Increment * std::uint64_t(N - Whole);
        std::uint64_t Phase = Increment * std::uint64_t(N);
        if (N > GlideFrom) {
            const double X = double(N - GlideFrom) / Glide;
            Phase += static_cast<std::uint64_t>(static_cast<std::int64_t>(Missing * X * X * (3.0 - 2.0 * X)));
        }
        return Phase;
    }
};

// Adds the periodic mix to every channel of the Frames frames at Samples (T: a 16-bit
// sample held as std::uint16_t, or an 8-bit one); see MixTonesPrecisely.
template <typename T>
void AddPeriodic(T* Samples, int Channels, std::int64_t Frames, std::int64_t WholeFrames, bool Looped,
                 const std::vector<TOscillator>& Tones, double FullScale)
{
    std::vector<TLoopPhase> Loops;
    if (Looped)
        for (const TOscillator& Tone : Tones)
            Loops.emplace_back(Tone.Increment, WholeFrames);

    std::array<double, Block> Mix;
    for (std::int64_t First = 0; First < Frames; First += Block) {
        const std::int64_t Count = std::min(Block, Frames - First);
        Mix.fill(0.0);
        for (std::size_t K = 0; K < Tones.size(); ++K) {
            const TOscillator& Tone = Tones[K];
            if (Looped) {
                for (std::int64_t I = 0; I < Count; ++I)
                    Mix[std::size_t(I)] += Tone.Scale * Tone.Table->At(Loops[K].At(Tone.Increment, First + I));
            } else {
                std::uint64_t Phase = Tone.Increment * std::uint64_t(First);
                for (std::int64_t I = 0; I < Count; ++I, Phase += Tone.Increment)
                    Mix[std::size_t(I)] += Tone.Scale * Tone.Table->At(Phase);
            }
        }
        T* Out = Samples + First * Channels;
        for (std::int64_t I = 0; I < Count; ++I) {
            const auto V = static_cast<T>(RoundedSample(Mix[std::size_t(I)], FullScale));
            for (int C = 0; C < Channels; ++C, ++Out)
                *Out = static_cast<T>(*Out + V);
        }
    }
}

} // namespace

void MixTonesPrecisely(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts, bool Looped)
{
    // The noise as the default mode mixes it, the periodic parts then added onto it.
    std::vector<TTonePart> Noise(Parts.begin(), Parts.end());
    for (TTonePart& Part : Noise)
        if (Part.Wave <= tgSawtooth)
            Part.Share = 0;
    MixTones(Samples, Format, Noise);

    const double FullScale = -Format.LowFactor;
    const std::vector<TOscillator> Tones = Oscillators(Parts, Format.Rate, FullScale);
    if (Tones.empty())
        return;
    const std::int64_t Frames = Format.FramesWritten();
    const std::int64_t WholeFrames = Format.DataSize / Format.BytesPerFrame();
    if (Format.BytesPerSample == 2)
        AddPeriodic(reinterpret_cast<std::uint16_t*>(Samples), Format.Channels, Frames, WholeFrames, Looped, Tones,
                    FullScale);
    else
        AddPeriodic(Samples, Format.Channels, Frames, WholeFrames, Looped, Tones, FullScale);
}
