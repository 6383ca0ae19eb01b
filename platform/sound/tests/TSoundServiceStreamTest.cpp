// What the service hands to the device, read back from SDL's disk driver: the raw
// float32 stereo stream lands in a file.

#include "TSoundReplacement.h"
#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Rate = 48000; // one rate for all: a reopened device starts a new file

struct TFrame {
    float L;
    float R;
};

class TSoundServiceStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Path() =
            std::filesystem::temp_directory_path() / ("platform_sound_stream_" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", Path().c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove(Path()); }

    void SetUp() override
    {
        // The samples exactly as converted; the fades at the edges have a test of their own.
        FSound.SetFading(false);
        ASSERT_TRUE(FSound.Open(Rate));
        // The last buffers of what played before may still be on their way to the file.
        const std::size_t Written = StreamFrames();
        while (StreamFrames() < Written + 4096)
            std::this_thread::sleep_for(1ms);
        FMark = StreamFrames();
    }
    void TearDown() override
    {
        FSound.Stop();
        FSound.SetVolume(0xFFFFFFFF);
        FSound.SetFading(true);
    }

    static std::filesystem::path& Path()
    {
        static std::filesystem::path Value;
        return Value;
    }

    static std::size_t StreamFrames() { return std::filesystem::file_size(Path()) / sizeof(TFrame); }

    // The stream from the first sounding frame after the mark taken in SetUp, waiting
    // until at least Count frames of it are there.
    std::vector<TFrame> SoundFromOnset(std::size_t Count)
    {
        const auto Deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            std::ifstream In(Path(), std::ios::binary);
            In.seekg(static_cast<std::streamoff>(FMark * sizeof(TFrame)));
            std::vector<TFrame> Frames;
            TFrame Frame;
            while (In.read(reinterpret_cast<char*>(&Frame), sizeof Frame))
                Frames.push_back(Frame);
            std::size_t Onset = 0;
            while (Onset < Frames.size() && Frames[Onset].L == 0 && Frames[Onset].R == 0)
                ++Onset;
            if (Frames.size() - Onset >= Count) {
                FOnset = FMark + Onset;
                return {Frames.begin() + static_cast<std::ptrdiff_t>(Onset),
                        Frames.begin() + static_cast<std::ptrdiff_t>(Onset + Count)};
            }
            if (std::chrono::steady_clock::now() > Deadline) {
                ADD_FAILURE() << "the stream never held the sound";
                return {};
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    TSoundService& FSound = TSoundService::Instance();
    std::size_t FMark = 0;  // stream length, in frames, before the sound was started
    std::size_t FOnset = 0; // where the sound begins in the stream
};

// Gains as the volume word gives them.
float GainLeft(std::uint32_t Word) { return float(Word & 0xFFFF) / 65535.0f; }
float GainRight(std::uint32_t Word) { return float(Word >> 16) / 65535.0f; }

// A pattern without zero samples, so the onset is its first frame and every frame
// identifies its gain.
std::vector<int> Pattern(int Count, int Bits)
{
    std::vector<int> Samples;
    for (int I = 0; I < Count; ++I) {
        const int Value = (I * 7919 + 1) % 251 - 125;
        if (Bits == 8)
            Samples.push_back(128 + (Value == 0 ? 1 : Value));
        else
            Samples.push_back((Value == 0 ? 1 : Value) * 261);
    }
    return Samples;
}

TFrame Expected(const std::vector<int>& Samples, int Bits, int Channels, std::size_t Frame, std::uint32_t Volume)
{
    auto ToFloat = [Bits](int S) {
        return Bits == 8 ? static_cast<float>(S - 128) / 128.0f : static_cast<float>(S) / 32768.0f;
    };
    const auto Width = static_cast<std::size_t>(Channels);
    const float L = ToFloat(Samples[Frame * Width]);
    const float R = ToFloat(Samples[Frame * Width + Width - 1]);
    return {L * GainLeft(Volume), R * GainRight(Volume)};
}

TEST_F(TSoundServiceStreamTest, ImageArrivesConvertedScaledAndThenSilence)
{
    struct TCase {
        const char* Name;
        int Bits;
        int Channels;
        std::uint32_t Volume;
        int Frames;
        std::uint32_t DataSize = 0; // 0: the whole sample data
    };
    const TCase Cases[] = {
        {"16-bit mono on both speakers", 16, 1, 0xFFFFFFFF, 3000},
        {"16-bit stereo", 16, 2, 0xFFFFFFFF, 3000},
        {"8-bit unsigned mono", 8, 1, 0xFFFFFFFF, 3000},
        {"8-bit unsigned stereo", 8, 2, 0xFFFFFFFF, 3000},
        {"left at half, right full", 16, 2, 0xFFFF7FFF, 3000},
        {"16-bit mono, left at half, right full", 16, 1, 0xFFFF7FFF, 3000},
        {"8-bit mono, left full, right at a quarter", 8, 1, 0x3FFFFFFF, 3000},
        {"odd data size plays whole frames only", 16, 1, 0xFFFFFFFF, 750, 1499},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FMark = StreamFrames();
        const std::vector<int> Samples = Pattern(Case.Frames * Case.Channels, Case.Bits);
        TWaveImage Image(Rate, Case.Bits, Case.Channels, Samples);
        std::size_t Played = static_cast<std::size_t>(Case.Frames);
        if (Case.DataSize != 0) {
            Image.SetDataSize(Case.DataSize);
            Played = Case.DataSize / static_cast<std::uint32_t>(Case.Channels * Case.Bits / 8);
        }
        FSound.SetVolume(Case.Volume);
        ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Blocking));

        const std::vector<TFrame> Stream = SoundFromOnset(Played + 256);
        ASSERT_FALSE(Stream.empty());
        for (std::size_t I = 0; I < Played; ++I) {
            const TFrame Want = Expected(Samples, Case.Bits, Case.Channels, I, Case.Volume);
            ASSERT_FLOAT_EQ(Stream[I].L, Want.L) << "frame " << I;
            ASSERT_FLOAT_EQ(Stream[I].R, Want.R) << "frame " << I;
        }
        for (std::size_t I = Played; I < Stream.size(); ++I) {
            ASSERT_EQ(Stream[I].L, 0.0f) << "frame " << I;
            ASSERT_EQ(Stream[I].R, 0.0f) << "frame " << I;
        }
    }
}

