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

#include <complex>
#include <numbers>

#include "FileReplace.h"
#include "TDitherStream.h"
#include "TJTestStream.h"
#include "TMultitone.h"
#include "TPeriodicStream.h"
#include "TPulseStream.h"
#include "TRoutedStream.h"
#include "TSineSum.h"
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

namespace {

// A full-scale sine's RMS lies this far below full scale.
const double SineCrestDb = 20 * std::log10(std::sqrt(2.0));

// Why a tone of Hz cannot be made at Rate, or empty.
std::string BeyondHalf(const char* What, double Hz, int Rate)
{
    if (!(Hz > 0))
        return std::string(What) + " must be above 0 Hz";
    if (Hz >= Rate / 2.0)
        return std::string(What) + " of " + Hertz(Hz) + " Hz needs a rate above twice that, not " +
               std::to_string(Rate) + " Hz";
    return {};
}

bool PowerOfTwoIn(int Value, int Low, int High) { return Value >= Low && Value <= High && (Value & (Value - 1)) == 0; }

std::uint64_t Drawn(std::optional<std::uint64_t> Seed)
{
    if (Seed)
        return *Seed;
    std::random_device Random;
    return (std::uint64_t(Random()) << 32) ^ Random();
}

// Noise that repeats every Length frames: every bin of its period at its colour's exact
// magnitude (inside the band, when one is given), at a random phase.
std::vector<std::complex<double>> NoiseSpectrum(TNoiseColour Colour, std::size_t Length, int Rate,
                                                std::optional<std::pair<double, double>> Band, std::uint64_t Seed)
{
    std::mt19937_64 Random(Seed);
    std::uniform_real_distribution<double> Turn(0, 2 * std::numbers::pi);
    std::vector<std::complex<double>> Bins(Length / 2 + 1);
    for (std::size_t K = 1; K < Length / 2; ++K) {
        const double Phase = Turn(Random);
        const double Hz = double(K) * Rate / double(Length);
        if (Band && !(Hz >= Band->first && Hz <= Band->second))
            continue;
        const double Magnitude = Colour == TNoiseColour::White  ? 1.0
                                 : Colour == TNoiseColour::Pink ? 1 / std::sqrt(double(K))
                                                                : 1 / double(K);
        Bins[K] = std::polar(Magnitude, Phase);
    }
    return Bins;
}

} // namespace

double TMeasurementSignal::Lsb() const
{
    return Format.Encoding == TSampleEncoding::Pcm16 ? 1 / 32767.0 : 1 / 8388607.0;
}

std::optional<double> TMeasurementSignal::RmsDbfs() const
{
    if (!Level)
        return {};
    double Volts = 0;
    switch (LevelUnit) {
    case TLevelUnit::Dbfs: return Convention == TDbfs::Aes17 ? *Level - SineCrestDb : *Level;
    case TLevelUnit::Dbu: Volts = std::sqrt(0.6) * std::pow(10.0, *Level / 20); break;
    case TLevelUnit::Dbv: Volts = std::pow(10.0, *Level / 20); break;
    case TLevelUnit::Vrms: Volts = *Level; break;
    case TLevelUnit::MVrms: Volts = *Level / 1000; break;
    }
    // A sine of the calibration's volts is a full-scale sine.
    return 20 * std::log10(Volts / Calibration.value_or(1)) - SineCrestDb;
}

std::string TMeasurementSignal::InUnit(double Rms) const
{
    const double Volts = Calibration.value_or(1) * std::pow(10.0, (Rms + SineCrestDb) / 20);
    char Text[48];
    switch (LevelUnit) {
    case TLevelUnit::Dbu: return Decibels(20 * std::log10(Volts / std::sqrt(0.6))) + " dBu";
    case TLevelUnit::Dbv: return Decibels(20 * std::log10(Volts)) + " dBV";
    case TLevelUnit::Vrms: std::snprintf(Text, sizeof Text, "%.4g V", Volts); return Text;
    case TLevelUnit::MVrms: std::snprintf(Text, sizeof Text, "%.4g mV", Volts * 1000); return Text;
    default:
        return Convention == TDbfs::Aes17 ? Decibels(Rms + SineCrestDb) + " dBFS (AES17)" : Decibels(Rms) + " dBFS";
    }
}

