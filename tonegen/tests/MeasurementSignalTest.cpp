// The measurement signals as exported files, measured from their samples: each row a
// signal, its settings, what is measured and the bound it keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <sndfile.h>

#include "SignalMeasures.h"
#include "TMeasurementSignal.h"
#include "TWaveFields.h"
#include "TWaveFile.h"

namespace fs = std::filesystem;

namespace {

// The bytes of the file a signal exports, read back.
std::string ExportedBytes(const TMeasurementSignal& Signal)
{
    const fs::path File = fs::temp_directory_path() / ("signal-" + std::to_string(::getpid()) + ".wav");
    std::error_code Error;
    EXPECT_TRUE(Signal.Export(File, Error)) << Error.message();
    std::ifstream In(File, std::ios::binary);
    std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    fs::remove(File);
    EXPECT_EQ(Bytes.size(), Signal.FileSize());
    return Bytes;
}

// The file a signal exports, read back.
TWaveFile Exported(const TMeasurementSignal& Signal) { return TWaveFile::FromBytes(ExportedBytes(Signal)); }

// Builds a sweep from the settings a row varies; those not named here keep the defaults of
// TMeasurementSignal. An empty Level is handed on as empty, which is not the same as a level of 0
// dB.
TMeasurementSignal Sweep(double From, double To, TSweepLaw Law, int Rate, TSampleEncoding Encoding, double Seconds,
                         std::optional<double> Level = {})
{
    TMeasurementSignal S;
    S.Kind = TSignalKind::Sweep;
    S.From = From;
    S.To = To;
    S.Law = Law;
    S.Format.Rate = Rate;
    S.Format.Encoding = Encoding;
    S.Seconds = Seconds;
    S.Level = Level;
    return S;
}

// The seed is fixed so that the measured slopes and levels come out the same on each run; with
// fresh noise a value close to its bound could pass once and fail the next time. The encoding
// stays at its default.
TMeasurementSignal Noise(TNoiseColour Colour, int Rate, double Seconds, std::optional<double> Level = {})
{
    TMeasurementSignal S;
    S.Kind = TSignalKind::Noise;
    S.Colour = Colour;
    S.Seed = 17;
    S.Format.Rate = Rate;
    S.Seconds = Seconds;
    S.Level = Level;
    return S;
}

// Takes the signal by value, so the caller's signal keeps its seed and the changed copy can go
// straight into a table row.
TMeasurementSignal Seeded(TMeasurementSignal S, std::uint64_t Seed)
{
    S.Seed = Seed;
    return S;
}

// One part at share 100, one second long. A whole number of hertz therefore gives a whole number
// of periods: 997 Hz makes exactly 997.
TMeasurementSignal Sine(double Hz, int Rate, TSampleEncoding Encoding, std::optional<double> Level = {})
{
    TMeasurementSignal S;
    S.Parts = {{100, Hz, tgSine}};
    S.Format.Rate = Rate;
    S.Format.Encoding = Encoding;
    S.Seconds = 1;
    S.Level = Level;
    return S;
}

// The cycles a sweep's law has made Seconds into it.
std::function<double(double)> LawOf(const TMeasurementSignal& S)
{
    // The values are copied into locals and captured by value, so the returned function doesn't
    // depend on S staying alive.
    const double T = S.Seconds, F1 = S.From, F2 = S.To;
    // The integral of a frequency that moves evenly from F1 to F2. At t = T it gives T * (F1 + F2)
    // / 2: 20 to 20000 Hz in 10 s makes 100100 cycles.
    if (S.Law == TSweepLaw::Linear)
        return [=](double t) { return F1 * t + (F2 - F1) * t * t / (2 * T); };
    // The integral of F1 * (F2 / F1)^(t / T). At t = T it comes to (F2 - F1) * T / ln(F2 / F1),
    // about 28924 cycles for 20 to 20000 Hz in 10 s. In a downward sweep the logarithm and the
    // bracket are both negative, so the count still grows. Equal ends would divide zero by zero,
    // so From and To must differ here.
    return [=](double t) { return F1 * T / std::log(F2 / F1) * (std::exp(t / T * std::log(F2 / F1)) - 1); };
}

struct TRow {
    const char* Name;
    TMeasurementSignal Signal;
    std::function<double(const TMeasurementSignal&, const TWaveFile&)> Measured;
    double Bound; // the measure stays at or below it
};

double SweepFrequencyError(const TMeasurementSignal& S, const TWaveFile& W)
{
    return Measure::CheckSweep(W.Channels[0], W.Rate, LawOf(S)).FrequencyError;
}

double SweepLevelSpread(const TMeasurementSignal& S, const TWaveFile& W)
{
    return Measure::CheckSweep(W.Channels[0], W.Rate, LawOf(S)).LevelSpreadDb;
}

double FirstSample(const TMeasurementSignal&, const TWaveFile& W) { return std::abs(W.Channels[0][0]); }

// The octave bands: how far the fitted slope is from the colour's, and the largest
// distance of a band from the line of the colour's slope.
int PowerOf(TNoiseColour Colour) { return Colour == TNoiseColour::White ? 0 : Colour == TNoiseColour::Pink ? 1 : 2; }

Measure::TBandCheck Bands(const TMeasurementSignal& S, const TWaveFile& W)
{
    const int Power = PowerOf(S.Colour);
    return Measure::OctaveBands(W.Channels[0], W.Rate, TColouredNoise::LowEdge(), TColouredNoise::HighEdge(W.Rate),
                                Power, 3.0 - 3.0 * Power);
}

double SlopeError(const TMeasurementSignal& S, const TWaveFile& W)
{
    return std::abs(Bands(S, W).Slope - (3.0 - 3.0 * PowerOf(S.Colour)));
}

double LargestBandOff(const TMeasurementSignal& S, const TWaveFile& W) { return Bands(S, W).LargestOff; }

// How far the samples' fourth moment is from a Gaussian's (3 times the square of the
// second): 0 for Gaussian noise, -1.2 for evenly spread values. Twenty seconds of white
// noise hold it to about 0.005.
double KurtosisOff(const TMeasurementSignal&, const TWaveFile& W)
{
    double Second = 0, Fourth = 0;
    for (const double V : W.Channels[0]) {
        Second += V * V;
        Fourth += V * V * V * V;
    }
    const auto N = double(W.Channels[0].size());
    return std::abs(Fourth / N / ((Second / N) * (Second / N)) - 3);
}

// The largest distance of the samples' distribution (in units of their RMS) from a
// Gaussian's, over all amplitudes (Kolmogorov and Smirnov's measure).
double DistributionOff(const TMeasurementSignal&, const TWaveFile& W)
{
    std::vector<double> Sorted = W.Channels[0];
    std::sort(Sorted.begin(), Sorted.end());
    const auto N = double(Sorted.size());
    double Second = 0;
    for (const double V : Sorted)
        Second += V * V;
    const double Rms = std::sqrt(Second / N);
    double Largest = 0;
    for (std::size_t I = 0; I < Sorted.size(); ++I) {
        const double Gaussian = 0.5 * std::erfc(-Sorted[I] / Rms / std::numbers::sqrt2);
        Largest = std::max({Largest, std::abs(double(I) / N - Gaussian), std::abs(double(I + 1) / N - Gaussian)});
    }
    return Largest;
}

double LevelError(const TMeasurementSignal& S, const TWaveFile& W)
{
    return std::abs(Measure::RmsDb(W.Channels[0]) - *S.Level);
}

double ThdPlusNoise(const TMeasurementSignal& S, const TWaveFile& W)
{
    return Measure::ThdPlusNoiseDb(W.Channels[0], S.Parts[0].Frequency, W.Rate);
}

TEST(MeasurementSignal, KeepsItsBounds)
{
    using enum TSampleEncoding;
    using enum TSweepLaw;
    using enum TNoiseColour;
    const TRow Rows[] = {
        {"log sweep 20..20000 Hz, 10 s, 48 kHz 24-bit: frequency off the law",
         Sweep(20, 20000, Exponential, 48000, Pcm24, 10), SweepFrequencyError, 0.0005},
        {"log sweep 20..20000 Hz: level spread, dB", Sweep(20, 20000, Exponential, 48000, Pcm24, 10), SweepLevelSpread,
         0.05},
        {"log sweep: first sample", Sweep(20, 20000, Exponential, 48000, Pcm24, 1), FirstSample, 0},
        {"log sweep down 20000..20 Hz, 96 kHz float: frequency", Sweep(20000, 20, Exponential, 96000, Float32, 5),
         SweepFrequencyError, 0.0005},
        {"log sweep 1..1000 Hz, 44.1 kHz 16-bit: frequency", Sweep(1, 1000, Exponential, 44100, Pcm16, 20),
         SweepFrequencyError, 0.0005},
        {"linear sweep 20..20000 Hz, 44.1 kHz: frequency", Sweep(20, 20000, Linear, 44100, Pcm24, 10),
         SweepFrequencyError, 0.0005},
        {"linear sweep 20..20000 Hz: level spread, dB", Sweep(20, 20000, Linear, 44100, Pcm24, 10), SweepLevelSpread,
         0.05},
        {"linear sweep down: first sample", Sweep(1000, 20, Linear, 48000, Pcm16, 1), FirstSample, 0},
        {"pink noise, 20 s: octave-band slope off 0 dB", Noise(Pink, 48000, 20), SlopeError, 0.3},
        {"pink noise, 20 s: a band off the line, dB", Noise(Pink, 48000, 20), LargestBandOff, 1},
        {"brown noise, 20 s: slope off -3 dB", Noise(Brown, 48000, 20), SlopeError, 0.3},
        {"brown noise, 20 s: a band off the line, dB", Noise(Brown, 48000, 20), LargestBandOff, 1},
        {"white noise, 20 s, 44.1 kHz: slope off +3 dB", Noise(White, 44100, 20), SlopeError, 0.3},
        {"white noise, 20 s, 44.1 kHz: a band off the line, dB", Noise(White, 44100, 20), LargestBandOff, 1},
        {"white noise, 20 s: kurtosis off a Gaussian's", Noise(White, 48000, 20), KurtosisOff, 0.015},
        {"pink noise, 20 s: kurtosis off a Gaussian's", Noise(Pink, 48000, 20), KurtosisOff, 0.05},
        {"white noise, 20 s: distribution off a Gaussian's", Noise(White, 48000, 20), DistributionOff, 0.002},
        {"pink noise, 20 s: distribution off a Gaussian's", Noise(Pink, 48000, 20), DistributionOff, 0.003},
        {"sine at -20 dBFS: RMS off, dB", Sine(997, 48000, Pcm24, -20), LevelError, 0.05},
        {"sine at -3.01 dBFS, 16-bit: RMS off, dB", Sine(1000, 44100, Pcm16, -3.0103), LevelError, 0.05},
        {"pink noise at -20 dBFS, 20 s: RMS off, dB", Noise(Pink, 48000, 20, -20), LevelError, 0.1},
        {"white noise at -15 dBFS, 20 s: RMS off, dB", Noise(White, 48000, 20, -15), LevelError, 0.1},
        // A seed whose 20 s wander 0.45 dB from brown noise's average level.
        {"brown noise at -20 dBFS, 20 s, seed 25: RMS off, dB", Seeded(Noise(Brown, 48000, 20, -20), 25), LevelError,
         0.1},
        {"log sweep at -6 dBFS: RMS off, dB", Sweep(20, 20000, Exponential, 48000, Pcm24, 5, -6), LevelError, 0.05},
        {"997 Hz sine, 48 kHz 24-bit: THD+N, dB", Sine(997, 48000, Pcm24), ThdPlusNoise, -120},
        {"997 Hz sine, 48 kHz float: THD+N, dB", Sine(997, 48000, Float32), ThdPlusNoise, -130},
    };
    for (const TRow& Row : Rows) {
        ASSERT_EQ(Row.Signal.Fault(), "") << Row.Name;
        const TWaveFile Wave = Exported(Row.Signal);
        ASSERT_EQ(Wave.Rate, Row.Signal.Format.Rate) << Row.Name;
        ASSERT_EQ(std::int64_t(Wave.Channels.at(0).size()), Row.Signal.Frames()) << Row.Name;
        const double Value = Row.Measured(Row.Signal, Wave);
        EXPECT_LE(Value, Row.Bound) << Row.Name;
        std::cout << "  " << Row.Name << ": " << Value << '\n';
    }
}

// Seeded noise is the same each time, and unseeded noise never is.
TEST(MeasurementSignal, ASeedRepeatsTheNoise)
{
    TMeasurementSignal S = Noise(TNoiseColour::Pink, 48000, 0.5);
    const auto Once = Exported(S).Channels[0], Again = Exported(S).Channels[0];
    EXPECT_EQ(Once, Again);
    // Without a seed, two exports of the same object must differ, so the noise has to be drawn
    // anew for each export and not once for each object.
    S.Seed.reset();
    EXPECT_NE(Exported(S).Channels[0], Exported(S).Channels[0]);
}

TEST(MeasurementSignal, RoutesTheChannels)
{
    struct TCase {
        TChannelRoute Route;
        double Left, Right; // the factor on each channel
    };
    const TCase Cases[] = {{TChannelRoute::Both, 1, 1},
                           {TChannelRoute::Left, 1, 0},
                           {TChannelRoute::Right, 0, 1},
                           {TChannelRoute::Inverted, 1, -1}};
    for (const TCase& C : Cases) {
        TMeasurementSignal S = Sine(1000, 48000, TSampleEncoding::Pcm24, -10);
        S.Format.Channels = 2;
        S.Format.Route = C.Route;
        const TWaveFile W = Exported(S);
        const TMeasurementSignal Mono = Sine(1000, 48000, TSampleEncoding::Pcm24, -10);
        const std::vector<double> Reference = Exported(Mono).Channels[0];
        ASSERT_EQ(W.Channels.size(), 2u);
        for (std::size_t I = 0; I < Reference.size(); ++I) {
            ASSERT_EQ(W.Channels[0][I], C.Left * Reference[I] + 0.0) << int(C.Route) << " at " << I;
            ASSERT_EQ(W.Channels[1][I], C.Right * Reference[I] + 0.0) << int(C.Route) << " at " << I;
        }
    }
}

TEST(MeasurementSignal, RefusesWhatItCannotMake)
{
    const std::pair<TMeasurementSignal, const char*> Cases[] = {
        {Sine(1000, 48000, TSampleEncoding::Pcm24, -3), "would clip"},
        {Sine(1000, 48000, TSampleEncoding::Pcm24, 0), "at most -3.0103 dBFS"},
        {Sine(1000, 48000, TSampleEncoding::Pcm24, -3.004), "at most -3.0103 dBFS"},
        {Noise(TNoiseColour::Pink, 48000, 1, -12), "at most -15 dBFS"},
        {Sweep(20, 20000, TSweepLaw::Exponential, 32000, TSampleEncoding::Pcm16, 1), "needs a rate above twice"},
        {Sweep(0.5, 20000, TSweepLaw::Exponential, 48000, TSampleEncoding::Pcm16, 1), "1 to 20000 Hz"},
        {Sine(15000, 8000, TSampleEncoding::Pcm16), "nothing below half the rate"},
        {Sweep(20, 200, TSweepLaw::Linear, 48000, TSampleEncoding::Pcm16, 86401), "24 h"},
        {Sweep(20, 200, TSweepLaw::Linear, 4000, TSampleEncoding::Pcm16, 1), "outside 8000..192000"},
        {Sweep(20, 200, TSweepLaw::Linear, 48000, TSampleEncoding::Pcm16, 0.0099), "10 ms to 24 h"},
    };
    for (const auto& [Signal, Says] : Cases)
        EXPECT_NE(Signal.Fault().find(Says), std::string::npos) << Says << ": " << Signal.Fault();
    // The edges themselves are signals: the help and the messages give them as the limits.
    const std::pair<TMeasurementSignal, const char*> Edges[] = {
        {Sine(1000, 48000, TSampleEncoding::Pcm24, -3.0103), "the loudest sine"},
        {Noise(TNoiseColour::White, 48000, 1, -15), "the loudest noise"},
        {Sweep(20, 200, TSweepLaw::Linear, 8000, TSampleEncoding::Pcm16, 0.01), "the shortest length, 10 ms"},
        {Sweep(20, 200, TSweepLaw::Linear, 192000, TSampleEncoding::Pcm24, 86400), "the longest, 24 h"},
        {Sweep(1, 20000, TSweepLaw::Exponential, 44100, TSampleEncoding::Pcm16, 1), "a sweep's ends, 1 and 20000 Hz"},
        {Sweep(20, 3999, TSweepLaw::Exponential, 8000, TSampleEncoding::Pcm16, 1), "the lowest rate"},
    };
    for (const auto& [Signal, Edge] : Edges)
        EXPECT_EQ(Signal.Fault(), "") << Edge;
}

// Each exported file's header, read as any reader reads it, agrees with the file: the
// RIFF size, the format (PCM or float, directly or as an extensible format's subformat),
// the data chunk's whole frames and the pad byte after odd data, and the size the signal
// gives for it beforehand.
TEST(MeasurementSignal, FilesTellTheirFormatAndSizes)
{
    using enum TSampleEncoding;
    struct TCase {
        const char* Name;
        TMeasurementSignal Signal;
        int Channels;
    };
    const TCase Cases[] = {
        {"16-bit mono sine, 44.1 kHz", Sine(1000, 44100, Pcm16), 1},
        {"24-bit mono, 441 frames: odd data and a pad byte",
         Sweep(20, 2000, TSweepLaw::Exponential, 44100, Pcm24, 0.01), 1},
        {"24-bit stereo sweep, 48 kHz", Sweep(20, 20000, TSweepLaw::Linear, 48000, Pcm24, 0.5), 2},
        {"float mono sweep, 96 kHz", Sweep(20, 20000, TSweepLaw::Exponential, 96000, Float32, 0.25), 1},
        {"float stereo sine, 192 kHz", Sine(997, 192000, Float32, -10), 2},
        {"16-bit stereo noise, 8 kHz, the shortest length", Noise(TNoiseColour::Pink, 8000, 0.01), 2},
    };
    for (TCase C : Cases) {
        SCOPED_TRACE(C.Name);
        TMeasurementSignal& S = C.Signal;
        S.Format.Channels = C.Channels;
        ASSERT_EQ(S.Fault(), "");
        const std::string Bytes = ExportedBytes(S);
        const TWaveFields W = TWaveFields::Read(Bytes);
        EXPECT_EQ(W.Faults(Bytes.size()), "");
        EXPECT_EQ(W.Container, "RIFF");
        EXPECT_EQ(W.Encoding, S.Format.Encoding == Float32 ? TWaveFields::Float : TWaveFields::Pcm);
        EXPECT_EQ(W.Bits, S.Format.Bits());
        EXPECT_EQ(W.Channels, C.Channels);
        EXPECT_EQ(W.Rate, S.Format.Rate);
        EXPECT_EQ(std::int64_t(W.Frames()), S.Frames());
        EXPECT_EQ(W.DataSize, S.DataSize());
    }
}

// The loudest sine peaks at full scale exactly. The integer files hold the float file's
// samples rounded, and its peaks at full scale: never wrapped round to the other sign.
TEST(MeasurementSignal, IntegerSamplesStopAtFullScale)
{
    TMeasurementSignal S = Sine(1000, 48000, TSampleEncoding::Float32, -3.0103);
    const std::vector<double> Float = Exported(S).Channels.at(0);
    double Loudest = 0;
    for (const double V : Float)
        Loudest = std::max(Loudest, std::abs(V));
    ASSERT_GE(Loudest, 1.0 - 1e-6);
    for (const TSampleEncoding Encoding : {TSampleEncoding::Pcm16, TSampleEncoding::Pcm24}) {
        S.Format.Encoding = Encoding;
        SCOPED_TRACE(S.Format.Bits());
        const TWaveFile Wave = Exported(S);
        ASSERT_EQ(Wave.Channels.at(0).size(), Float.size());
        const double Step = std::ldexp(1.0, 1 - Wave.Bits);
        for (std::size_t I = 0; I < Float.size(); ++I)
            ASSERT_NEAR(Wave.Channels[0][I], std::clamp(Float[I], -1.0, 1.0), 2 * Step) << "frame " << I;
    }
}

// An output that keeps the first bytes written to it and counts the rest: a file of any
// size in little memory and no disk. A writer may go back and finish its header.
class THeadKeeper final : public std::streambuf {
public:
    static constexpr std::uint64_t Kept = 1 << 16;
    std::string Head;
    std::uint64_t Size = 0;

protected:
    std::streamsize xsputn(const char* Bytes, std::streamsize Count) override
    {
        const auto N = std::uint64_t(Count);
        if (FAt < Kept) {
            const std::uint64_t Here = std::min(N, Kept - FAt);
            if (Head.size() < FAt + Here)
                Head.resize(std::size_t(FAt + Here));
            std::copy_n(Bytes, Here, Head.begin() + std::ptrdiff_t(FAt));
        }
        FAt += N;
        Size = std::max(Size, FAt);
        return Count;
    }
    int_type overflow(int_type C) override
    {
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            const char Byte = traits_type::to_char_type(C);
            xsputn(&Byte, 1);
        }
        return traits_type::not_eof(C);
    }
    pos_type seekoff(off_type Off, std::ios_base::seekdir Dir, std::ios_base::openmode) override
    {
        const std::uint64_t From = Dir == std::ios_base::beg ? 0 : Dir == std::ios_base::cur ? FAt : Size;
        FAt = std::uint64_t(off_type(From) + Off);
        return pos_type(off_type(FAt));
    }
    pos_type seekpos(pos_type At, std::ios_base::openmode Mode) override
    {
        return seekoff(off_type(At), std::ios_base::beg, Mode);
    }

private:
    std::uint64_t FAt = 0;
};

