#include "TMeasurementSignal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <span>
#include <utility>

#include <sndfile.h>
#include <unistd.h>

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

// A level's limit to a ten-thousandth of a decibel, never above it: -3.0103, -15.
std::string Limit(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.4f", std::floor(Value * 1e4) / 1e4);
    std::string Db = Text;
    Db.erase(Db.find_last_not_of('0') + 1);
    if (Db.back() == '.')
        Db.pop_back();
    return Db;
}

// A level given to two decimals stands for the exact one it rounds: -3.01 dBFS for a sine
// at full scale.
constexpr double LevelRounding = 0.005;

std::string Hertz(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", Value);
    return Text;
}

// A header's bytes, little-endian, one field after the other.
struct THeader {
    std::array<std::uint8_t, 128> Bytes{};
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

// The sub-format of WAVE_FORMAT_EXTENSIBLE for PCM: KSDATAFORMAT_SUBTYPE_PCM.
constexpr std::uint8_t PcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                      0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// Frames made and written at a time: the whole memory an export takes beside the source.
constexpr std::uint32_t Block = 4096;

// The nearest whole sample of Bits bits; a peak of 1 is the largest positive one, and
// what lies beyond full scale is held at it.
std::int32_t Whole(float Value, double Scale)
{
    // Held first, then rounded to even by the carry of 1.5 * 2^52, which leaves no fraction:
    // nearbyint's result without its call.
    const double Held = std::clamp(double(Value) * Scale, -Scale - 1, Scale);
    return std::int32_t((Held + 0x1.8p52) - 0x1.8p52);
}

// Whole samples of Width bytes, little-endian.
template <int Width>
std::uint8_t* PackWhole(std::span<const float> Samples, double Scale, std::uint8_t* Out)
{
    for (const float V : Samples) {
        const auto Word = std::uint32_t(Whole(V, Scale));
        for (int B = 0; B < Width; ++B)
            *Out++ = std::uint8_t(Word >> (8 * B));
    }
    return Out;
}

// Floats held at full scale.
std::uint8_t* PackFloat(std::span<const float> Samples, std::uint8_t* Out)
{
    for (const float V : Samples) {
        const float Held = std::clamp(V, -1.0f, 1.0f);
        std::memcpy(Out, &Held, 4);
        Out += 4;
    }
    return Out;
}

double FullScale(TSampleEncoding Encoding) { return Encoding == TSampleEncoding::Pcm16 ? 32767.0 : 8388607.0; }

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
    double Gain = Level                        ? std::pow(10.0, *Level / 20) / Source.Rms
                  : Kind == TSignalKind::Noise ? std::pow(10.0, DefaultNoiseLevel / 20) / Source.Rms
                                               : 1.0;
    // A level that rounds the highest one is that one.
    Gain = std::min(Gain, 1 / Source.Peak);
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
    if (Type == TFileType::Flac && Format.Encoding == TSampleEncoding::Float32)
        return "a FLAC file holds whole samples of 16 or 24 bits, not float";
    if (Type == TFileType::Aiff && DataSize() > 0xFFFFFFFFull - 64)
        return "an AIFF file holds at most 4 GiB of samples; W64, FLAC and WAV (RF64) hold more";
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
    const double Crest = 20 * std::log10(Peak / Rms);
    const double Asked = Level.value_or(Kind == TSignalKind::Noise ? DefaultNoiseLevel : -Crest);
    if (Asked + Crest > LevelRounding)
        return "a level of " + Decibels(Asked) + " dBFS RMS would clip: this signal's peaks lie " + Decibels(Crest) +
               " dB above its RMS, so it takes at most " + Limit(-Crest) + " dBFS";
    // The noise a file holds, whose every sample is known.
    if (Measured) {
        const double Exact = 20 * std::log10(Measured->Peak / Measured->Rms);
        if (Asked + Exact > LevelRounding)
            return "a level of " + Decibels(Asked) + " dBFS RMS would clip: this noise's highest peak over " +
                   Hertz(Seconds) + " s lies " + Decibels(Exact) + " dB above its RMS, so it takes at most " +
                   Limit(-Exact) + " dBFS";
    }
    return {};
}