TEST_F(TSoundServiceStreamTest, LoopRepeatsSeamlesslyAndFollowsVolumeAtOnce)
{
    // 1000 frames against buffers of a power of two: the seams fall inside buffer fills.
    constexpr int Frames = 1000;
    const std::vector<int> Samples = Pattern(Frames * 2, 16);
    const TWaveImage Image(Rate, 16, 2, Samples);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Looped));
    ASSERT_FALSE(SoundFromOnset(4 * Frames).empty());

    constexpr std::uint32_t Half = 0x7FFF7FFF;
    const std::size_t Changed = StreamFrames() - FOnset; // written before the change
    FSound.SetVolume(Half);
    const std::vector<TFrame> Stream = SoundFromOnset(Changed + 12 * Frames);
    FSound.Stop();
    ASSERT_FALSE(Stream.empty());

    // Every frame is the image repeated, at the old gain up to one point and at the new
    // one from there on; the point lies within the next buffer or two after the change.
    std::size_t Switch = 0;
    while (Switch < Stream.size() && Stream[Switch].L == Expected(Samples, 16, 2, Switch % Frames, 0xFFFFFFFF).L)
        ++Switch;
    for (std::size_t I = 0; I < Stream.size(); ++I) {
        const TFrame Want = Expected(Samples, 16, 2, I % Frames, I < Switch ? 0xFFFFFFFF : Half);
        ASSERT_FLOAT_EQ(Stream[I].L, Want.L) << "frame " << I;
        ASSERT_FLOAT_EQ(Stream[I].R, Want.R) << "frame " << I;
    }
    EXPECT_LE(Switch, Changed + 3 * 1024);
    EXPECT_LT(Switch, Stream.size());
}