// A file past 4 GiB, written whole: RF64, whose ds64 chunk gives the sizes that RIFF's
// 32-bit words cannot hold, each agreeing with the bytes written.
TEST(MeasurementSignal, AFilePastFourGibibytesTellsItsSizesInDs64)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Half a billion frames take a sanitized build minutes; the shorter files run the same
    // writer under the sanitizers, and the sizes past 4 GiB are the release build's to check.
    GTEST_SKIP() << "4 GiB of samples are for the release build";
#endif
    TMeasurementSignal S = Sine(1000, 8000, TSampleEncoding::Float32);
    S.Format.Channels = 2;
    S.Seconds = 67109; // 8 bytes a frame: 4 GiB and 8000 bytes
    ASSERT_EQ(S.Fault(), "");
    ASSERT_GT(S.DataSize(), 1ull << 32);
    THeadKeeper Kept;
    std::ostream Out(&Kept);
    ASSERT_TRUE(S.Write(Out));
    EXPECT_EQ(Kept.Size, S.FileSize());
    const TWaveFields W = TWaveFields::Read(Kept.Head);
    EXPECT_EQ(W.Faults(Kept.Size), "");
    EXPECT_EQ(W.Container, "RF64");
    EXPECT_EQ(W.Encoding, TWaveFields::Float);
    EXPECT_EQ(W.Channels, 2);
    EXPECT_EQ(std::int64_t(W.Frames()), S.Frames());
    EXPECT_EQ(W.DataSize, S.DataSize());
    // The highest level, exact or as two decimals round it, is a sine at full scale.
    for (const double Level : {-3.0103, -3.01}) {
        const TMeasurementSignal Loudest = Sine(1000, 48000, TSampleEncoding::Pcm24, Level);
        EXPECT_EQ(Loudest.Fault(), "") << Level;
        const std::vector<double> Samples = Exported(Loudest).Channels[0];
        EXPECT_EQ(*std::max_element(Samples.begin(), Samples.end()), 8388607.0 / 8388608) << Level;
    }
}

