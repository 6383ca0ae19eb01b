#include "Synthesis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

static_assert(std::endian::native == std::endian::little, "samples are written in host order");

TImageFormat::TImageFormat(TTGResolution Resolution, TTGQuality Quality, bool Stereo, std::int16_t Milliseconds)
{
    const bool Is16 = Resolution == tg16Bit;
    BytesPerSample = Is16 ? 2 : 1;
    Silence = Is16 ? 0x00 : 0x80;
    Bias = Is16 ? 0.0 : 128.0;
    SpanFactor = Is16 ? 65534 : 254;
    LowFactor = Is16 ? -32767 : -127;
    const int N10 = Quality == tgHiQ ? 960 : 441; // frames in 10 ms
    Rate = 100 * N10;
    Channels = Stereo ? 2 : 1;
    Duration = Milliseconds;
    DataSize = std::int64_t(BytesPerSample) * Milliseconds * N10 / 10 * Channels;
}

TImageFormat TImageFormat::AtRate(int OtherRate) const
{
    TImageFormat Format = *this;
    Format.Rate = OtherRate;
    // As for the two rates of the component: 10 ms hold a hundredth of the rate.
    Format.DataSize = std::int64_t(BytesPerSample) * Duration * OtherRate / 1000 * Channels;
    return Format;
}

void TNoise::Skip(std::uint64_t Draws)
{
    // A draw is the affine map s -> a s + c; Draws of them, by squaring.
    std::uint32_t A = 134775813u, C = 1u;
    for (; Draws != 0; Draws >>= 1) {
        if (Draws & 1)
            FSeed = FSeed * A + C;
        C = C * A + C;
        A = A * A;
    }
}

TNoiseDraw::TNoiseDraw(std::int32_t Share, const TImageFormat& Format)
    : FRange(static_cast<std::uint32_t>(
          static_cast<std::int64_t>(double(std::int64_t(Share) * Format.SpanFactor) / 100.0 + 1.0))),
      FLow(double(std::int64_t(Share) * Format.LowFactor) / 100.0), FBias(Format.Bias)
{
}

namespace {

// One tone component's contribution to a frame, as it is added to a sample of type T
// (modulo 2^16 or 2^8: no saturation).
template <typename T>
T Contribution(double Value, const TImageFormat& Format)
{
    return static_cast<T>(static_cast<std::int64_t>(Format.Bias + Value) - static_cast<std::int64_t>(Format.Bias));
}

// Every waveform but noise restarts at each period, so a frame's value depends only on
// its index j inside the period. The table holds those values for one period of up to
// L0 + 1 frames; mixing then only adds table rows period by period.
template <typename T>
std::vector<T> PeriodTable(TTGWave Wave, double Span, double Low, double Spp, const TImageFormat& Format)
{
    const auto L0 = static_cast<std::int32_t>(Spp);
    const std::int32_t Half = static_cast<std::int32_t>(Spp + 0.5) / 2;
    std::vector<T> Table(std::size_t(L0) + 2);
    double Running = Low;
    double Step = 0.0;
    switch (Wave) {
    case tgSine: Step = 2.0 * std::numbers::pi / L0; break;
    case tgSquare: Span = Span / 2.0; break;
    case tgTriangle: Step = Span / Half; break;
    case tgSawtooth: Step = Span / L0; break;
    default: break;
    }
    for (std::int32_t J = 0; J < std::int32_t(Table.size()); ++J) {
        double V = 0.0;
        switch (Wave) {
        case tgSine: V = std::trunc(std::sin(J * Step) / 2.0 * Span); break;
        case tgSquare: V = J < Half ? Low : Span; break;
        case tgTriangle:
            V = std::trunc(Running);
            if (J < Half) {
                Running += Step;
            } else {
                Running -= Step;
                if (!(Running >= Low))
                    Running = Low;
            }
            break;
        default: // sawtooth
            V = std::trunc(Running);
            Running += Step;
            break;
        }
        Table[static_cast<std::size_t>(J)] = Contribution<T>(V, Format);
    }
    return Table;
}

// Adds one periodic component to the mix, period by period. Period k covers the frames
// Trunc((k - 1) x spp) .. Trunc(k x spp) - 1, so the rounding error never accumulates.
template <typename T>
void MixPeriodic(T* Mix, std::int64_t Frames, const std::vector<T>& Table, double Spp)
{
    std::int64_t Length = static_cast<std::int32_t>(Spp);
    std::uint32_t Period = 1;
    for (std::int64_t Pos = 0; Pos < Frames;) {
        const std::int64_t Count = std::min({Length, Frames - Pos, std::int64_t(Table.size())});
        T* Out = Mix + Pos;
        for (std::int64_t J = 0; J < Count; ++J)
            Out[J] = static_cast<T>(Out[J] + Table[static_cast<std::size_t>(J)]);
        Pos += Length;
        ++Period;
        Length = static_cast<std::int32_t>(double(Period) * Spp - std::trunc(double(Period - 1) * Spp));
    }
}

template <typename T>
void MixNoise(T* Mix, std::int64_t Frames, const TNoiseDraw& Draw, TNoise& Noise)
{
    for (std::int64_t F = 0; F < Frames; ++F)
        Mix[F] = static_cast<T>(Mix[F] + Draw(Noise));
}

// Mixes the parts into the first Frames samples of Data, which hold silence, one sample
// a frame; then, in stereo, spreads each frame's sample to both channels, from the back
// so that no sample is overwritten before it is read.
template <typename T>
void MixInto(T* Data, std::int64_t Frames, std::span<const TTonePart> Parts, const TImageFormat& Format)
{
    TNoise Noise;
    for (const TTonePart& Part : Parts) {
        if (Part.Share <= 0 || Part.Frequency <= 0)
            continue;
        const double Span = double(std::int64_t(Part.Share) * Format.SpanFactor) / 100.0;
        const double Low = double(std::int64_t(Part.Share) * Format.LowFactor) / 100.0;
        const double Spp = double(Format.Rate) / double(Part.Frequency);
        if (Part.Wave <= tgSawtooth)
            MixPeriodic(Data, Frames, PeriodTable<T>(Part.Wave, Span, Low, Spp, Format), Spp);
        else
            MixNoise(Data, Frames, TNoiseDraw(Part.Share, Format), Noise);
    }
    if (Format.Channels == 2)
        for (std::int64_t F = Frames - 1; F >= 0; --F)
            Data[2 * F] = Data[2 * F + 1] = Data[F];
}

} // namespace

