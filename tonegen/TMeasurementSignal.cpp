/*
 * Turns the settings of a test signal into a refusal, a stream of samples or a finished file.
 * MakeSource builds the bare signal with its RMS and peak, Levelled scales it by them and adds
 * routing and dither, and TWriter hands the result out in blocks to the WAV packer or to
 * libsndfile. Refusal holds the same figures against the settings; the code that makes the signal
 * does not repeat its checks. Noise that does not repeat is measured by running through it once,
 * and the seed, the figures and, for a short file, the samples are stored, so that the file holds
 * the very noise that was measured.
 */
#include "TMeasurementSignal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <span>
#include <thread>
#include <utility>

#include <complex>
#include <condition_variable>
#include <mutex>
#include <numbers>

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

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

// A level given to two decimals stands for the exact one it rounds: -3.01 dBFS for a sine
// at full scale.
constexpr double LevelRounding = 0.005;

// A header's bytes, little-endian, one field after the other.
struct THeader {
    // Room for the longest header that Header builds: 12 bytes up to WAVE, 36 of ds64, 48 of the
    // extensible fmt, 12 of fact and 8 of data make 116. Put does not check the bound, so a new
    // chunk has to be counted here.
    std::array<std::uint8_t, 128> Bytes{};
    std::size_t Size = 0;

    // The lowest Width bytes of Value, lowest first: Put(40, 4) stores 28 00 00 00. Higher bytes
    // are dropped, so the caller picks a width that holds the value.
    void Put(std::uint64_t Value, int Width)
    {
        for (int I = 0; I < Width; ++I)
            Bytes[Size++] = std::uint8_t(Value >> (8 * I));
    }
    // Takes a literal of exactly four letters, the fifth element being its terminator, which is
    // not stored; a tag of another length does not compile.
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
    // The sum lies between 2^52 and 2^53, where doubles are one apart, so the addition itself
    // rounds: 2.5 becomes 2 and 3.5 becomes 4. A compiler allowed to reorder floating-point sums
    // would cancel the constant and leave plain truncation.
    return std::int32_t((Held + 0x1.8p52) - 0x1.8p52);
}

// Whole samples of Width bytes, little-endian. Out has room for one word past the last
// sample: on a little-endian machine each sample is stored as a whole word, whose top
// bytes the next one overwrites.
template <int Width>
std::uint8_t* PackWhole(std::span<const float> Samples, double Scale, std::uint8_t* Out)
{
    for (const float V : Samples) {
        const auto Word = std::uint32_t(Whole(V, Scale));
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes are stored but Out moves on by Width: at 24 bits a sample of -1 is ff ff
            // ff ff, of which three stay and the fourth gives way to the next sample.
            std::memcpy(Out, &Word, sizeof Word);
            Out += Width;
        } else {
            for (int B = 0; B < Width; ++B)
                *Out++ = std::uint8_t(Word >> (8 * B));
        }
    }
    // The end of the samples proper, from which WavPieces takes the length of the piece; what the
    // last word spilled lies beyond it.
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

// The integer that a sample of 1 becomes. Float falls under the 24-bit figure, but both writers
// pack floats without using the scale.
double FullScale(TSampleEncoding Encoding) { return Encoding == TSampleEncoding::Pcm16 ? 32767.0 : 8388607.0; }

} // namespace

// Rounded to the nearest, so that a length with no exact binary form, such as 0.1 s at 44100,
// still gives its 4410 frames. The header, the noise measurement and the writer count by this one
// figure and so agree.
std::int64_t TMeasurementSignal::Frames() const { return std::llround(Seconds * Format.Rate); }

std::uint64_t TMeasurementSignal::DataSize() const
{
    return std::uint64_t(Frames()) * std::uint64_t(Format.BytesPerFrame());
}

// The size of the WAV form, with the pad byte that WavPieces adds after odd data; the files
// libsndfile writes have sizes of their own.
std::uint64_t TMeasurementSignal::FileSize() const { return Header().size() + DataSize() + DataSize() % 2; }

namespace {

// A full-scale sine's RMS lies this far below full scale.
const double SineCrestDb = 20 * std::log10(std::sqrt(2.0));

using TStyle = TFaultNumber::TStyle;

TFaultNumber Whole(int Value) { return {double(Value), TStyle::Whole}; }
TFaultNumber Short(double Value) { return {Value, TStyle::Short}; }

// Why Who's tone of Hz cannot be made at Rate, or nothing.
TSignalFault BeyondHalf(TFaultSubject Who, double Hz, int Rate, int Harmonic = 0)
{
    // Written as a negated test so that a NaN is refused as well.
    if (!(Hz > 0))
        return {TRefused::NotAboveZero, Who, Harmonic};
    // Half the rate itself is refused too: a sine of 24000 Hz at 48000 has two samples a cycle,
    // and what they catch of it depends on its phase alone.
    if (Hz >= Rate / 2.0)
        return {TRefused::BeyondHalf, Who, Harmonic, {Short(Hz), Whole(Rate)}};
    return {};
}

// Value & (Value - 1) clears the lowest set bit: 1024 leaves 0, while 1536 leaves 1024. Low must
// be above 0, since 0 would pass the bit test.
bool PowerOfTwoIn(int Value, int Low, int High) { return Value >= Low && Value <= High && (Value & (Value - 1)) == 0; }

// Coloured noise, of RMS 1, by the crest that it keeps but once in ten million samples.
double NoisePeak() { return std::pow(10.0, TMeasurementSignal::NoiseCrestDb / 20); }

// A file's noise is made on every processor there is: the samples are the same on one.
int FileThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// Without a seed each call draws another, so whoever needs the same noise twice has to keep the
// result, as MeasureNoise does. Two draws of 32 bits fill the 64.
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
    // A real signal of Length frames has Length / 2 + 1 bins. The loop leaves the first and the
    // last at zero: a constant offset and half the rate.
    std::vector<std::complex<double>> Bins(Length / 2 + 1);
    for (std::size_t K = 1; K < Length / 2; ++K) {
        // Drawn before the band is looked at, so that a bin keeps its phase for a given seed
        // whatever the band is.
        const double Phase = Turn(Random);
        const double Hz = double(K) * Rate / double(Length);
        if (Band && !(Hz >= Band->first && Hz <= Band->second))
            continue;
        // Pink power falls as 1 / K, so the magnitude falls as its root; the last case falls twice
        // as fast in dB. Bin 4 gets 1, 0.5 or 0.25. The common scale is of no matter, since the
        // gain is worked out from the stream's own RMS and peak.
        const double Magnitude = Colour == TNoiseColour::White  ? 1.0
                                 : Colour == TNoiseColour::Pink ? 1 / std::sqrt(double(K))
                                                                : 1 / double(K);
        Bins[K] = std::polar(Magnitude, Phase);
    }
    return Bins;
}

} // namespace