// A day at 48 kHz in 24-bit stereo is past RIFF's 4 GiB: the file is RF64, with the sizes
// in its ds64 chunk.
TEST(MeasurementSignal, LongFilesAreRf64)
{
    TMeasurementSignal Day = Sweep(20, 20000, TSweepLaw::Exponential, 48000, TSampleEncoding::Pcm24, 86400);
    Day.Format.Channels = 2;
    EXPECT_EQ(Day.DataSize(), 86400ull * 48000 * 6);
    EXPECT_EQ(Day.FileSize(), Day.DataSize() + 116);
    Day.Seconds = 3600;
    EXPECT_EQ(Day.FileSize(), Day.DataSize() + 80);
    std::ostringstream Out;
    TMeasurementSignal Short = Sweep(20, 200, TSweepLaw::Linear, 8000, TSampleEncoding::Pcm24, 0.01);
    ASSERT_TRUE(Short.Write(Out));
    EXPECT_EQ(Out.str().size(), 80u + 80 * 3);
}

} // namespace

namespace {

// The first Size bytes of a file.
std::string Head(const fs::path& File, std::size_t Size)
{
    std::ifstream In(File, std::ios::binary);
    std::string Bytes(Size, '\0');
    In.read(Bytes.data(), std::streamsize(Size));
    Bytes.resize(std::size_t(In.gcount()));
    return Bytes;
}

// The header that the reference writer of its format gives a file of Frames frames:
// libsndfile for PCM, sox for float (libsndfile's float header makes sox warn).
std::string ReferenceHeader(const TSignalFormat& Format, std::int64_t Frames, std::size_t Size)
{
    const fs::path File = fs::temp_directory_path() / ("reference-" + std::to_string(::getpid()) + ".wav");
    if (Format.Encoding == TSampleEncoding::Float32) {
        const std::string Command = "sox -r " + std::to_string(Format.Rate) + " -c " + std::to_string(Format.Channels) +
                                    " -n -b 32 -e float " + File.string() + " synth " + std::to_string(Frames) +
                                    "s sine 100";
        EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
    } else {
        SF_INFO Info{};
        Info.samplerate = Format.Rate;
        Info.channels = Format.Channels;
        Info.format = Format.Encoding == TSampleEncoding::Pcm16 ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                                                                : SF_FORMAT_WAVEX | SF_FORMAT_PCM_24;
        SNDFILE* Out = sf_open(File.c_str(), SFM_WRITE, &Info);
        EXPECT_NE(Out, nullptr) << sf_strerror(nullptr);
        const std::vector<int> Silence(std::size_t(Frames * Format.Channels));
        sf_writef_int(Out, Silence.data(), Frames);
        sf_close(Out);
    }
    std::string Bytes = Head(File, Size);
    fs::remove(File);
    return Bytes;
}

// Every sample format, both channel counts, odd and even data: the header byte for byte as
// the reference writers make it (the format tag, the speakers of an extensible one, the
// frame count of a fact chunk), the file a whole number of words long with the pad byte
// after odd data, and the same bytes on a stream as in a file.
TEST(MeasurementSignal, WavHeadersAreTheReferenceWritersOwn)
{
    struct TCase {
        TSampleEncoding Encoding;
        int Channels, Rate;
        double Seconds;
    };
    const TCase Cases[] = {
        {TSampleEncoding::Pcm16, 1, 44100, 0.05},   {TSampleEncoding::Pcm16, 2, 8000, 0.0101},
        {TSampleEncoding::Pcm24, 1, 48000, 0.0201}, {TSampleEncoding::Pcm24, 2, 192000, 0.01},
        {TSampleEncoding::Float32, 1, 96000, 0.02}, {TSampleEncoding::Float32, 2, 22050, 0.0111},
    };
    for (const TCase& C : Cases) {
        TMeasurementSignal S = Sweep(20, 2000, TSweepLaw::Linear, C.Rate, C.Encoding, C.Seconds);
        S.Format.Channels = C.Channels;
        SCOPED_TRACE(std::to_string(S.Format.Bits()) + " bits, " + std::to_string(C.Channels) + " channels, " +
                     std::to_string(S.Frames()) + " frames");
        std::ostringstream Stream;
        ASSERT_TRUE(S.Write(Stream));
        const std::string Streamed = Stream.str();
        ASSERT_EQ(Streamed.size(), S.FileSize());
        EXPECT_EQ(Streamed.size() % 2, 0u);
        const std::size_t HeaderSize = S.FileSize() - S.DataSize() - S.DataSize() % 2;
        EXPECT_EQ(Streamed.substr(0, HeaderSize), ReferenceHeader(S.Format, S.Frames(), HeaderSize));
        if (S.DataSize() % 2 != 0) {
            EXPECT_EQ(Streamed.back(), '\0');
        }

        const fs::path File = fs::temp_directory_path() / ("stream-" + std::to_string(::getpid()) + ".wav");
        std::error_code Error;
        ASSERT_TRUE(S.Export(File, Error)) << Error.message();
        EXPECT_EQ(Head(File, Streamed.size() + 1), Streamed);
        fs::remove(File);
    }
}

// Each file type holds the WAV file's very samples, read back through libsndfile; FLAC
// takes no float.
// A disk that fills up while a WAV file is written says so, whatever the signal, though
// the file is written on a thread of its own.
TEST(MeasurementSignal, AFullDiskIsReported)
{
    TMeasurementSignal Long = Noise(TNoiseColour::Pink, 48000, 120);
    Long.Format.Channels = 2;
    for (const TMeasurementSignal& S :
         {Sine(1000, 48000, TSampleEncoding::Pcm24), Noise(TNoiseColour::White, 48000, 2), Long,
          Sweep(20, 20000, TSweepLaw::Exponential, 48000, TSampleEncoding::Pcm16, 30)}) {
        std::error_code Error;
        EXPECT_FALSE(S.Export("/dev/full", Error));
        EXPECT_EQ(Error, std::errc::no_space_on_device) << Error.message();
    }
}

TEST(MeasurementSignal, EveryFileTypeHoldsTheSameSamples)
{
    const std::pair<TFileType, int> Types[] = {{TFileType::Wav, SF_FORMAT_WAV},
                                               {TFileType::Flac, SF_FORMAT_FLAC},
                                               {TFileType::Aiff, SF_FORMAT_AIFF},
                                               {TFileType::W64, SF_FORMAT_W64}};
    const std::pair<TSampleEncoding, int> Encodings[] = {{TSampleEncoding::Pcm16, SF_FORMAT_PCM_16},
                                                         {TSampleEncoding::Pcm24, SF_FORMAT_PCM_24},
                                                         {TSampleEncoding::Float32, SF_FORMAT_FLOAT}};
    const fs::path File = fs::temp_directory_path() / ("type-" + std::to_string(::getpid()));
    for (const auto& [Encoding, Minor] : Encodings) {
        TMeasurementSignal S = Noise(TNoiseColour::White, 44100, 0.05, -16);
        S.Format.Encoding = Encoding;
        S.Format.Channels = 2;
        S.Format.Route = TChannelRoute::Inverted;
        const TWaveFile Wav = Exported(S);
        for (const auto& [Type, Major] : Types) {
            SCOPED_TRACE(std::to_string(Major) + " " + std::to_string(Minor));
            S.Type = Type;
            if (Type == TFileType::Flac && Encoding == TSampleEncoding::Float32) {
                EXPECT_NE(S.Fault().find("FLAC"), std::string::npos) << S.Fault();
                continue;
            }
            std::error_code Error;
            ASSERT_TRUE(S.Export(File, Error)) << Error.message();
            const TWaveFile Read = TWaveFile::Read(File.string());
            const int Expected = Type == TFileType::Wav && Encoding == TSampleEncoding::Pcm24 ? SF_FORMAT_WAVEX : Major;
            EXPECT_EQ(Read.Format, Expected | Minor);
            EXPECT_EQ(Read.Rate, 44100);
            EXPECT_EQ(Read.Channels, Wav.Channels);
        }
    }
    fs::remove(File);
}

} // namespace