bool TMeasurementSignal::MeasureNoise(const TStopAsked& Stop)
{
    if (Kind != TSignalKind::Noise)
        return true;
    TMeasurementSignal Fixed = *this;
    if (!Fixed.Seed) {
        std::random_device Random;
        Fixed.Seed = (std::uint64_t(Random()) << 32) ^ Random();
    }
    TSource Source = Fixed.MakeSource(Format.Rate, false);
    std::vector<float> Buffer(2 * Block);
    auto Kept = std::make_shared<std::vector<float>>();
    if (Frames() <= KeptFrames)
        Kept->reserve(std::size_t(Frames()));
    double Sum = 0;
    float Peak = 0;
    for (std::int64_t Left = Frames(); Left > 0; Left -= Block) {
        if (Stop && Stop())
            return false;
        const auto Count = std::uint32_t(std::min<std::int64_t>(Left, Block));
        Source.Stream->Read(Buffer.data(), Count);
        for (std::uint32_t I = 0; I < Count; ++I) {
            const float V = Buffer[2 * I];
            Sum += double(V) * double(V);
            Peak = std::max(Peak, std::abs(V));
        }
        if (Frames() <= KeptFrames) {
            const std::size_t At = Kept->size();
            Kept->resize(At + Count);
            for (std::uint32_t I = 0; I < Count; ++I)
                (*Kept)[At + I] = Buffer[2 * I];
        }
    }
    Measured = TNoiseMeasure{*Fixed.Seed, Sum > 0 ? std::sqrt(Sum / double(Frames())) : 1.0, Peak > 0 ? Peak : 1.0,
                             Frames() <= KeptFrames ? std::move(Kept) : nullptr};
    return true;
}

// Noise kept from its measuring, played back once: on both channels, silence after it.
class TMeasurementSignal::TKept final : public TSoundStream {
public:
    TKept(std::shared_ptr<const std::vector<float>> Samples, int Rate) : FSamples(std::move(Samples)), FRate(Rate) {}

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override
    {
        for (std::uint32_t I = 0; I < Frames; ++I, ++FAt)
            Out[2 * I] = Out[2 * I + 1] = FAt < FSamples->size() ? (*FSamples)[FAt] : 0.0f;
    }
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return 5.0f; }
    float Steepest() const override { return 10.0f; }

private:
    std::shared_ptr<const std::vector<float>> FSamples;
    int FRate;
    std::size_t FAt = 0;
};

std::unique_ptr<TSoundStream> TMeasurementSignal::MakeStream(int Rate, bool Repeat) const
{
    return Levelled(MakeSource(Rate, Repeat));
}

std::unique_ptr<TSoundStream> TMeasurementSignal::FileStream(const TStopAsked& Stop) const
{
    if (Kind != TSignalKind::Noise)
        return MakeStream(Format.Rate, false);
    // The noise measured, kept or made again from its seed.
    TMeasurementSignal Fixed = *this;
    if (!Fixed.Measured && !Fixed.MeasureNoise(Stop))
        return nullptr;
    Fixed.Seed = Fixed.Measured->Seed;
    TSource Source = Fixed.Measured->Kept ? TSource{std::make_unique<TKept>(Fixed.Measured->Kept, Format.Rate), 1, 1}
                                          : Fixed.MakeSource(Format.Rate, false);
    Source.Rms = Fixed.Measured->Rms;
    Source.Peak = Fixed.Measured->Peak;
    return Fixed.Levelled(std::move(Source));
}