TMeasurementSignal::TSource TMeasurementSignal::MakeSource(int Rate, bool Repeat) const
{
    const double Hz = Parts.empty() ? 1000 : Parts.front().Frequency;
    switch (Kind) {
    case TSignalKind::Sweep: {
        const auto At = std::llround(Seconds * Rate);
        return {std::make_unique<TSweepStream>(From, To, Law, At, Rate, Repeat), 1 / std::sqrt(2.0), 1.0};
    }
    case TSignalKind::Noise: {
        if (Period) {
            auto Stream = std::make_unique<TPeriodicStream>(
                NoiseSpectrum(Colour, std::size_t(*Period), Rate, Band, Drawn(Seed)), Rate);
            const double Rms = Stream->Rms(), Peak = Stream->Peak();
            return {std::move(Stream), Rms, Peak};
        }
        auto Stream = Band ? std::make_unique<TColouredNoise>(Colour, Rate, Drawn(Seed), Band->first, Band->second)
                           : std::make_unique<TColouredNoise>(Colour, Rate, Drawn(Seed));
        return {std::move(Stream), 1.0, std::pow(10.0, NoiseCrestDb / 20)};
    }
    case TSignalKind::Pulse: {
        auto Stream = std::make_unique<TPulseStream>(Hz, Duty / 100, Rate);
        const double Rms = Stream->Rms();
        return {std::move(Stream), Rms, 1.0};
    }
    case TSignalKind::Burst: {
        const double Energy = TBurstStream::Energy(BurstCycles, Window);
        const double Cycles = BurstPeriod ? *BurstPeriod : Seconds * Hz;
        return {std::make_unique<TBurstStream>(Hz, BurstCycles, BurstPeriod, Window, Rate), std::sqrt(Energy / Cycles),
                TBurstStream::Peak(BurstCycles, Window)};
    }
    case TSignalKind::Intermod: {
        const std::vector<TSine> Sines = {{Intermod.Low, Intermod.Ratio}, {Intermod.High, 1}};
        return {std::make_unique<TSineSum>(Sines, std::vector<TSine>{}, Rate), TSineSum::Rms(Sines),
                TSineSum::Bound(Sines)};
    }
    case TSignalKind::Multitone: {
        const std::vector<double> Tones = TMultitone::Frequencies(MultitoneFrom, MultitoneTo, MultitoneCount);
        if (Fft) {
            const auto Length = std::size_t(*Fft);
            auto Stream = std::make_unique<TPeriodicStream>(
                TMultitone::Spectrum(TMultitone::Bins(Tones, Rate, Length), Length), Rate);
            const double Rms = Stream->Rms(), Peak = Stream->Peak();
            return {std::move(Stream), Rms, Peak};
        }
        const std::vector<double> Phases = TMultitone::Phases(Tones.size());
        std::vector<TSine> Sines;
        Sines.reserve(Tones.size());
        for (std::size_t I = 0; I < Tones.size(); ++I)
            Sines.push_back({Tones[I], 1, Phases[I]});
        return {std::make_unique<TSineSum>(Sines, std::vector<TSine>{}, Rate), TSineSum::Rms(Sines),
                TSineSum::Bound(Sines)};
    }
    case TSignalKind::JTest: {
        // Its level is its own: the peak the signal is defined with.
        const double Rms = TJTestStream::Rms(Lsb());
        auto Stream = std::make_unique<TJTestStream>(Rate, Lsb());
        const double Peak = Stream->Peak();
        return {std::move(Stream), Rms, Peak, false, 1.0};
    }
    default: break;
    }
    if (RightFrequency || Phase != 0) {
        const std::vector<TSine> Left = {{Hz, 1}};
        const std::vector<TSine> Right = {{RightFrequency.value_or(Hz), 1, Phase * std::numbers::pi / 180}};
        return {std::make_unique<TSineSum>(Left, Right, Rate), 1 / std::sqrt(2.0), 1.0, true};
    }
    if (Modulation != TModulation::None) {
        const double Amount = Modulation == TModulation::Am ? ModulationAmount / 100 : ModulationAmount;
        return {std::make_unique<TModulatedTone>(Modulation, Hz, ModulationRate, Amount, Rate),
                TModulatedTone::Rms(Modulation, Amount), 1.0};
    }
    if (!Harmonics.empty()) {
        std::vector<TSine> Sines = {{Hz, 1}};
        for (const THarmonic& H : Harmonics)
            Sines.push_back({Hz * H.Number, std::pow(10.0, H.Db / 20)});
        return {std::make_unique<TSineSum>(Sines, std::vector<TSine>{}, Rate), TSineSum::Rms(Sines),
                TSineSum::Bound(Sines)};
    }
    std::unique_ptr<TToneStream> Tone = TToneStream::Exact(Parts, Rate);
    const double Rms = Tone->Rms(), Peak = Tone->Peak();
    // A tone of the component's parts keeps their shares of full scale.
    return {std::move(Tone), Rms, Peak, false, 1.0};
}

