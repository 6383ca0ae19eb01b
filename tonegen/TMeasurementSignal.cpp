#include "TMeasurementSignal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <span>
#include <utility>

#include "FileReplace.h"
#include "TRoutedStream.h"
#include "TToneStream.h"

namespace {

std::string Decibels(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f", Value);
    return Text;
}

std::string Hertz(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", Value);
    return Text;
}

// A header's bytes, little-endian, one field after the other.
struct THeader {
    std::array<std::uint8_t, 80> Bytes{};
    std::size_t Size = 0;

    void Put(std::uint64_t Value, int Width)
    {
        for (int I = 0; I < Width; ++I)
            Bytes[Size++] = std::uint8_t(Value >> (8 * I));
    }
    void Put(const char (&Tag)[5])
    {
        for (int I = 0; I < 4; ++I)
            Bytes[Size++] = std::uint8_t(Tag[I]);
    }
};

// Frames made and written at a time: the whole memory an export takes beside the source.
constexpr std::uint32_t Block = 4096;

} // namespace

std::int64_t TMeasurementSignal::Frames() const { return std::llround(Seconds * Format.Rate); }

std::uint64_t TMeasurementSignal::DataSize() const
{
    return std::uint64_t(Frames()) * std::uint64_t(Format.BytesPerFrame());
}

std::uint64_t TMeasurementSignal::FileSize() const { return Header().size() + DataSize() + DataSize() % 2; }

TMeasurementSignal::TSource TMeasurementSignal::MakeSource(int Rate, bool Repeat) const
{
    switch (Kind) {
    case TSignalKind::Sweep: {
        const auto At = std::llround(Seconds * Rate);
        return {std::make_unique<TSweepStream>(From, To, Law, At, Rate, Repeat), 1 / std::sqrt(2.0), 1.0};
    }
    case TSignalKind::Noise: {
        std::random_device Random;
        const std::uint64_t Drawn = Seed ? *Seed : (std::uint64_t(Random()) << 32) ^ Random();
        return {std::make_unique<TColouredNoise>(Colour, Rate, Drawn), 1.0, std::pow(10.0, NoiseCrestDb / 20)};
    }
    default: {
        std::unique_ptr<TToneStream> Tone = TToneStream::Exact(Parts, Rate);
        const double Rms = Tone->Rms(), Peak = Tone->Peak();
        return {std::move(Tone), Rms, Peak};
    }
    }
}

std::unique_ptr<TSoundStream> TMeasurementSignal::Levelled(TSource Source) const
{
    const double Gain = Level                        ? std::pow(10.0, *Level / 20) / Source.Rms
                        : Kind == TSignalKind::Noise ? std::pow(10.0, DefaultNoiseLevel / 20) / Source.Rms
                                                     : 1.0;
    return std::make_unique<TRoutedStream>(std::move(Source.Stream), Gain, Format.Route);
}

std::string TMeasurementSignal::Fault() const
{
    const int Rate = Format.Rate;
    if (Rate < TSignalFormat::MinRate || Rate > TSignalFormat::MaxRate)
        return "a rate of " + std::to_string(Rate) + " Hz is outside 8000..192000 Hz";
    if (!(Seconds >= 0.01 && Seconds <= MaxSeconds))
        return "a length must be 10 ms to 24 h";
    if (Format.Channels == 1 && Format.Route != TChannelRoute::Both)
        return "a channel route needs two channels";
    if (Kind == TSignalKind::Sweep) {
        for (const double Hz : {From, To})
            if (!(Hz >= MinSweepHz && Hz <= MaxSweepHz))
                return "a sweep's ends must be " + Hertz(MinSweepHz) + " to " + Hertz(MaxSweepHz) + " Hz";
        if (std::max(From, To) >= Rate / 2.0)
            return "a sweep up to " + Hertz(std::max(From, To)) + " Hz needs a rate above twice that, not " +
                   std::to_string(Rate) + " Hz";
    }
    double Rms = 1, Peak = 1;
    if (Kind == TSignalKind::Tone) {
        const std::unique_ptr<TToneStream> Tone = TToneStream::Exact(Parts, Rate);
        Rms = Tone->Rms();
        Peak = Tone->Peak();
        if (Rms <= 0)
            return "the tone has nothing below half the rate (" + std::to_string(Rate / 2) + " Hz)";
    } else if (Kind == TSignalKind::Sweep) {
        Rms = 1 / std::sqrt(2.0);
    } else {
        Peak = std::pow(10.0, NoiseCrestDb / 20);
    }
    if (Level) {
        const double Crest = 20 * std::log10(Peak / Rms);
        if (*Level + Crest > 1e-9)
            return "a level of " + Decibels(*Level) + " dBFS RMS would clip: this signal's peaks lie " +
                   Decibels(Crest) + " dB above its RMS, so it takes at most " + Decibels(-Crest) + " dBFS";
    }
    return {};
}

std::unique_ptr<TSoundStream> TMeasurementSignal::MakeStream(int Rate, bool Repeat) const
{
    return Levelled(MakeSource(Rate, Repeat));
}