// One step of the encoding, full scale being 1. Float has no such step and takes the 24-bit one,
// which the J-test still needs in a float file.
double TMeasurementSignal::Lsb() const
{
    return Format.Encoding == TSampleEncoding::Pcm16 ? 1 / 32767.0 : 1 / 8388607.0;
}

// The level asked for, turned into plain RMS dB below full scale, or nothing when none was given.
// With a calibration of 2 V, 1 Vrms gives 20 log10(1 / 2) = -6.02, less the sine's 3.01: -9.03.
// The logarithm needs volts above zero, which LevelFault sees to.
std::optional<double> TMeasurementSignal::RmsDbfs() const
{
    if (!Level)
        return {};
    double Volts = 0;
    switch (LevelUnit) {
    // AES17 calls a full-scale sine 0 dBFS although its RMS lies 3.01 dB lower, so 0 becomes -3.01
    // here; the other convention is plain RMS already.
    case TLevelUnit::Dbfs: return Convention == TDbfs::Aes17 ? *Level - SineCrestDb : *Level;
    case TLevelUnit::Dbu: Volts = std::sqrt(0.6) * std::pow(10.0, *Level / 20); break;
    case TLevelUnit::Dbv: Volts = std::pow(10.0, *Level / 20); break;
    case TLevelUnit::Vrms: Volts = *Level; break;
    case TLevelUnit::MVrms: Volts = *Level / 1000; break;
    }
    // A sine of the calibration's volts is a full-scale sine.
    return 20 * std::log10(Volts / Calibration.value_or(1)) - SineCrestDb;
}

// The way back from RmsDbfs, for messages in the unit the user chose: -9.03 at a calibration of 2
// V becomes 1 V again. Both have to change together, or a refusal would quote a level that is
// refused when typed in.
TFaultNumber TMeasurementSignal::InUnit(double Rms, bool AtMost) const
{
    using TStyle = TFaultNumber::TStyle;
    const double Volts = Calibration.value_or(1) * std::pow(10.0, (Rms + SineCrestDb) / 20);
    // AtMost marks a figure as the highest level allowed, which is styled apart from one that
    // merely repeats what was asked.
    const TStyle Db = AtMost ? TStyle::Limit : TStyle::Hundredths;
    switch (LevelUnit) {
    case TLevelUnit::Dbu: return {20 * std::log10(Volts / std::sqrt(0.6)), Db, TFaultUnit::Dbu};
    case TLevelUnit::Dbv: return {20 * std::log10(Volts), Db, TFaultUnit::Dbv};
    case TLevelUnit::Vrms: return {Volts, TStyle::Four, TFaultUnit::Volts};
    case TLevelUnit::MVrms: return {Volts * 1000, TStyle::Four, TFaultUnit::Millivolts};
    default:
        return Convention == TDbfs::Aes17 ? TFaultNumber{Rms + SineCrestDb, Db, TFaultUnit::DbfsAes17}
                                          : TFaultNumber{Rms, Db, TFaultUnit::Dbfs};
    }
}