namespace {

// This second of white noise peaks 15.68 dB above its RMS, past the crest that Gaussian
// noise keeps to all but once in ten million samples; measured whole, it is refused at
// -15 dBFS with the level it takes, and at that level its peak is full scale.
TEST(MeasurementSignal, NoiseWhoseExactPeakWouldClipIsRefused)
{
    TMeasurementSignal S = Seeded(Noise(TNoiseColour::White, 192000, 1, -15), 1324);
    S.Format.Encoding = TSampleEncoding::Float32;
    EXPECT_EQ(S.Fault(), "") << "by the usual crest";
    ASSERT_TRUE(S.MeasureNoise());
    const std::string Fault = S.Fault();
    const std::string Says = "so it takes at most ";
    ASSERT_NE(Fault.find(Says), std::string::npos) << Fault;
    const double Highest = std::stod(Fault.substr(Fault.find(Says) + Says.size()));
    EXPECT_NEAR(Highest, -15.6767, 0.0002) << Fault;

    S.Level = Highest;
    EXPECT_EQ(S.Fault(), "");
    const TWaveFile W = Exported(S);
    double Peak = 0, Sum = 0;
    for (const double V : W.Channels[0]) {
        Peak = std::max(Peak, std::abs(V));
        Sum += V * V;
    }
    EXPECT_LE(Peak, 1.0);
    EXPECT_GT(Peak, 0.9999);
    EXPECT_NEAR(10 * std::log10(Sum / double(W.Channels[0].size())), Highest, 0.0001);
}

} // namespace

