// The recording analysis on files made here, so that the end-to-end tests can trust it
// to see what they look for.

#include "TRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rate = 48000;

// Writes a stereo WAV file as parecord would: float32 (tag 3, with a fact chunk) or
// 16-bit PCM. DataSize overrides the declared size; 0 leaves the sizes as parecord's
// libsndfile leaves them when it is killed before it closes the file.
void WriteWave(const std::string& Path, const std::vector<float>& Frames, bool Float,
               std::uint32_t DataSize = UINT32_MAX)
{
    std::vector<std::uint8_t> Data;
    for (float Value : Frames) {
        std::uint8_t Bytes[4];
        if (Float) {
            std::memcpy(Bytes, &Value, 4);
            Data.insert(Data.end(), Bytes, Bytes + 4);
        } else {
            const auto S = static_cast<std::int16_t>(std::lround(Value * 32767));
            Data.push_back(static_cast<std::uint8_t>(S & 0xFF));
            Data.push_back(static_cast<std::uint8_t>((S >> 8) & 0xFF));
        }
    }
    if (DataSize == UINT32_MAX)
        DataSize = static_cast<std::uint32_t>(Data.size());
    const std::uint16_t Bits = Float ? 32 : 16;
    std::vector<std::uint8_t> File;
    auto Put = [&File](std::uint32_t Value, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            File.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
    };
    auto Tag = [&File](const char* Id) { File.insert(File.end(), Id, Id + 4); };
    Tag("RIFF");
    Put(DataSize == 0 ? 8 : 4 + 24 + 12 + 8 + DataSize, 4);
    Tag("WAVE");
    Tag("fmt ");
    Put(16, 4);
    Put(Float ? 3 : 1, 2);
    Put(2, 2);
    Put(Rate, 4);
    Put(Rate * 2 * Bits / 8, 4);
    Put(2 * Bits / 8, 2);
    Put(Bits, 2);
    Tag("fact");
    Put(4, 4);
    Put(static_cast<std::uint32_t>(Frames.size() / 2), 4);
    Tag("data");
    Put(DataSize, 4);
    File.insert(File.end(), Data.begin(), Data.end());
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
}

TEST(TRecordingTest, MeasuresAToneAndFindsItsGap)
{
    // 0.2 s of silence, 1 s of 1000 Hz (left at a quarter, right at half) with 5 ms
    // missing at 0.7 s, then 0.3 s of silence.
    const std::size_t Onset = Rate / 5;
    const std::size_t Length = Rate;
    const std::size_t Gap = Onset + Rate * 7 / 10;
    const std::size_t GapLength = Rate / 200; // 5 ms
    std::vector<float> Frames(2 * (Onset + Length + Rate * 3 / 10), 0.0f);
    for (std::size_t I = 0; I < Length; ++I) {
        const std::size_t F = Onset + I;
        if (F >= Gap && F < Gap + GapLength)
            continue;
        const double Value = std::sin(2 * std::numbers::pi * 1000 * double(I) / Rate);
        Frames[2 * F] = static_cast<float>(0.25 * Value);
        Frames[2 * F + 1] = static_cast<float>(0.5 * Value);
    }

    struct TCase {
        const char* Name;
        bool Float;
        std::uint32_t DataSize;
    };
    const TCase Cases[] = {
        {"float32", true, UINT32_MAX},
        {"16-bit", false, UINT32_MAX},
        {"size left unwritten", true, 0},
    };
    const std::string Path =
        (std::filesystem::temp_directory_path() / ("recording_test_" + std::to_string(getpid()) + ".wav")).string();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteWave(Path, Frames, Case.Float, Case.DataSize);
        const TRecording Rec(Path);
        ASSERT_EQ(Rec.Frames(), Frames.size() / 2);
        EXPECT_EQ(Rec.Rate(), Rate);
        // The sine starts at 0: its first sample over the threshold comes a little later.
        EXPECT_NEAR(double(Rec.Onset()), double(Onset), 2);
        EXPECT_NEAR(double(Rec.End()), double(Onset + Length), 2);

        const std::size_t From = Onset + 10;
        const std::size_t To = Gap - 10;
        EXPECT_NEAR(Rec.Frequency(0, From, To), 1000.0, 0.01);
        EXPECT_NEAR(Rec.Frequency(1, From, To), 1000.0, 0.01);
        EXPECT_NEAR(Rec.Peak(1, From, To), 0.5, 0.001);
        EXPECT_NEAR(Rec.Rms(0, From, To) / Rec.Rms(1, From, To), 0.5, 0.001);

        EXPECT_TRUE(Rec.Discontinuities(1, From, To, 1000).empty());
        // The gap's two edges, and nothing else.
        const std::vector<std::size_t> Found = Rec.Discontinuities(1, From, Rec.End() - 2, 1000);
        EXPECT_FALSE(Found.empty());
        const std::size_t Resume = Gap + GapLength;
        for (const std::size_t At : Found)
            EXPECT_TRUE((At >= Gap && At < Gap + 3) || (At >= Resume && At < Resume + 3)) << At;

        // The tone's own steepest step, and the gap as the longest quiet stretch.
        EXPECT_NEAR(Rec.LargestStep(1, From, To), 0.5 * 2 * std::numbers::pi * 1000 / Rate, 0.001);
        EXPECT_LE(Rec.LongestQuiet(From, To), 1u);
        EXPECT_NEAR(double(Rec.LongestQuiet(From, Rec.End())), double(GapLength), 3);

        EXPECT_TRUE(Rec.IsSilent(Rec.End(), Rec.Frames()));
        EXPECT_FALSE(Rec.IsSilent(Rec.End() - 10, Rec.Frames()));
    }
    std::filesystem::remove(Path);
}