std::unique_ptr<TSoundStream> TMeasurementSignal::Levelled(TSource Source) const
{
    const std::optional<double> Rms = RmsDbfs();
    const double Gain = Rms                          ? std::pow(10.0, *Rms / 20) / Source.Rms
                        : Kind == TSignalKind::Noise ? std::pow(10.0, DefaultNoiseLevel / 20) / Source.Rms
                        : Source.Unlevelled          ? *Source.Unlevelled
                                                     : 1 / Source.Peak;
    std::unique_ptr<TSoundStream> Stream =
        std::make_unique<TRoutedStream>(std::move(Source.Stream), Gain, Format.Route, Source.Stereo);
    if (Dither)
        Stream = std::make_unique<TDitherStream>(std::move(Stream), Lsb(), Drawn(Seed) ^ 0x5DEECE66Dull);
    return Stream;
}

std::string TMeasurementSignal::SourceFault() const
{
    const int Rate = Format.Rate;
    const bool NeedsTone = Kind == TSignalKind::Pulse || Kind == TSignalKind::Burst ||
                           (Kind == TSignalKind::Tone &&
                            (RightFrequency || Phase != 0 || Modulation != TModulation::None || !Harmonics.empty()));
    if (NeedsTone && Parts.empty())
        return "this signal needs a tone's frequency";
    const double Hz = Parts.empty() ? 0 : Parts.front().Frequency;
    switch (Kind) {
    case TSignalKind::Sweep:
        for (const double End : {From, To})
            if (!(End >= MinSweepHz && End <= MaxSweepHz))
                return "a sweep's ends must be " + Hertz(MinSweepHz) + " to " + Hertz(MaxSweepHz) + " Hz";
        if (std::max(From, To) >= Rate / 2.0)
            return "a sweep up to " + Hertz(std::max(From, To)) + " Hz needs a rate above twice that, not " +
                   std::to_string(Rate) + " Hz";
        return {};
    case TSignalKind::Noise:
        if (Period && !PowerOfTwoIn(*Period, MinFft, MaxFft))
            return "a noise's period must be a power of two from 1024 to 1048576 frames";
        if (Period && *Period > Frames())
            return "a period of " + std::to_string(*Period) + " frames needs a length of at least " +
                   Hertz(double(*Period) / Rate) + " s";
        if (Band && !(Band->first > 0 && Band->first < Band->second && Band->second < Rate / 2.0))
            return "a noise's band must rise from above 0 Hz to below half the rate (" + std::to_string(Rate / 2) +
                   " Hz)";
        return {};
    case TSignalKind::Pulse:
        if (!(Duty >= 1 && Duty <= 99))
            return "a pulse's duty cycle must be 1 to 99 %";
        return BeyondHalf("a pulse", Hz, Rate);
    case TSignalKind::Burst:
        if (!(BurstCycles >= MinBurst && BurstCycles <= MaxBurst) || BurstCycles * 2 != std::floor(BurstCycles * 2))
            return "a burst must be 0.5 to 100 cycles, in whole or half cycles";
        if (BurstPeriod && !(*BurstPeriod >= BurstCycles))
            return "a burst of " + Hertz(BurstCycles) + " cycles is longer than its period of " + Hertz(*BurstPeriod) +
                   " cycles";
        return BeyondHalf("a burst", Hz, Rate);
    case TSignalKind::Intermod:
        if (!(Intermod.Ratio > 0))
            return "the two tones' amplitude ratio must be above 0";
        if (std::string Fault = BeyondHalf("a tone", Intermod.Low, Rate); !Fault.empty())
            return Fault;
        if (Intermod.Low == Intermod.High)
            return "the two tones must differ";
        return BeyondHalf("a tone", Intermod.High, Rate);
    case TSignalKind::Multitone: {
        if (MultitoneCount < 2 || MultitoneCount > MaxTones)
            return "a multitone must have 2 to 1000 tones";
        if (!(MultitoneFrom > 0 && MultitoneFrom < MultitoneTo))
            return "a multitone's tones must rise from above 0 Hz";
        if (std::string Fault = BeyondHalf("a tone", MultitoneTo, Rate); !Fault.empty())
            return Fault;
        if (!Fft)
            return {};
        if (!PowerOfTwoIn(*Fft, MinFft, MaxFft))
            return "an FFT length must be a power of two from 1024 to 1048576";
        if (*Fft > Frames())
            return "an FFT of " + std::to_string(*Fft) + " frames needs a length of at least " +
                   Hertz(double(*Fft) / Rate) + " s";
        const std::vector<std::size_t> Bins = TMultitone::Bins(
            TMultitone::Frequencies(MultitoneFrom, MultitoneTo, MultitoneCount), Rate, std::size_t(*Fft));
        if (Bins.front() == 0 || std::adjacent_find(Bins.begin(), Bins.end()) != Bins.end())
            return std::to_string(MultitoneCount) + " tones from " + Hertz(MultitoneFrom) +
                   " Hz fall two on one bin of a " + std::to_string(*Fft) + "-point FFT (" +
                   Hertz(double(Rate) / *Fft) + " Hz a bin): take a longer FFT or fewer tones";
        return {};
    }
    case TSignalKind::JTest:
        if (Level)
            return "the J-test has its own level (its tone peaks at -3 dBFS)";
        return {};
    default: break;
    }
    const int Extras =
        int(RightFrequency || Phase != 0) + int(Modulation != TModulation::None) + int(!Harmonics.empty());
    if (Extras > 1)
        return "a right channel of its own, modulation and added harmonics go one at a time";
    if (Extras > 0 && (Parts.size() != 1 || Parts[0].Wave != tgSine))
        return "a right channel of its own, modulation and added harmonics need a single sine";
    if (std::string Fault = BeyondHalf("a tone", Hz, Rate); Extras > 0 && !Fault.empty())
        return Fault;
    if (RightFrequency || Phase != 0) {
        if (Format.Channels != 2)
            return "a right channel of its own needs two channels";
        if (Format.Route != TChannelRoute::Both)
            return "a right channel of its own takes no channel route";
        if (!(std::abs(Phase) <= 360))
            return "a phase must be -360 to 360 degrees";
        if (RightFrequency)
            return BeyondHalf("the right channel's tone", *RightFrequency, Rate);
    }
    if (Modulation == TModulation::Am) {
        if (!(ModulationAmount >= 0 && ModulationAmount <= 100))
            return "an AM depth must be 0 to 100 %";
        if (!(ModulationRate > 0 && ModulationRate < Hz))
            return "a modulation's rate must lie above 0 Hz and below the tone's " + Hertz(Hz) + " Hz";
        return BeyondHalf("the upper sideband", Hz + ModulationRate, Rate);
    }
    if (Modulation == TModulation::Fm) {
        if (!(ModulationRate > 0 && ModulationAmount > 0 && ModulationAmount < Hz))
            return "an FM's rate must be above 0 Hz, its deviation above 0 Hz and below the tone's " + Hertz(Hz) +
                   " Hz";
        // Sidebands beyond the deviation and ten more of the rate lie below -120 dB.
        return BeyondHalf("an FM's band", Hz + ModulationAmount + 10 * ModulationRate, Rate);
    }
    for (const THarmonic& H : Harmonics) {
        if (H.Number < 2)
            return "an added harmonic is the second or higher";
        if (std::string Fault = BeyondHalf(("harmonic " + std::to_string(H.Number)).c_str(), Hz * H.Number, Rate);
            !Fault.empty())
            return Fault;
    }
    return {};
}