std::vector<std::uint8_t> TMeasurementSignal::Header() const
{
    const std::uint64_t Data = DataSize();
    const std::uint64_t Pad = Data % 2;
    const TSampleEncoding Encoding = Format.Encoding;
    // As the readers expect them, and as libsndfile and sox write them: 16-bit PCM plainly;
    // 24 bits as WAVE_FORMAT_EXTENSIBLE, with the channels' speakers; float with its
    // cbSize and the frame count that every format but PCM carries (an extensible float
    // makes sox warn).
    const std::uint64_t Fmt = Encoding == TSampleEncoding::Pcm16 ? 16 : Encoding == TSampleEncoding::Pcm24 ? 40 : 18;
    const bool Fact = Encoding != TSampleEncoding::Pcm16;
    // A file past 4 GiB has no room for its sizes in RIFF's 32-bit words: RF64 keeps them
    // in a ds64 chunk.
    const std::uint64_t Chunks = 4 + (8 + Fmt) + (Fact ? 12 : 0) + 8 + Data + Pad;
    const bool Large = Chunks + 36 > 0xFFFFFFFFull;
    const std::uint64_t Riff = Chunks + (Large ? 36 : 0);
    THeader H;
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
    H.Put(Fmt, 4);
    H.Put(Encoding == TSampleEncoding::Pcm16 ? 1 : Encoding == TSampleEncoding::Pcm24 ? 0xFFFE : 3, 2);
    H.Put(std::uint64_t(Format.Channels), 2);
    H.Put(std::uint64_t(Format.Rate), 4);
    H.Put(std::uint64_t(Format.Rate) * std::uint64_t(Format.BytesPerFrame()), 4);
    H.Put(std::uint64_t(Format.BytesPerFrame()), 2);
    H.Put(std::uint64_t(Format.Bits()), 2);
    if (Encoding == TSampleEncoding::Pcm24) {
        H.Put(22, 2);
        H.Put(std::uint64_t(Format.Bits()), 2);
        H.Put(Format.Channels == 1 ? 0x4 : 0x3, 4); // front centre; front left and right
        for (const std::uint8_t Byte : PcmGuid)
            H.Put(Byte, 1);
    } else if (Encoding == TSampleEncoding::Float32) {
        H.Put(0, 2);
    }
    if (Fact) {
        H.Put("fact");
        H.Put(4, 4);
        H.Put(Large ? 0xFFFFFFFFu : std::uint64_t(Frames()), 4); // RF64's count is in ds64
    }
    H.Put("data");
    H.Put(Large ? 0xFFFFFFFFu : Data, 4);
    return {H.Bytes.begin(), H.Bytes.begin() + std::ptrdiff_t(H.Size)};
}

// The file's samples block by block as they are made, at full scale 1 and interleaved;
// mono takes the left channel.
class TMeasurementSignal::TWriter {
public:
    TWriter(const TMeasurementSignal& Signal, const TStopAsked& Stop)
        : FChannels(std::uint32_t(Signal.Format.Channels)), FLeft(Signal.Frames()), FStop(Stop),
          FStream(Signal.FileStream(Stop)), FFrames(2 * Block)
    {
    }

    // The next block, or an empty one at the end or once a stop was asked for (Stopped).
    std::span<const float> Next()
    {
        if (FLeft == 0 || Stopped())
            return {};
        if (FStop && FStop()) {
            FStopped = true;
            return {};
        }
        const auto Count = std::uint32_t(std::min<std::int64_t>(FLeft, Block));
        FLeft -= Count;
        FStream->Read(FFrames.data(), Count);
        if (FChannels == 1)
            for (std::uint32_t I = 0; I < Count; ++I)
                FFrames[I] = FFrames[2 * I];
        return {FFrames.data(), std::size_t(Count * FChannels)};
    }
    bool Stopped() const { return FStopped || !FStream; }

private:
    std::uint32_t FChannels;
    std::int64_t FLeft;
    const TStopAsked& FStop;
    bool FStopped = false;
    std::unique_ptr<TSoundStream> FStream;
    std::vector<float> FFrames;
};

bool TMeasurementSignal::WavPieces(const std::function<bool(std::span<const std::uint8_t>)>& Put,
                                   const TStopAsked& Stop) const
{
    const std::vector<std::uint8_t> Head = Header();
    TWriter Writer(*this, Stop);
    if (!Writer.Stopped() && !Put(Head))
        return false;
    const int Width = Format.BytesPerSample();
    const double Scale = FullScale(Format.Encoding);
    std::vector<std::uint8_t> Bytes(std::size_t(Block) * 2 * std::size_t(Width));
    for (std::span<const float> Samples = Writer.Next(); !Samples.empty(); Samples = Writer.Next()) {
        std::uint8_t* const Out = Format.Encoding == TSampleEncoding::Float32 ? PackFloat(Samples, Bytes.data())
                                  : Format.Encoding == TSampleEncoding::Pcm24
                                      ? PackWhole<3>(Samples, Scale, Bytes.data())
                                      : PackWhole<2>(Samples, Scale, Bytes.data());
        if (!Put({Bytes.data(), std::size_t(Out - Bytes.data())}))
            return false;
    }
    if (Writer.Stopped()) {
        errno = ECANCELED;
        return false;
    }
    // RIFF keeps every chunk at an even offset: odd data takes a pad byte.
    static constexpr std::uint8_t Pad[1] = {0};
    return DataSize() % 2 == 0 || Put(Pad);
}