TEST_F(TSoundServiceStreamTest, OneShotSoundFadesInAndOutOverFiveMilliseconds)
{
    // A constant level shows the gain the device receives frame by frame.
    constexpr int Frames = 3000;
    constexpr int Fade = Rate / 200;
    const TWaveImage Image(Rate, 16, 1, std::vector<int>(Frames, 16384));
    FSound.SetFading(true);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Blocking));

    // The first frame of the fade is silent, so the sound shows from the second.
    const std::vector<TFrame> Stream = SoundFromOnset(Frames + 256);
    ASSERT_FALSE(Stream.empty());
    for (std::size_t I = 1; I < Frames - 1; ++I) {
        const float Step = Stream[I].L - Stream[I - 1].L;
        if (I < Fade)
            ASSERT_GT(Step, 0.0f) << "frame " << I;
        else if (I < Frames - Fade)
            ASSERT_EQ(Stream[I].L, 0.5f) << "frame " << I;
        else
            ASSERT_LT(Step, 0.0f) << "frame " << I;
        ASSERT_LT(std::abs(Step), 0.5f * 4 / Fade) << "frame " << I;
    }
    for (std::size_t I = Frames - 1; I < Stream.size(); ++I)
        ASSERT_EQ(Stream[I].L, 0.0f) << "frame " << I;
}

TEST_F(TSoundServiceStreamTest, AReplacementSlowToMakeLeavesNoGap)
{
    // The next sound comes 30 ms after the stop, as on a busy machine: a stop that makes
    // way for it holds the old sound until then; a stop of its own fades at once.
    const TWaveImage Old = TWaveImage::Sine(Rate, 1, 1000, 1.0, 0.5);
    const TWaveImage Next = TWaveImage::Sine(Rate, 1, 1500, 1.0, 0.5);
    const double Steepest = 0.5 * 2 * std::numbers::pi * 1500 / Rate;
    FSound.SetFading(true);
    for (const bool Replacing : {true, false}) {
        SCOPED_TRACE(Replacing ? "replacing" : "stopping");
        FMark = StreamFrames();
        ASSERT_TRUE(FSound.PlaySound(Old.Data(), TSoundOutput::Looped));
        ASSERT_FALSE(SoundFromOnset(Rate / 10).empty());
        {
            std::optional<TSoundReplacement> Replacement;
            if (Replacing)
                Replacement.emplace(FSound);
            FSound.Stop();
            std::this_thread::sleep_for(30ms);
            ASSERT_TRUE(FSound.PlaySound(Next.Data(), TSoundOutput::Looped));
        }
        const std::size_t Changed = StreamFrames() - FOnset;
        const std::vector<TFrame> Stream = SoundFromOnset(Changed + Rate / 5);
        FSound.Stop();
        ASSERT_FALSE(Stream.empty());

        std::size_t Gap = 0;
        std::size_t Run = 0;
        float Step = 0;
        for (std::size_t I = 1; I < Stream.size(); ++I) {
            Gap = std::max(Gap, Run = std::abs(Stream[I].L) < 0.005f ? Run + 1 : 0);
            Step = std::max(Step, std::abs(Stream[I].L - Stream[I - 1].L));
        }
        EXPECT_LE(Step, 2 * Steepest);
        if (Replacing)
            EXPECT_LE(Gap, std::size_t(Rate * 0.003));
        else
            EXPECT_GE(Gap, std::size_t(Rate * 0.015));
    }
}

TEST_F(TSoundServiceStreamTest, AReplacementThatPlaysNothingNewLetsTheOldSoundFade)
{
    // The next sound never comes (it could not be made): once the replacement is over, the
    // old sound fades out from there, instead of holding on at full level for the hold.
    const TWaveImage Old = TWaveImage::Sine(Rate, 1, 1000, 1.0, 0.5);
    FSound.SetFading(true);
    ASSERT_TRUE(FSound.PlaySound(Old.Data(), TSoundOutput::Looped));
    ASSERT_FALSE(SoundFromOnset(Rate / 10).empty());
    {
        const TSoundReplacement Replacement(FSound);
        FSound.Stop();
    }
    const std::size_t Ended = StreamFrames() - FOnset;
    const std::vector<TFrame> Stream = SoundFromOnset(Ended + Rate / 2);
    ASSERT_FALSE(Stream.empty());

    // Silence, unlike a zero of the wave, lasts: a millisecond of it.
    std::size_t Silent = 0;
    for (std::size_t Run = 0; Silent < Stream.size() && Run < Rate / 1000; ++Silent)
        Run = Stream[Silent].L == 0 && Stream[Silent].R == 0 ? Run + 1 : 0;
    EXPECT_LT(Silent, Ended + Rate / 10) << "the old sound held on";
}

} // namespace