// Each case pairs its stream with the RMS and peak it has at gain 1; the last two fields, where
// given, say that the channels differ and which gain holds when no level is asked for. The
// settings are used as they stand, so Refusal comes first. Repeat reaches the sweep alone.
TMeasurementSignal::TSource TMeasurementSignal::MakeSource(int Rate, bool Repeat) const
{
    // The fallback keeps front() from being called on an empty list for the kinds that need no
    // tone.
    const double Hz = Parts.empty() ? 1000 : Parts.front().Frequency;
    switch (Kind) {
    case TSignalKind::Sweep: {
        // Counted at the Rate passed in and not by Frames(), which goes by the file's rate.
        const auto At = std::llround(Seconds * Rate);
        return {std::make_unique<TSweepStream>(From, To, Law, At, Rate, Repeat), 1 / std::sqrt(2.0), 1.0};
    }
    case TSignalKind::Noise: {
        if (Period) {
            auto Stream = std::make_unique<TPeriodicStream>(
                NoiseSpectrum(Colour, std::size_t(*Period), Rate, Band, Drawn(Seed)), Rate);
            // Read before the return, because braces are evaluated from left to right and Stream
            // would already be moved from when asked for its figures.
            const double Rms = Stream->Rms(), Peak = Stream->Peak();
            return {std::move(Stream), Rms, Peak};
        }
        return {MakeNoise(Rate, Drawn(Seed), 1), 1.0, NoisePeak()};
    }
    case TSignalKind::Pulse: {
        auto Stream = std::make_unique<TPulseStream>(Hz, Duty / 100, Rate);
        const double Rms = Stream->Rms();
        return {std::move(Stream), Rms, 1.0};
    }
    case TSignalKind::Burst: {
        const double Energy = TBurstStream::Energy(BurstCycles, Window);
        // The RMS spreads one burst's energy over the cycles from one burst to the next. Without a
        // period there is a single burst in the whole signal: 1 s at 1000 Hz makes 1000 cycles, so
        // an energy of 5 would give sqrt(5 / 1000), or 0.071.
        const double Cycles = BurstPeriod ? *BurstPeriod : Seconds * Hz;
        return {std::make_unique<TBurstStream>(Hz, BurstCycles, BurstPeriod, Window, Rate), std::sqrt(Energy / Cycles),
                TBurstStream::Peak(BurstCycles, Window)};
    }
    case TSignalKind::Intermod: {
        // Ratio is the low tone's amplitude over the high one's. Only their proportion counts,
        // because Levelled divides by the RMS or the bound of the pair.
        const std::vector<TSine> Sines = {{Intermod.Low, Intermod.Ratio}, {Intermod.High, 1}};
        return {std::make_unique<TSineSum>(Sines, std::vector<TSine>{}, Rate), TSineSum::Rms(Sines),
                TSineSum::Bound(Sines)};
    }
    case TSignalKind::Multitone: {
        const std::vector<double> Tones = TMultitone::Frequencies(MultitoneFrom, MultitoneTo, MultitoneCount);
        // With an FFT length the tones are put on its bins, and the sum repeats every Length
        // frames; without one each tone keeps its own frequency and is summed as a sine.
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
        // The closing 1.0 leaves the signal at its own level. Without it Levelled would raise the
        // peak to full scale, and the steps of one LSB would no longer be one.
        return {std::move(Stream), Rms, Peak, false, 1.0};
    }
    default: break;
    }
    // A plain tone or one with a single extra gets here. SourceFault refuses two kinds of extra at
    // once, so the order of these tests decides nothing.
    if (RightFrequency || Phase != 0) {
        const std::vector<TSine> Left = {{Hz, 1}};
        // Phase is in degrees and the sine takes radians: 90 becomes pi / 2. A right tone without
        // a frequency of its own repeats the left one's, shifted.
        const std::vector<TSine> Right = {{RightFrequency.value_or(Hz), 1, Phase * std::numbers::pi / 180}};
        return {std::make_unique<TSineSum>(Left, Right, Rate), 1 / std::sqrt(2.0), 1.0, true};
    }
    if (Modulation != TModulation::None) {
        // The depth of AM is a percentage, 50 becoming 0.5; for FM the amount is a deviation in Hz
        // and passes unchanged.
        const double Amount = Modulation == TModulation::Am ? ModulationAmount / 100 : ModulationAmount;
        return {std::make_unique<TModulatedTone>(Modulation, Hz, ModulationRate, Amount, Rate),
                TModulatedTone::Rms(Modulation, Amount), 1.0};
    }
    if (!Harmonics.empty()) {
        // The harmonics' levels are relative to the fundamental's amplitude of 1: number 3 at -40
        // dB on 1000 Hz adds 3000 Hz with an amplitude of 0.01.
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

std::unique_ptr<TColouredNoise> TMeasurementSignal::MakeNoise(int Rate, std::uint64_t Drawing, int Threads) const
{
    // No band is passed on as 0 and 0, which cannot be mistaken for a real one, as SourceFault
    // demands edges above zero.
    const auto [Lowest, Highest] = Band.value_or(std::pair{0.0, 0.0});
    return std::make_unique<TColouredNoise>(Colour, Rate, Drawing, Lowest, Highest, Threads);
}

std::unique_ptr<TSoundStream> TMeasurementSignal::Levelled(TSource Source) const
{
    const std::optional<double> Rms = RmsDbfs();
    // A level asked for comes first, then noise's default, then the source's own gain, and
    // otherwise the peak is brought to full scale. For a sine of RMS 0.7071 at -20 dBFS the gain
    // is 0.1 / 0.7071 = 0.1414.
    double Gain = Rms                          ? std::pow(10.0, *Rms / 20) / Source.Rms
                  : Kind == TSignalKind::Noise ? std::pow(10.0, DefaultNoiseLevel / 20) / Source.Rms
                  : Source.Unlevelled          ? *Source.Unlevelled
                                               : 1 / Source.Peak;
    // A level that rounds the highest one is that one.
    Gain = std::min(Gain, 1 / Source.Peak);
    std::unique_ptr<TSoundStream> Stream =
        std::make_unique<TRoutedStream>(std::move(Source.Stream), Gain, Format.Route, Source.Stereo);
    // Dither goes on last: its size is a step of the file's encoding, which the gain must not
    // scale. With a seed set, the xor starts it from another number than the noise, and both can
    // still be repeated.
    if (Dither)
        Stream = std::make_unique<TDitherStream>(std::move(Stream), Lsb(), Drawn(Seed) ^ 0x5DEECE66Dull);
    return Stream;
}

// Returns the first fault in the settings of the kind chosen; the others' settings are not looked
// at. Ranges written as a negated test refuse a NaN as well. The tone's own checks follow the
// switch.
TSignalFault TMeasurementSignal::SourceFault() const
{
    const int Rate = Format.Rate;
    const bool NeedsTone = Kind == TSignalKind::Pulse || Kind == TSignalKind::Burst ||
                           (Kind == TSignalKind::Tone &&
                            (RightFrequency || Phase != 0 || Modulation != TModulation::None || !Harmonics.empty()));
    // The frequency for these comes from the first part. A plain tone without parts is not refused
    // here.
    if (NeedsTone && Parts.empty())
        return {TRefused::NeedsTone};
    const double Hz = Parts.empty() ? 0 : Parts.front().Frequency;
    switch (Kind) {
    case TSignalKind::Sweep:
        for (const double End : {From, To})
            if (!(End >= MinSweepHz && End <= MaxSweepHz))
                return {TRefused::SweepEnds, {}, 0, {Short(MinSweepHz), Short(MaxSweepHz)}};
        if (std::max(From, To) >= Rate / 2.0)
            return {TRefused::SweepBeyondHalf, {}, 0, {Short(std::max(From, To)), Whole(Rate)}};
        return {};
    case TSignalKind::Noise:
        if (Period && !PowerOfTwoIn(*Period, MinFft, MaxFft))
            return {TRefused::NoisePeriod};
        // The RMS and peak are those of a whole period, so the file has to hold at least one:
        // 65536 frames take 1.37 s at 48000.
        if (Period && *Period > Frames())
            return {TRefused::PeriodLength, {}, 0, {Whole(*Period), Short(double(*Period) / Rate)}};
        if (Band && !(Band->first > 0 && Band->first < Band->second && Band->second < Rate / 2.0))
            return {TRefused::NoiseBand, {}, 0, {Whole(Rate / 2)}};
        return {};
    case TSignalKind::Pulse:
        if (!(Duty >= 1 && Duty <= 99))
            return {TRefused::PulseDuty};
        return BeyondHalf(TFaultSubject::Pulse, Hz, Rate);
    case TSignalKind::Burst:
        // Whole and half cycles pass: 2.5 doubled is 5, its own floor, while 2.3 doubled is 4.6
        // and is refused.
        if (!(BurstCycles >= MinBurst && BurstCycles <= MaxBurst) || BurstCycles * 2 != std::floor(BurstCycles * 2))
            return {TRefused::BurstCycles};
        // A shorter period would start the next burst before this one had ended.
        if (BurstPeriod && !(*BurstPeriod >= BurstCycles))
            return {TRefused::BurstPeriod, {}, 0, {Short(BurstCycles), Short(*BurstPeriod)}};
        return BeyondHalf(TFaultSubject::Burst, Hz, Rate);
    case TSignalKind::Intermod:
        if (!(Intermod.Ratio > 0))
            return {TRefused::AmplitudeRatio};
        if (TSignalFault Fault = BeyondHalf(TFaultSubject::Tone, Intermod.Low, Rate))
            return Fault;
        if (Intermod.Low == Intermod.High)
            return {TRefused::TonesSame};
        return BeyondHalf(TFaultSubject::Tone, Intermod.High, Rate);
    case TSignalKind::Multitone: {
        if (MultitoneCount < 2 || MultitoneCount > MaxTones)
            return {TRefused::MultitoneCount};
        if (!(MultitoneFrom > 0 && MultitoneFrom < MultitoneTo))
            return {TRefused::MultitoneRise};
        if (TSignalFault Fault = BeyondHalf(TFaultSubject::Tone, MultitoneTo, Rate))
            return Fault;
        // The checks below concern the bins, which exist only with an FFT length.
        if (!Fft)
            return {};
        if (!PowerOfTwoIn(*Fft, MinFft, MaxFft))
            return {TRefused::FftLength};
        if (*Fft > Frames())
            return {TRefused::FftLonger, {}, 0, {Whole(*Fft), Short(double(*Fft) / Rate)}};
        const std::vector<std::size_t> Bins = TMultitone::Bins(
            TMultitone::Frequencies(MultitoneFrom, MultitoneTo, MultitoneCount), Rate, std::size_t(*Fft));
        // Bin 0 is no tone, and two tones on one bin would merge: at 48000 with 1024 frames the
        // bins lie 46.9 Hz apart, too wide for 100 and 110 Hz. Only neighbours are compared, which
        // relies on the bins coming in rising order.
        if (Bins.front() == 0 || std::adjacent_find(Bins.begin(), Bins.end()) != Bins.end())
            return {TRefused::FftBins,
                    {},
                    0,
                    {Whole(MultitoneCount), Short(MultitoneFrom), Whole(*Fft), Short(double(Rate) / *Fft)}};
        return {};
    }
    case TSignalKind::JTest:
        if (Level)
            return {TRefused::JTestLevel};
        return {};
    default: break;
    }
    // A right frequency and a phase count as one extra, since MakeSource builds both into the same
    // right channel.
    const int Extras =
        int(RightFrequency || Phase != 0) + int(Modulation != TModulation::None) + int(!Harmonics.empty());
    if (Extras > 1)
        return {TRefused::ExtrasTogether};
    if (Extras > 0 && (Parts.size() != 1 || Parts[0].Wave != tgSine))
        return {TRefused::ExtrasSingleSine};
    // The fault is heeded only with an extra. A plain tone may have several parts, or none and so
    // an Hz of 0, and is judged by its RMS and peak in Refusal instead.
    if (TSignalFault Fault = BeyondHalf(TFaultSubject::Tone, Hz, Rate); Extras > 0 && Fault)
        return Fault;
    if (RightFrequency || Phase != 0) {
        if (Format.Channels != 2)
            return {TRefused::RightTwoChannels};
        if (Format.Route != TChannelRoute::Both)
            return {TRefused::RightRoute};
        if (!(std::abs(Phase) <= 360))
            return {TRefused::PhaseRange};
        if (RightFrequency)
            return BeyondHalf(TFaultSubject::RightTone, *RightFrequency, Rate);
    }
    if (Modulation == TModulation::Am) {
        if (!(ModulationAmount >= 0 && ModulationAmount <= 100))
            return {TRefused::AmDepth};
        // The lower sideband lies at Hz - ModulationRate and must stay above zero. The upper one
        // is checked next: 20000 Hz modulated at 5000 reaches 25000, beyond half of 48000.
        if (!(ModulationRate > 0 && ModulationRate < Hz))
            return {TRefused::ModulationRate, {}, 0, {Short(Hz)}};
        return BeyondHalf(TFaultSubject::UpperSideband, Hz + ModulationRate, Rate);
    }
    if (Modulation == TModulation::Fm) {
        // A deviation below Hz keeps the swinging frequency above zero. For 1000 Hz, a deviation
        // of 500 and a rate of 50, the band checked below reaches 1000 + 500 + 500 = 2000 Hz.
        if (!(ModulationRate > 0 && ModulationAmount > 0 && ModulationAmount < Hz))
            return {TRefused::FmRate, {}, 0, {Short(Hz)}};
        // Sidebands beyond the deviation and ten more of the rate lie below -120 dB.
        return BeyondHalf(TFaultSubject::FmBand, Hz + ModulationAmount + 10 * ModulationRate, Rate);
    }
    for (const THarmonic& H : Harmonics) {
        // Number 1 would be the fundamental itself, which MakeSource has already put in.
        if (H.Number < 2)
            return {TRefused::HarmonicNumber};
        if (TSignalFault Fault = BeyondHalf(TFaultSubject::Harmonic, Hz * H.Number, Rate, H.Number))
            return Fault;
    }
    return {};
}

TSignalFault TMeasurementSignal::LevelFault() const
{
    // Only volts and the dB units based on them need a calibration to relate them to full scale.
    if (!Level || LevelUnit == TLevelUnit::Dbfs)
        return {};
    if (!Calibration)
        return {TRefused::NeedsCalibration};
    if (!(*Calibration > 0))
        return {TRefused::CalibrationZero};
    // RmsDbfs takes the logarithm of these; a level in dBu or dBV may be negative.
    if ((LevelUnit == TLevelUnit::Vrms || LevelUnit == TLevelUnit::MVrms) && !(*Level > 0))
        return {TRefused::VoltsZero};
    return {};
}

// Returns the first reason not to make the signal, or a fault that tests false. The format and the
// length are settled first, because the later checks compute frame counts and build streams from
// them.
TSignalFault TMeasurementSignal::Refusal() const
{
    const int Rate = Format.Rate;
    if (Rate < TSignalFormat::MinRate || Rate > TSignalFormat::MaxRate)
        return {TRefused::RateRange, {}, 0, {Whole(Rate)}};
    if (!(Seconds >= 0.01 && Seconds <= MaxSeconds))
        return {TRefused::LengthRange};
    if (Format.Channels == 1 && Format.Route != TChannelRoute::Both)
        return {TRefused::RouteChannels};
    if (Type == TFileType::Flac && Format.Encoding == TSampleEncoding::Float32)
        return {TRefused::FlacFloat};
    // AIFF counts its chunks in 32 bits, and 64 bytes are left for what surrounds the data. Stereo
    // at 24 bits and 48000 takes 288000 bytes a second and so ends at about 4 hours and 8 minutes.
    if (Type == TFileType::Aiff && DataSize() > 0xFFFFFFFFull - 64)
        return {TRefused::AiffSize};
    if (Dither && Format.Encoding == TSampleEncoding::Float32)
        return {TRefused::DitherFloat};
    if (Dither && Kind == TSignalKind::JTest)
        return {TRefused::DitherJTest};
    for (const TSignalFault& Fault : {SourceFault(), LevelFault()})
        if (Fault)
            return Fault;
    double Rms = 1, Peak = 1;
    if (Kind == TSignalKind::Tone && RightFrequency == std::nullopt && Phase == 0 && Modulation == TModulation::None &&
        Harmonics.empty()) {
        const std::unique_ptr<TToneStream> Tone = TToneStream::Exact(Parts, Rate);
        Rms = Tone->Rms();
        Peak = Tone->Peak();
        // An RMS of zero would be a division by zero in the crest below.
        if (Rms <= 0)
            return {TRefused::ToneSilent, {}, 0, {Whole(Rate / 2)}};
    } else if (Kind == TSignalKind::Noise && !Period) {
        // Known without making it: its filter alone takes longer than a short file.
        Peak = NoisePeak();
    } else {
        // Built for its two figures alone and thrown away again.
        const TSource Source = MakeSource(Rate, false);
        Rms = Source.Rms;
        Peak = Source.Peak;
    }
    const double Crest = 20 * std::log10(Peak / Rms);
    // Without a level the signal is taken at its crest below full scale, which puts its peak
    // exactly there; noise has a default level instead.
    const double Asked = RmsDbfs().value_or(Kind == TSignalKind::Noise ? DefaultNoiseLevel : -Crest);
    // The sum is how far the peak would pass full scale. A sine's crest is 3.0103 dB: -3.01
    // exceeds by 0.0003 and passes, -3.00 by 0.0103 and is refused. Levelled then trims the small
    // excess off the gain.
    if (Asked + Crest > LevelRounding)
        return {TRefused::LevelClips, {}, 0, {InUnit(Asked, false), {Crest, TStyle::Hundredths}, InUnit(-Crest, true)}};
    // The noise a file holds, whose every sample is known.
    if (Measured) {
        // The first test took noise's nominal crest; this one takes the crest of the samples
        // themselves, which a rare high peak can make larger.
        const double Exact = 20 * std::log10(Measured->Peak / Measured->Rms);
        if (Asked + Exact > LevelRounding)
            return {TRefused::NoiseClips,
                    {},
                    0,
                    {InUnit(Asked, false), Short(Seconds), {Exact, TStyle::Hundredths}, InUnit(-Exact, true)}};
    }
    return {};
}

std::string TMeasurementSignal::Fault() const { return Refusal().Text(); }

// Returns false only when stopped, and then Measured stays as it was.
bool TMeasurementSignal::MeasureNoise(const TStopAsked& Stop)
{
    // Periodic noise knows its level from its period.
    if (Kind != TSignalKind::Noise || Period)
        return true;
    // Drawn once and stored with the result, so that FileStream can make the same noise again even
    // when no seed was given.
    const std::uint64_t Fixed = Drawn(Seed);
    const std::unique_ptr<TColouredNoise> Noise = MakeNoise(Format.Rate, Fixed, FileThreads());
    // In lanes, which the processor adds side by side.
    constexpr std::size_t Lanes = 8;
    std::array<double, Lanes> Sums{};
    std::array<float, Lanes> Peaks{};
    // Up to KeptFrames the samples stay in memory and need not be made twice; a longer file stores
    // the seed and the figures alone.
    const bool Keep = Frames() <= KeptFrames;
    auto Kept = std::make_shared<std::vector<float>>();
    if (Keep)
        Kept->reserve(std::size_t(Frames()));
    for (std::int64_t Left = Frames(); Left > 0;) {
        if (Stop && Stop())
            return false;
        std::span<const float> Samples = Noise->Next();
        // The last block is cut to the frames still due, so that the figures cover the file's
        // samples and no others.
        Samples = Samples.first(std::size_t(std::min<std::int64_t>(Left, std::int64_t(Samples.size()))));
        Left -= std::int64_t(Samples.size());
        if (Keep)
            Kept->insert(Kept->end(), Samples.begin(), Samples.end());
        std::size_t I = 0;
        for (; I + Lanes <= Samples.size(); I += Lanes)
            for (std::size_t L = 0; L < Lanes; ++L) {
                const float V = Samples[I + L];
                Sums[L] += double(V) * double(V);
                Peaks[L] = std::max(Peaks[L], std::abs(V));
            }
        // The fewer than eight samples left at a block's end go into the first lane; the totals
        // are the same whichever lane takes them.
        for (; I < Samples.size(); ++I) {
            Sums[0] += double(Samples[I]) * double(Samples[I]);
            Peaks[0] = std::max(Peaks[0], std::abs(Samples[I]));
        }
    }
    double Sum = 0;
    for (const double Lane : Sums)
        Sum += Lane;
    const float Peak = *std::max_element(Peaks.begin(), Peaks.end());
    // Silence gets an RMS and a peak of 1, since Refusal and Levelled divide by them.
    Measured = TNoiseMeasure{Fixed, Sum > 0 ? std::sqrt(Sum / double(Frames())) : 1.0, Peak > 0 ? Peak : 1.0,
                             Keep ? std::move(Kept) : nullptr};
    return true;
}

// Noise kept from its measuring, played back once: on both channels, silence after it.
class TMeasurementSignal::TKept final : public TSoundStream {
public:
    TKept(std::shared_ptr<const std::vector<float>> Samples, int Rate) : FSamples(std::move(Samples)), FRate(Rate) {}

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override
    {
        // FAt runs on past the end, where the test yields zeros.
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

// Noise that does not repeat is levelled here by its nominal RMS and peak, not by measured ones as
// in FileStream, and without a seed differs on every call.
std::unique_ptr<TSoundStream> TMeasurementSignal::MakeStream(int Rate, bool Repeat) const
{
    return Levelled(MakeSource(Rate, Repeat));
}

// Returns null when a stop was asked for during the measuring, which TWriter treats as stopped. A
// Measured already present is used as it is, so it must come from these same settings.
std::unique_ptr<TSoundStream> TMeasurementSignal::FileStream(const TStopAsked& Stop) const
{
    if (Kind != TSignalKind::Noise || Period)
        return MakeStream(Format.Rate, false);
    // The noise measured, kept or made again from its seed.
    TMeasurementSignal Fixed = *this;
    if (!Fixed.Measured && !Fixed.MeasureNoise(Stop))
        return nullptr;
    // Set on the copy so that the noise made again and the dither added in Levelled both start
    // from the measured seed.
    Fixed.Seed = Fixed.Measured->Seed;
    TSource Source = {Fixed.Measured->Kept
                          ? std::make_unique<TKept>(Fixed.Measured->Kept, Format.Rate)
                          : std::unique_ptr<TSoundStream>(MakeNoise(Format.Rate, *Fixed.Seed, FileThreads())),
                      Fixed.Measured->Rms, Fixed.Measured->Peak};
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
    // Chunks counts everything after the first eight bytes: a second of 16-bit stereo at 44100
    // gives 4 + 24 + 8 + 176400 = 176436. The 36 bytes of ds64 are counted before it is known
    // whether they are needed, so a file just under the limit becomes RF64 too.
    const bool Large = Chunks + 36 > 0xFFFFFFFFull;
    const std::uint64_t Riff = Chunks + (Large ? 36 : 0);
    THeader H;
    H.Put(Large ? "RF64" : "RIFF");
    // In RF64 a size of all ones sends the reader to ds64 for the real one; the data chunk does
    // the same.
    H.Put(Large ? 0xFFFFFFFFu : Riff, 4);
    H.Put("WAVE");
    if (Large) {
        H.Put("ds64");
        // Three sizes of 8 bytes and a table length of 4 make 28; the table itself is empty, hence
        // the closing zero.
        H.Put(28, 4);
        H.Put(Riff, 8);
        H.Put(Data, 8);
        H.Put(std::uint64_t(Frames()), 8);
        H.Put(0, 4);
    }
    H.Put("fmt ");
    H.Put(Fmt, 4);
    // The registered format tags: 1 is PCM, 0xFFFE extensible, 3 IEEE float.
    H.Put(Encoding == TSampleEncoding::Pcm16 ? 1 : Encoding == TSampleEncoding::Pcm24 ? 0xFFFE : 3, 2);
    H.Put(std::uint64_t(Format.Channels), 2);
    H.Put(std::uint64_t(Format.Rate), 4);
    H.Put(std::uint64_t(Format.Rate) * std::uint64_t(Format.BytesPerFrame()), 4);
    H.Put(std::uint64_t(Format.BytesPerFrame()), 2);
    H.Put(std::uint64_t(Format.Bits()), 2);
    if (Encoding == TSampleEncoding::Pcm24) {
        // The extension's length: 2 bytes of valid bits, 4 of speakers and 16 of sub-format.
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
    // Making the stream can take a while, as noise may be measured first; a stop during that
    // leaves FStream null.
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
    // Held by reference, so the caller's function has to outlive the writer.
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
    // A stop during the measuring leaves the output untouched, without even a header; the loop
    // then gets nothing and the end reports it.
    if (!Writer.Stopped() && !Put(Head))
        return false;
    const int Width = Format.BytesPerSample();
    const double Scale = FullScale(Format.Encoding);
    // A block of two channels and one word more for PackWhole to spill into: 4096 * 2 * 3 + 4 =
    // 24580 bytes at 24 bits.
    std::vector<std::uint8_t> Bytes(std::size_t(Block) * 2 * std::size_t(Width) + sizeof(std::uint32_t));
    for (std::span<const float> Samples = Writer.Next(); !Samples.empty(); Samples = Writer.Next()) {
        std::uint8_t* const Out = Format.Encoding == TSampleEncoding::Float32 ? PackFloat(Samples, Bytes.data())
                                  : Format.Encoding == TSampleEncoding::Pcm24
                                      ? PackWhole<3>(Samples, Scale, Bytes.data())
                                      : PackWhole<2>(Samples, Scale, Bytes.data());
        // Bytes is filled again for the next block, so Put has to be done with the span when it
        // returns.
        if (!Put({Bytes.data(), std::size_t(Out - Bytes.data())}))
            return false;
    }
    // An empty block means either the end or a stop, and only here are they told apart.
    if (Writer.Stopped()) {
        errno = ECANCELED;
        return false;
    }
    // RIFF keeps every chunk at an even offset: odd data takes a pad byte.
    static constexpr std::uint8_t Pad[1] = {0};
    return DataSize() % 2 == 0 || Put(Pad);
}

namespace {

// A file written on a thread of its own, a MiB at a time, while the next samples are made;
// each MiB is sent to the disk at once, so that the sync that makes the file safe before it
// replaces the old one finds little left to wait for.
class TWriteBehind {
public:
    explicit TWriteBehind(int Fd) : FFd(Fd)
    {
        // Neither buffer grows past Chunk, so filling one never allocates again.
        for (std::vector<std::uint8_t>& Buffer : FBuffers)
            Buffer.reserve(Chunk);
        // Started in the body, once every member that Run uses has been built.
        FThread = std::jthread([this] { Run(); });
    }
    ~TWriteBehind()
    {
        // The cleanup after a failure may itself change errno, which the caller has yet to read.
        const int Kept = errno;
        Close();
        errno = Kept;
    }
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // False, with errno the write's, once a write has failed.
    bool Put(std::span<const std::uint8_t> Bytes)
    {
        while (!Bytes.empty()) {
            // A piece may be split between the buffers. After the 44-byte header and 63 blocks of
            // 16384 bytes, the next block has room for 16340, and its last 44 go into the other
            // buffer.
            const std::size_t Here = std::min(Bytes.size(), Chunk - FFilling->size());
            FFilling->insert(FFilling->end(), Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Here));
            Bytes = Bytes.subspan(Here);
            if (FFilling->size() == Chunk && !Hand())
                return false;
        }
        return true;
    }

    // Writes the rest and waits for it; false as Put.
    bool Close()
    {
        // A second call, such as the destructor's after an explicit one, does nothing and returns
        // true, so the outcome has to be taken from the first.
        if (!FThread.joinable())
            return true;
        const bool Ok = FFilling->empty() || Hand();
        {
            // Set under the mutex: otherwise the thread could test the flag just before, go to
            // sleep just after and miss the wake.
            const std::lock_guard<std::mutex> Hold(FMutex);
            FClosed = true;
        }
        FWake.notify_one();
        FThread.join();
        // The last buffer's error shows only here, as no Hand follows it. No lock is needed once
        // the thread has ended.
        if (Ok && FError != 0) {
            errno = FError;
            return false;
        }
        return Ok;
    }

private:
    static constexpr std::size_t Chunk = std::size_t(1) << 20;

    // Hands the full buffer to the thread once it has written the other one.
    bool Hand()
    {
        std::unique_lock<std::mutex> Hold(FMutex);
        // Holds the maker of samples back to the pace of the disk, with never more than two
        // buffers in memory.
        FIdle.wait(Hold, [this] { return FWriting == nullptr; });
        if (FError != 0) {
            errno = FError;
            return false;
        }
        // The buffer filled goes to the thread, and the other, which it has just let go of, is
        // emptied and filled next. FFilling belongs to the caller's side alone.
        FWriting = FFilling;
        FFilling = FFilling == &FBuffers[0] ? &FBuffers[1] : &FBuffers[0];
        FFilling->clear();
        Hold.unlock();
        FWake.notify_one();
        return true;
    }

    void Run()
    {
        std::uint64_t Written = 0;
        for (;;) {
            std::unique_lock<std::mutex> Hold(FMutex);
            FWake.wait(Hold, [this] { return FWriting != nullptr || FClosed; });
            // Only a close gets past the wait with nothing to write, so a buffer handed over
            // before it is still written.
            if (FWriting == nullptr)
                return;
            // Read without the lock, because Hand leaves this buffer alone until FWriting is null
            // again.
            const std::vector<std::uint8_t>& Bytes = *FWriting;
            Hold.unlock();
            // errno belongs to each thread, so the number is carried over in FError and set again
            // on the caller's side.
            const int Error = WriteAll(FFd, Bytes) ? 0 : errno;
            // Starts the write to disk without waiting for it. The result is ignored, since this
            // is only a head start. Written counts from 0, so the file is taken to begin at offset
            // 0.
            if (Error == 0)
                ::sync_file_range(FFd, off_t(Written), off_t(Bytes.size()), SYNC_FILE_RANGE_WRITE);
            Written += Bytes.size();
            Hold.lock();
            // A later success does not clear an error; Hand then refuses everything that follows.
            if (Error != 0)
                FError = Error;
            FWriting = nullptr;
            FIdle.notify_one();
        }
    }

    int FFd;
    std::array<std::vector<std::uint8_t>, 2> FBuffers;
    std::vector<std::uint8_t>* FFilling = &FBuffers[0];
    std::vector<std::uint8_t>* FWriting = nullptr; // the thread's, until it has written it
    bool FClosed = false;
    int FError = 0;
    std::mutex FMutex;
    std::condition_variable FWake, FIdle;
    std::jthread FThread;
};

// libsndfile's I/O onto a file we opened; it seeks, so the file must let it.
struct TSndFile {
    SNDFILE* File = nullptr;
    // Closes the file on the early returns; WriteContainer empties File before it closes it
    // itself.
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
    // SF_FALSE leaves the descriptor open when libsndfile closes, as it belongs to the caller.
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
        // The writef calls count frames, one sample for each channel, while the block counts
        // single samples.
        const auto Count = sf_count_t(Samples.size()) / Format.Channels;
        sf_count_t Done = 0;
        if (Float) {
            std::transform(Samples.begin(), Samples.end(), Held.begin(),
                           [](float V) { return std::clamp(V, -1.0f, 1.0f); });
            Done = sf_writef_float(Out.File, Held.data(), Count);
        } else {
            // At 24 bits the shift is 8: 1 becomes 0x00000100 and -1 becomes 0xFFFFFF00. The shift
            // is done unsigned so that the sign bits simply fall off the top.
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
    // Closing completes the file, so its result counts as a write's. The exchange keeps the
    // destructor from closing it a second time.
    const int Closed = sf_close(std::exchange(Out.File, nullptr));
    if (Closed != 0)
        errno = EIO;
    return Closed == 0;
}

// Writes the WAV form whatever Type says, and needs no seeking.
bool TMeasurementSignal::Write(std::ostream& Out, const TStopAsked& Stop) const
{
    const bool Ok = WavPieces(
        [&Out](std::span<const std::uint8_t> Bytes) {
            Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
            return bool(Out);
        },
        Stop);
    // The flush comes first in the condition so that it also happens after a failure or a stop.
    return bool(Out.flush()) && Ok;
}

bool TMeasurementSignal::Export(const std::filesystem::path& File, std::error_code& Error, const TStopAsked& Stop) const
{
    return WriteFileReplacing(
        File,
        [&](int Fd) {
            if (Type != TFileType::Wav)
                return WriteContainer(Fd, Stop);
            TWriteBehind Out(Fd);
            const bool Ok = WavPieces([&Out](std::span<const std::uint8_t> Bytes) { return Out.Put(Bytes); }, Stop);
            // Called whether or not the pieces went through: the thread must be done with Fd
            // before this returns, and a write that failed late is known only now.
            const bool Closed = Out.Close();
            return Ok && Closed;
        },
        Error);
}