namespace {

// A noise file short enough is written from the samples its measuring kept, a longer one
// from the same noise made again: both are the same file.
TEST(MeasurementSignal, KeptNoiseIsTheNoiseMadeAgain)
{
    TMeasurementSignal S = Noise(TNoiseColour::Brown, 48000, 0.5, -20);
    S.Format.Channels = 2;
    ASSERT_TRUE(S.MeasureNoise());
    ASSERT_NE(S.Measured->Kept, nullptr);
    std::ostringstream Kept, Again;
    ASSERT_TRUE(S.Write(Kept));
    S.Measured->Kept.reset();
    ASSERT_TRUE(S.Write(Again));
    EXPECT_EQ(Kept.str().size(), S.FileSize());
    EXPECT_TRUE(Kept.str() == Again.str());
}

// A file's noise is made on many threads at once, the sound output's on its one thread in
// odd-sized reads: the same seed gives the same samples either way, in every colour and band.
TEST(MeasurementSignal, NoiseIsTheSameOnAnyNumberOfThreads)
{
    struct TCase {
        TNoiseColour Colour;
        int Rate;
        double From, To;
    };
    const TCase Cases[] = {{TNoiseColour::Pink, 48000, 0, 0},
                           {TNoiseColour::White, 44100, 0, 0},
                           {TNoiseColour::Brown, 96000, 100, 10000}};
    for (const TCase& C : Cases) {
        // Past the first few batches of blocks of the threaded one.
        const std::size_t Frames = 9 * std::bit_ceil(std::size_t(C.Rate)) + 123;
        TColouredNoise One(C.Colour, C.Rate, 41, C.From, C.To, 1), Many(C.Colour, C.Rate, 41, C.From, C.To, 4);
        std::vector<float> Played, Block(2 * 1001);
        while (Played.size() < Frames) {
            One.Read(Block.data(), 1001);
            for (std::size_t I = 0; I < 1001; ++I)
                Played.push_back(Block[2 * I]);
        }
        std::vector<float> Made;
        while (Made.size() < Frames) {
            const std::span<const float> Samples = Many.Next();
            Made.insert(Made.end(), Samples.begin(), Samples.end());
        }
        Played.resize(Frames);
        Made.resize(Frames);
        EXPECT_TRUE(Played == Made) << int(C.Colour) << " at " << C.Rate;
        EXPECT_GT(*std::max_element(Made.begin(), Made.end()), 1.0f);
    }
}

// The stream of a sweep as the sound output reads it, Frames frames from its start, in
// blocks of an odd size (the left channel; the right one is its copy).
std::vector<float> Heard(TSoundStream& Stream, std::size_t Frames)
{
    std::vector<float> Left, Block(2 * 1001);
    for (std::size_t Done = 0; Done < Frames; Done += 1001) {
        const auto Count = std::uint32_t(std::min<std::size_t>(1001, Frames - Done));
        Stream.Read(Block.data(), Count);
        for (std::uint32_t I = 0; I < Count; ++I) {
            EXPECT_EQ(Block[2 * I + 1], Block[2 * I]);
            Left.push_back(Block[2 * I]);
        }
    }
    return Left;
}

// A repeated sweep is the one sweep pass after pass, sample for sample, each pass exactly
// its length: an analyser locked to the period finds every pass where it found the first.
// Played once, it is silent after its length.
TEST(MeasurementSignal, ARepeatedSweepRepeatsItsPeriodExactly)
{
    using enum TSweepLaw;
    const std::pair<const char*, TMeasurementSignal> Cases[] = {
        {"log 20..20000 Hz, 0.1 s at 48 kHz", Sweep(20, 20000, Exponential, 48000, TSampleEncoding::Pcm24, 0.1)},
        {"linear down 1000..20 Hz, 542 frames", Sweep(1000, 20, Linear, 44100, TSampleEncoding::Pcm16, 0.0123)},
        {"log 100..3000 Hz at -20 dBFS, 10 ms at 8 kHz",
         Sweep(100, 3000, Exponential, 8000, TSampleEncoding::Pcm16, 0.01, -20)},
    };
    for (const auto& [Name, S] : Cases) {
        SCOPED_TRACE(Name);
        const auto Period = std::size_t(S.Frames());
        const std::vector<float> Once = Heard(*S.MakeStream(S.Format.Rate, false), 2 * Period);
        const std::vector<float> Repeated = Heard(*S.MakeStream(S.Format.Rate, true), 4 * Period + 7);
        EXPECT_EQ(Once[0], 0.0f);
        EXPECT_NE(Once[Period - 1], 0.0f);
        for (std::size_t I = Period; I < Once.size(); ++I)
            ASSERT_EQ(Once[I], 0.0f) << "frame " << I << " after the end";
        for (std::size_t I = 0; I < Repeated.size(); ++I)
            ASSERT_EQ(Repeated[I], Once[I % Period]) << "frame " << I % Period << " of pass " << I / Period;
    }
}

// The steepest step a sweep gives for its fades is the one its highest frequency takes, up
// or down: fades around it are then no steeper than the sweep, and no longer than it asks.
TEST(MeasurementSignal, ASweepsSteepestStepIsItsHighEnds)
{
    using enum TSweepLaw;
    const std::pair<const char*, TMeasurementSignal> Cases[] = {
        {"log up 20..2000 Hz at 48 kHz", Sweep(20, 2000, Exponential, 48000, TSampleEncoding::Pcm24, 1)},
        {"log down 2000..20 Hz at 48 kHz", Sweep(2000, 20, Exponential, 48000, TSampleEncoding::Pcm24, 1)},
        {"linear up 1..50 Hz at 8 kHz", Sweep(1, 50, Linear, 8000, TSampleEncoding::Pcm16, 10)},
        {"linear down 3000..100 Hz at -10 dBFS", Sweep(3000, 100, Linear, 44100, TSampleEncoding::Pcm16, 1, -10)},
    };
    for (const auto& [Name, S] : Cases) {
        SCOPED_TRACE(Name);
        const std::unique_ptr<TSoundStream> Stream = S.MakeStream(S.Format.Rate, false);
        const std::vector<float> X = Heard(*Stream, std::size_t(S.Frames()));
        float Largest = 0;
        for (std::size_t I = 1; I < X.size(); ++I)
            Largest = std::max(Largest, std::abs(X[I] - X[I - 1]));
        EXPECT_GE(Stream->Steepest(), Largest);
        EXPECT_LE(Stream->Steepest(), 1.03f * Largest);
    }
}

// A day-long sweep is the sine of its law's own phase to the last sample, within the
// rounding of a float sample: the phase, however many turns it has made, is taken within
// one turn before its sine. The phase at a moment is the same at any rate: 50 Hz reaches
// the end of the day in a few million frames.
TEST(MeasurementSignal, ADayLongSweepKeepsItsPhaseToTheLastSample)
{
    constexpr int Rate = 50;
    constexpr std::int64_t Frames = 86400 * Rate;
    for (const TSweepLaw Law : {TSweepLaw::Exponential, TSweepLaw::Linear}) {
        SCOPED_TRACE(Law == TSweepLaw::Linear ? "linear" : "log");
        TSweepStream Stream(20, 20000, Law, Frames, Rate, false);
        std::vector<float> Block(2 * 4096);
        double Largest = 0;
        std::int64_t Where = 0;
        for (std::int64_t First = 0; First < Frames; First += 4096) {
            const auto Count = std::uint32_t(std::min<std::int64_t>(4096, Frames - First));
            Stream.Read(Block.data(), Count);
            for (std::uint32_t I = 0; I < Count; ++I) {
                const long double Turns = Stream.Cycles(double(First + I) / Rate);
                const long double Exact = std::sin(2 * std::numbers::pi_v<long double> * (Turns - std::floor(Turns)));
                const double Off = double(std::abs(Block[2 * I] - Exact));
                if (Off > Largest) {
                    Largest = Off;
                    Where = First + I;
                }
            }
        }
        EXPECT_LE(Largest, std::ldexp(1.0, -24)) << "at " << double(Where) / Rate << " s";
    }
}

} // namespace