void MixTones(std::uint8_t* Samples, const TImageFormat& Format, std::span<const TTonePart> Parts)
{
    const std::int64_t Frames = Format.FramesWritten();
    std::memset(Samples, Format.Silence, std::size_t(Frames * Format.BytesPerSample));
    if (Format.BytesPerSample == 2)
        MixInto(reinterpret_cast<std::uint16_t*>(Samples), Frames, Parts, Format);
    else
        MixInto(Samples, Frames, Parts, Format);
}

// Each segment takes one frame more than its share, so that its gain reaches its end
// value; the last one is cut at the end of the data.
void ApplyEnvelope(std::uint8_t* Samples, const TImageFormat& Format, const TEnvelope& Envelope)
{
    const bool Is16 = Format.BytesPerSample == 2;
    const std::int32_t BytesPerSample = Format.BytesPerSample;
    const std::int32_t BytesPerFrame = Format.BytesPerFrame();
    const auto DataSize = static_cast<std::int32_t>(Format.DataSize);
    const std::int32_t F = DataSize / BytesPerFrame;
    const auto Written = static_cast<std::int32_t>(Format.FramesWritten());

    std::int32_t A = Envelope.Attack, H = Envelope.Hold, D = Envelope.Decay, R = Envelope.Release;
    const std::int32_t Sum = A + H + D + R;
    if (Sum > 100) {
        A = static_cast<std::int32_t>(std::int64_t(A) * 100 / Sum);
        H = static_cast<std::int32_t>(std::int64_t(H) * 100 / Sum);
        D = static_cast<std::int32_t>(std::int64_t(D) * 100 / Sum);
        R = 100 - A - H - D;
    }
    const std::int32_t L = 100 - A - H - D - R;
    const double Level = Envelope.Sustain / 100.0;
    auto LengthOf = [&](std::int32_t Percent) {
        return static_cast<std::int32_t>(std::int64_t(Percent) * DataSize / (BytesPerFrame * 100));
    };

    auto Sample = [&](std::int32_t Frame) -> std::int64_t {
        const std::uint8_t* At = Samples + std::int64_t(Frame) * BytesPerFrame;
        if (Is16)
            return std::int16_t(At[0] | (At[1] << 8));
        return std::int64_t(At[0]) - 128;
    };
    auto Store = [&](std::int32_t Frame, std::int64_t V) {
        std::uint8_t* At = Samples + std::int64_t(Frame) * BytesPerFrame;
        for (std::int32_t C = 0; C < BytesPerFrame; C += BytesPerSample) {
            if (Is16) {
                At[C] = static_cast<std::uint8_t>(V);
                At[C + 1] = static_cast<std::uint8_t>(V >> 8);
            } else {
                At[C] = static_cast<std::uint8_t>(V + 128);
            }
        }
    };
    // Runs one segment of Len + 1 frames from Pos, never past the frames written.
    std::int32_t Pos = 0;
    auto Segment = [&](std::int32_t Len, auto Gain) {
        for (std::int32_t K = 0; K <= Len && Pos + K < Written; ++K)
            Store(Pos + K, Gain(K, Sample(Pos + K)));
        Pos += Len + 1;
    };

    if (const std::int32_t Len = LengthOf(A); Len != 0) {
        const double Step = 1.0 / Len;
        Segment(Len, [&](std::int64_t K, std::int64_t S) { return std::int64_t(double(K * S) * Step); });
    }
    if (const std::int32_t Len = LengthOf(H); Len != 0)
        Segment(Len, [](std::int64_t, std::int64_t S) { return S; });
    if (const std::int32_t Len = LengthOf(D); Len != 0) {
        const double Step = double(100 - Envelope.Sustain) / Len / 100.0;
        Segment(Len, [&](std::int64_t K, std::int64_t S) { return S - std::int64_t(double(K * S) * Step); });
    }
    if (L != 0) {
        const std::int32_t Len = R == 0 ? F - Pos : LengthOf(L);
        Segment(Len, [&](std::int64_t, std::int64_t S) { return std::int64_t(double(S) * Level); });
    }
    if (R != 0) {
        if (const std::int32_t Len = F - Pos; Len > 0) {
            const double Step = Level / Len;
            Segment(Len, [&](std::int64_t K, std::int64_t S) { return std::int64_t(double((Len - K) * S) * Step); });
        }
    }
}