std::string TMeasurementSignal::LevelFault() const
{
    if (!Level || LevelUnit == TLevelUnit::Dbfs)
        return {};
    if (!Calibration)
        return "a level in volts needs a calibration: the RMS volts a full-scale sine gives at the output";
    if (!(*Calibration > 0))
        return "a calibration must be above 0 V";
    if ((LevelUnit == TLevelUnit::Vrms || LevelUnit == TLevelUnit::MVrms) && !(*Level > 0))
        return "a level in volts must be above 0";
    return {};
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
    if (Dither && Format.Encoding == TSampleEncoding::Float32)
        return "dither is for 16- and 24-bit samples: float has no step to hide";
    for (const std::string& Fault : {SourceFault(), LevelFault()})
        if (!Fault.empty())
            return Fault;
    double Rms = 1, Peak = 1;
    if (Kind == TSignalKind::Tone && RightFrequency == std::nullopt && Phase == 0 && Modulation == TModulation::None &&
        Harmonics.empty()) {
        const std::unique_ptr<TToneStream> Tone = TToneStream::Exact(Parts, Rate);
        Rms = Tone->Rms();
        Peak = Tone->Peak();
        if (Rms <= 0)
            return "the tone has nothing below half the rate (" + std::to_string(Rate / 2) + " Hz)";
    } else {
        const TSource Source = MakeSource(Rate, false);
        Rms = Source.Rms;
        Peak = Source.Peak;
    }
    if (const std::optional<double> Asked = RmsDbfs()) {
        const double Crest = 20 * std::log10(Peak / Rms);
        if (*Asked + Crest > 1e-9)
            return "a level of " + InUnit(*Asked) + " RMS would clip: this signal's peaks lie " + Decibels(Crest) +
                   " dB above its RMS, so it takes at most " + InUnit(-Crest);
    }
    return {};
}

std::unique_ptr<TSoundStream> TMeasurementSignal::MakeStream(int Rate, bool Repeat) const
{
    return Levelled(MakeSource(Rate, Repeat));
}

std::unique_ptr<TSoundStream> TMeasurementSignal::FileStream() const
{
    if (Kind != TSignalKind::Noise || Period)
        return MakeStream(Format.Rate, false);
    // The same noise twice: once to measure, once to write.
    TMeasurementSignal Fixed = *this;
    Fixed.Seed = Drawn(Seed);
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