std::unique_ptr<TSoundStream> TMeasurementSignal::FileStream() const
{
    if (Kind != TSignalKind::Noise)
        return MakeStream(Format.Rate, false);
    // The same noise twice: once to measure, once to write.
    TMeasurementSignal Fixed = *this;
    if (!Fixed.Seed) {
        std::random_device Random;
        Fixed.Seed = (std::uint64_t(Random()) << 32) ^ Random();
    }
    TSource Measured = Fixed.MakeSource(Format.Rate, false);
    std::vector<float> Buffer(2 * Block);
    double Sum = 0;
    for (std::int64_t Left = Frames(); Left > 0; Left -= Block) {
        const auto Count = std::uint32_t(std::min<std::int64_t>(Left, Block));
        Measured.Stream->Read(Buffer.data(), Count);
        for (std::uint32_t I = 0; I < Count; ++I)
            Sum += double(Buffer[2 * I]) * double(Buffer[2 * I]);
    }
    TSource Source = Fixed.MakeSource(Format.Rate, false);
    if (Sum > 0)
        Source.Rms = std::sqrt(Sum / double(Frames()));
    return Fixed.Levelled(std::move(Source));
}

std::vector<std::uint8_t> TMeasurementSignal::Header() const
{
    const std::uint64_t Data = DataSize();
    const bool Float = Format.Encoding == TSampleEncoding::Float32;
    THeader H;
    // A file past 4 GiB has no room for its sizes in RIFF's 32-bit words: RF64 keeps them
    // in a ds64 chunk.
    const bool Large = Data + Data % 2 + 36 > 0xFFFFFFFFull;
    const std::uint64_t Riff = 4 + (Large ? 36 : 0) + 24 + 8 + Data + Data % 2;
    H.Put(Large ? "RF64" : "RIFF");
    H.Put(Large ? 0xFFFFFFFFu : Riff, 4);
    H.Put("WAVE");
    if (Large) {
        H.Put("ds64");
        H.Put(28, 4);
        H.Put(Riff, 8);
        H.Put(Data, 8);
        H.Put(std::uint64_t(Frames()), 8);
        H.Put(0, 4);
    }
    H.Put("fmt ");
    H.Put(16, 4);
    H.Put(Float ? 3 : 1, 2); // IEEE float, or PCM
    H.Put(std::uint64_t(Format.Channels), 2);
    H.Put(std::uint64_t(Format.Rate), 4);
    H.Put(std::uint64_t(Format.Rate) * std::uint64_t(Format.BytesPerFrame()), 4);
    H.Put(std::uint64_t(Format.BytesPerFrame()), 2);
    H.Put(std::uint64_t(Format.Bits()), 2);
    H.Put("data");
    H.Put(Large ? 0xFFFFFFFFu : Data, 4);
    return {H.Bytes.begin(), H.Bytes.begin() + std::ptrdiff_t(H.Size)};
}

// The file piece by piece: the header, the samples block by block as they are made, and
// the pad byte RIFF asks for after odd data.
class TMeasurementSignal::TWriter {
public:
    explicit TWriter(const TMeasurementSignal& Signal)
        : FFormat(Signal.Format), FHeader(Signal.Header()), FLeft(Signal.Frames()), FPad(Signal.DataSize() % 2 != 0),
          FStream(Signal.FileStream()), FFrames(2 * Block),
          FBytes(std::size_t(Block) * std::size_t(Signal.Format.BytesPerFrame()))
    {
    }

    std::span<const std::uint8_t> Next()
    {
        if (!FHeaderSent) {
            FHeaderSent = true;
            return FHeader;
        }
        if (FLeft == 0) {
            static constexpr std::uint8_t Pad[1] = {0};
            return std::exchange(FPad, false) ? std::span<const std::uint8_t>(Pad) : std::span<const std::uint8_t>();
        }
        const auto Count = std::uint32_t(std::min<std::int64_t>(FLeft, Block));
        FLeft -= Count;
        FStream->Read(FFrames.data(), Count);
        const int Width = FFormat.BytesPerSample();
        const int Step = FFormat.Channels == 1 ? 2 : 1; // mono takes the left channel
        // Nearest whole sample; a peak of 1 is the largest positive one.
        const double Scale = FFormat.Encoding == TSampleEncoding::Pcm16 ? 32767.0 : 8388607.0;
        std::uint8_t* Out = FBytes.data();
        for (std::uint32_t I = 0; I < 2 * Count; I += std::uint32_t(Step)) {
            const float V = FFrames[I];
            std::uint32_t Word = 0;
            if (FFormat.Encoding == TSampleEncoding::Float32)
                std::memcpy(&Word, &V, 4);
            else
                Word = std::uint32_t(std::int32_t(std::clamp(std::nearbyint(double(V) * Scale), -Scale - 1, Scale)));
            for (int B = 0; B < Width; ++B)
                *Out++ = std::uint8_t(Word >> (8 * B));
        }
        return {FBytes.data(), std::size_t(Out - FBytes.data())};
    }

private:
    TSignalFormat FFormat;
    std::vector<std::uint8_t> FHeader;
    bool FHeaderSent = false;
    std::int64_t FLeft;
    bool FPad;
    std::unique_ptr<TSoundStream> FStream;
    std::vector<float> FFrames;
    std::vector<std::uint8_t> FBytes;
};

bool TMeasurementSignal::Write(std::ostream& Out) const
{
    TWriter Writer(*this);
    for (std::span<const std::uint8_t> Bytes = Writer.Next(); !Bytes.empty() && Out; Bytes = Writer.Next())
        Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    return bool(Out.flush());
}

bool TMeasurementSignal::Export(const std::filesystem::path& File, std::error_code& Error) const
{
    TWriter Writer(*this);
    return WriteFileReplacing(
        File, [&Writer] { return Writer.Next(); }, Error);
}
