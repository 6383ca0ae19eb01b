#include "PreciseSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "TInverseFft.h"

namespace {

using std::numbers::pi;

// The transforms for the sample rates met so far and the spectrum's memory, kept for the
// next image of the same thread: fresh pages cost more than the transform itself.
struct TWorkspace {
    std::vector<TInverseFft> Transforms;
    TInverseFft::TSpectrum Spectrum;

    TInverseFft& For(std::int32_t Rate)
    {
        for (TInverseFft& T : Transforms)
            if (T.BaseLength() == Rate)
                return T;
        return Transforms.emplace_back(Rate);
    }
};

TWorkspace& Workspace()
{
    thread_local TWorkspace W;
    return W;
}

// One period rounded, in the sample type, so that adding it is a plain vector loop.
template <typename T>
std::vector<T>& RoundedPeriod()
{
    thread_local std::vector<T> Period;
    return Period;
}

// A waveform's partials, as the Fourier series of the default mode's shapes: the square
// starts with its low half, the triangle at its negative peak, the sawtooth rises from
// its negative peak.
struct TSeries {
    bool OddOnly;
    bool Cosine;      // cos terms (triangle), else sin terms
    int Power;        // partial k weighs 1 / k^Power
    double Sign;      // -1: the shape starts low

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

// The highest partial number below half the rate.
std::int64_t HighestPartial(TTGWave Wave, std::int64_t Frequency, std::int32_t Rate)
{
    const std::int64_t K = (std::int64_t(Rate) - 1) / (2 * Frequency); // K x f < rate / 2
    return Wave == tgSine ? std::min<std::int64_t>(K, 1) : K;
}

// The highest value of the partial sum up to partial K (without its sign), at its first
// maximum: the triangle's at phase 0, the square's (N odd partials) at pi / 2N, the
// sawtooth's at pi / (K + 1), the sine's at pi / 2.
double PeakOf(TTGWave Wave, std::int64_t K)
{
    const TSeries S = SeriesOf(Wave);
    const double Phase = Wave == tgTriangle ? 0.0
                         : Wave == tgSquare ? pi / double(2 * ((K + 1) / 2))
                         : Wave == tgSawtooth ? pi / double(K + 1)
                                              : pi / 2.0;
    double Sum = 0.0;
    for (std::int64_t Partial = K; Partial >= 1; --Partial) // smallest terms first
        if (!S.OddOnly || Partial % 2 != 0)
            Sum += S.Weight(Partial) * (S.Cosine ? std::cos(double(Partial) * Phase) : std::sin(double(Partial) * Phase));
    return Sum;
}

bool Sounds(const TTonePart& Tone, std::int32_t Rate)
{
    return Tone.Share > 0 && Tone.Frequency > 0 && Tone.Wave <= tgSawtooth &&
           HighestPartial(Tone.Wave, Tone.Frequency, Rate) >= 1;
}

// One period of the mix of the periodic components (sine, square, triangle, sawtooth),
// in sample units, a component of share 100 peaking at FullScale; empty when none sounds.
// It lies in the thread's workspace until the next call.
std::span<const double> PeriodOfMix(std::span<const TTonePart> Tones, std::int32_t Rate, double FullScale)
{
    // Every sounding frequency is a multiple of Step Hz, so the mix repeats every
    // Rate / Step frames and each frequency lies on a bin of that length's spectrum.
    std::int64_t Step = Rate;
    for (const TTonePart& Tone : Tones)
        if (Sounds(Tone, Rate))
            Step = std::gcd(Step, Tone.Frequency);
    if (Step == Rate)
        return {};
    const auto Length = static_cast<std::int32_t>(Rate / Step);

    TInverseFft::TSpectrum& Spectrum = Workspace().Spectrum;
    Spectrum.assign(std::size_t(Length / 2 + 1), 0.0);
    for (const TTonePart& Tone : Tones) {
        if (!Sounds(Tone, Rate))
            continue;
        const TSeries S = SeriesOf(Tone.Wave);
        const std::int64_t K = HighestPartial(Tone.Wave, Tone.Frequency, Rate);
        const double Scale = S.Sign * FullScale * Tone.Share / 100.0 / PeakOf(Tone.Wave, K) / 2.0;
        const std::int64_t Bin = Tone.Frequency / Step;
        for (std::int64_t Partial = 1; Partial <= K; Partial += S.OddOnly ? 2 : 1) {
            const double C = Scale * S.Weight(Partial); // c cos is c / 2, c sin is -i c / 2
            Spectrum[std::size_t(Partial * Bin)] += S.Cosine ? std::complex<double>(C, 0.0) : std::complex<double>(0.0, -C);
        }
    }
    return Workspace().For(Rate).ToSignal(Spectrum, Length);
}

// Frames over which the tail of an image blends into the signal before its start: at
// least 5 ms and two periods of the lowest tone, so that the blend is hardly steeper than
// the tone itself.
std::int64_t CrossfadeFrames(std::span<const TTonePart> Tones, std::int32_t Rate, std::int64_t WholeFrames)
{
    std::int64_t Frames = Rate / 200;
    for (const TTonePart& Tone : Tones)
        if (Sounds(Tone, Rate))
            Frames = std::max(Frames, (2 * Rate + Tone.Frequency - 1) / Tone.Frequency);
    return std::min(Frames, WholeFrames);
}

// Adds the mix of the periodic parts to every channel of the Frames frames at Samples
// (T: a 16-bit sample held as std::uint16_t, or an 8-bit one); see MixTonesPrecisely.
template <typename T>
void AddPeriodic(T* Samples, int Channels, std::int64_t Frames, std::int64_t WholeFrames, bool Looped,
                 std::span<const TTonePart> Tones, std::int32_t Rate, double FullScale)
{
    const std::span<const double> Period = PeriodOfMix(Tones, Rate, FullScale);
    if (Period.empty())
        return;
    // Nearest, halves away from zero, within the sample range.
    auto Round = [FullScale](double V) {
        V = std::clamp(V, -FullScale - 1.0, FullScale);
        return static_cast<std::int32_t>(V < 0.0 ? V - 0.5 : V + 0.5);
    };
    auto Add = [&](std::int64_t Frame, T V) {
        for (T* S = Samples + Frame * Channels; S < Samples + (Frame + 1) * Channels; ++S)
            *S = static_cast<T>(*S + V);
    };

    const auto Length = static_cast<std::int64_t>(Period.size());
    std::vector<T>& Rounded = RoundedPeriod<T>();
    Rounded.resize(std::size_t(std::min(Length, Frames)));
    std::transform(Period.begin(), Period.begin() + std::ptrdiff_t(Rounded.size()), Rounded.begin(),
                   [&](double V) { return static_cast<T>(Round(V)); });

    // Whole periods loop by themselves; otherwise the tail blends, with a raised cosine,
    // from the signal itself into the signal WholeFrames earlier.
    const std::int64_t Fade = !Looped || WholeFrames % Length == 0 ? 0 : CrossfadeFrames(Tones, Rate, WholeFrames);
    const std::int64_t Repeated = Fade == 0 ? Frames : WholeFrames - Fade;
    for (std::int64_t Frame = 0; Frame < Repeated;) {
        const std::int64_t Count = std::min(Length, Repeated - Frame);
        T* Out = Samples + Frame * Channels;
        const T* In = Rounded.data();
        if (Channels == 1) {
            for (std::int64_t I = 0; I < Count; ++I)
                Out[I] = static_cast<T>(Out[I] + In[I]);
        } else {
            for (std::int64_t I = 0; I < Count; ++I) {
                Out[2 * I] = static_cast<T>(Out[2 * I] + In[I]);
                Out[2 * I + 1] = static_cast<T>(Out[2 * I + 1] + In[I]);
            }
        }
        Frame += Count;
    }
    if (Fade == 0)
        return;
    auto At = [&](std::int64_t Frame) { return Period[std::size_t(((Frame % Length) + Length) % Length)]; };
    for (std::int64_t I = 0; I < Fade; ++I) {
        const double W = (1.0 - std::cos(std::numbers::pi * double(I + 1) / double(Fade))) / 2.0;
        const std::int64_t Frame = Repeated + I;
        Add(Frame, static_cast<T>(Round((1.0 - W) * At(Frame) + W * At(Frame - WholeFrames))));
    }
    for (std::int64_t Frame = WholeFrames; Frame < Frames; ++Frame)
        Add(Frame, Rounded[std::size_t((Frame - WholeFrames) % Length)]);
}

} // namespace

void MixTonesPrecisely(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts,
                       bool Looped)
{
    // The noise as the default mode mixes it, the periodic parts then added onto it.
    std::vector<TTonePart> Noise(Parts.begin(), Parts.end());
    for (TTonePart& Part : Noise)
        if (Part.Wave <= tgSawtooth)
            Part.Share = 0;
    MixTones(Samples, Format, Noise);

    const std::int64_t Frames = Format.FramesWritten();
    const std::int64_t WholeFrames = Format.DataSize / Format.BytesPerFrame();
    const double FullScale = -Format.LowFactor;
    if (Format.BytesPerSample == 2)
        AddPeriodic(reinterpret_cast<std::uint16_t*>(Samples), Format.Channels, Frames, WholeFrames, Looped, Parts,
                    Format.Rate, FullScale);
    else
        AddPeriodic(Samples, Format.Channels, Frames, WholeFrames, Looped, Parts, Format.Rate, FullScale);
}