// A file of one signal on both channels, removed again when the test ends.
class TSignalFile {
public:
    explicit TSignalFile(const std::vector<float>& Mono)
        : FPath((std::filesystem::temp_directory_path() / ("recording_signal_" + std::to_string(getpid()) + ".wav"))
                    .string())
    {
        std::vector<float> Frames;
        for (float Value : Mono) {
            Frames.push_back(Value);
            Frames.push_back(Value);
        }
        WriteWave(FPath, Frames, true);
    }
    ~TSignalFile() { std::filesystem::remove(FPath); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Two seconds at half scale; the sound changes at one second.
constexpr std::size_t Change = Rate;

std::vector<float> Signal(const std::function<double(std::size_t)>& At)
{
    std::vector<float> Mono(2 * Rate);
    for (std::size_t I = 0; I < Mono.size(); ++I)
        Mono[I] = static_cast<float>(0.5 * At(I));
    return Mono;
}

double Sine(double Frequency, std::size_t Frame, double Phase = 0)
{
    return std::sin(2 * std::numbers::pi * Frequency * double(Frame) / Rate + Phase);
}

// A 5 ms raised-cosine crossfade from Old to New around the change.
double Crossfade(std::size_t Frame, double Old, double New)
{
    const double Length = Rate * 0.005;
    const double T = std::clamp((double(Frame) - double(Change)) / Length + 0.5, 0.0, 1.0);
    const double Gain = 0.5 - 0.5 * std::cos(std::numbers::pi * T);
    return (1 - Gain) * Old + Gain * New;
}

TEST(TRecordingTest, EnvelopeDipsOnlyWhereTonesCancel)
{
    struct TCase {
        const char* Name;
        std::function<double(std::size_t)> At;
        double Above; // the deepest dip lies between these, in dB
        double Below;
    };
    const TCase Cases[] = {
        {"steady tone", [](std::size_t I) { return Sine(1000, I); }, -0.05, 0.01},
        // A phase-continuous step from 1000 to 1001 Hz: the same tone goes on.
        {"frequency step, phase kept",
         [](std::size_t I) {
             const double Turned = 2 * std::numbers::pi * 1000 * double(Change) / Rate;
             return I < Change ? Sine(1000, I) : Sine(1001, I - Change, Turned);
         },
         -0.05, 0.01},
        {"crossfade, phase kept", [](std::size_t I) { return Crossfade(I, Sine(1000, I), Sine(1001, I)); }, -0.05,
         0.01},
        // The same tone restarted in opposite phase: the two cancel halfway through.
        {"crossfade, opposite phase", [](std::size_t I) { return Crossfade(I, Sine(1000, I), -Sine(1000, I)); }, -60,
         -15},
        {"crossfade, a quarter period apart",
         [](std::size_t I) { return Crossfade(I, Sine(1000, I), Sine(1000, I, std::numbers::pi / 2)); }, -3.5, -2.5},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TSignalFile File(Signal(Case.At));
        const TRecording Rec(File.Path());
        const std::size_t From = Rate / 10;
        const std::size_t To = Rec.Frames() - Rate / 10;
        const std::vector<double> Level = Rec.Envelope(0, From, To);
        ASSERT_EQ(Level.size(), To - From);
        EXPECT_NEAR(Level[Rate / 2], 0.5, 0.001); // a steady stretch: the tone's amplitude
        const TRecording::TDip Dip = Rec.DeepestDip(1, From, To);
        EXPECT_GT(Dip.Decibels, Case.Above);
        EXPECT_LT(Dip.Decibels, Case.Below);
        if (Case.Below < -1) {
            EXPECT_NEAR(double(Dip.Frame), double(Change), Rate * 0.001);
        }
    }
}

TEST(TRecordingTest, CorrelationFindsNoiseThatRepeats)
{
    std::mt19937 Random(20261216);
    std::uniform_real_distribution<double> Uniform(-1, 1);
    std::vector<double> Noise(2 * Rate);
    for (double& Value : Noise)
        Value = Uniform(Random);
    struct TCase {
        const char* Name;
        std::function<double(std::size_t)> At;
        double Expected;
        double Tolerance;
    };
    const TCase Cases[] = {
        {"noise looped every second", [&](std::size_t I) { return Noise[I % Rate]; }, 1.0, 1e-6},
        {"fresh noise", [&](std::size_t I) { return Noise[I]; }, 0.0, 0.02},
        {"fresh noise, opposite sign a second later",
         [&](std::size_t I) { return I < Rate ? Noise[I] : -Noise[I - Rate]; }, -1.0, 1e-6},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TSignalFile File(Signal(Case.At));
        const TRecording Rec(File.Path());
        EXPECT_NEAR(Rec.Correlation(0, Rate / 10, Rate * 9 / 10, Rate), Case.Expected, Case.Tolerance);
    }
    // Too late a span for its lag has nothing to compare.
    const TSignalFile File(Signal([&](std::size_t I) { return Noise[I]; }));
    EXPECT_EQ(TRecording(File.Path()).Correlation(0, Rate * 3 / 2, 2 * Rate, Rate), 0.0);
}

TEST(TRecordingTest, RejectsWhatItCannotRead)
{
    const std::string Path =
        (std::filesystem::temp_directory_path() / ("recording_bad_" + std::to_string(getpid()) + ".wav")).string();
    std::ofstream(Path) << "not a wave file at all";
    EXPECT_THROW(TRecording{Path}, std::runtime_error);
    EXPECT_THROW(TRecording{Path + ".missing"}, std::runtime_error);
    std::filesystem::remove(Path);
}

} // namespace