namespace {

// libsndfile's I/O onto a file we opened; it seeks, so the file must let it.
struct TSndFile {
    SNDFILE* File = nullptr;
    ~TSndFile()
    {
        if (File != nullptr)
            sf_close(File);
    }
};

} // namespace

bool TMeasurementSignal::WriteContainer(int Fd, const TStopAsked& Stop) const
{
    if (::lseek(Fd, 0, SEEK_CUR) < 0)
        return false; // errno says that it is a pipe
    const int Major = Type == TFileType::Flac   ? SF_FORMAT_FLAC
                      : Type == TFileType::Aiff ? SF_FORMAT_AIFF
                                                : SF_FORMAT_W64;
    const int Minor = Format.Encoding == TSampleEncoding::Pcm16   ? SF_FORMAT_PCM_16
                      : Format.Encoding == TSampleEncoding::Pcm24 ? SF_FORMAT_PCM_24
                                                                  : SF_FORMAT_FLOAT;
    SF_INFO Info{};
    Info.samplerate = Format.Rate;
    Info.channels = Format.Channels;
    Info.format = Major | Minor;
    TSndFile Out;
    Out.File = sf_open_fd(Fd, SFM_WRITE, &Info, SF_FALSE);
    if (Out.File == nullptr) {
        errno = EINVAL;
        return false;
    }
    TWriter Writer(*this, Stop);
    const bool Float = Format.Encoding == TSampleEncoding::Float32;
    const double Scale = FullScale(Format.Encoding);
    // libsndfile takes whole samples at the top of 32-bit words.
    const int Shift = 32 - Format.Bits();
    std::vector<int> Words(std::size_t(Block) * 2);
    std::vector<float> Held(std::size_t(Block) * 2);
    for (std::span<const float> Samples = Writer.Next(); !Samples.empty(); Samples = Writer.Next()) {
        const auto Count = sf_count_t(Samples.size()) / Format.Channels;
        sf_count_t Done = 0;
        if (Float) {
            std::transform(Samples.begin(), Samples.end(), Held.begin(),
                           [](float V) { return std::clamp(V, -1.0f, 1.0f); });
            Done = sf_writef_float(Out.File, Held.data(), Count);
        } else {
            std::transform(Samples.begin(), Samples.end(), Words.begin(),
                           [&](float V) { return int(std::uint32_t(Whole(V, Scale)) << Shift); });
            Done = sf_writef_int(Out.File, Words.data(), Count);
        }
        if (Done != Count) {
            errno = EIO;
            return false;
        }
    }
    if (Writer.Stopped()) {
        errno = ECANCELED;
        return false;
    }
    const int Closed = sf_close(std::exchange(Out.File, nullptr));
    if (Closed != 0)
        errno = EIO;
    return Closed == 0;
}

bool TMeasurementSignal::Write(std::ostream& Out, const TStopAsked& Stop) const
{
    const bool Ok = WavPieces(
        [&Out](std::span<const std::uint8_t> Bytes) {
            Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
            return bool(Out);
        },
        Stop);
    return bool(Out.flush()) && Ok;
}

bool TMeasurementSignal::Export(const std::filesystem::path& File, std::error_code& Error, const TStopAsked& Stop) const
{
    return WriteFileReplacing(
        File,
        [&](int Fd) {
            if (Type != TFileType::Wav)
                return WriteContainer(Fd, Stop);
            return WavPieces([Fd](std::span<const std::uint8_t> Bytes) { return WriteAll(Fd, Bytes); }, Stop);
        },
        Error);
}
