// The endless precise tone as a device hears it: made while it plays, it goes on from one
// setting to the next without a dip, and its noise never comes round again. The device is
// SDL's disk driver, which writes the float stream it is given to a file in real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SignalMeasures.h"
#include "TLiveSource.h"
#include "TRecordingOutput.h"
#include "TSoundReplacement.h"
#include "TSoundService.h"
#include "TToneGen.h"
#include "TToneStream.h"
#include "TVoice.h"
#include "TVoiceMixer.h"
#include "ToneGenTesting.h"

namespace {

using namespace std::chrono_literals;

constexpr int Rate = 96000;

std::filesystem::path StreamFile()
{
    static const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("tonegen_live_" + std::to_string(getpid()) + ".raw");
    return Path;
}

// The left channel of what the device took after Mark frames.
std::vector<float> Heard(std::size_t Mark)
{
    std::ifstream In(StreamFile(), std::ios::binary);
    In.seekg(static_cast<std::streamoff>(Mark * 2 * sizeof(float)));
    std::vector<float> Left;
    for (float Frame[2]; In.read(reinterpret_cast<char*>(Frame), sizeof Frame);)
        Left.push_back(Frame[0]);
    return Left;
}

std::size_t FramesSoFar() { return std::filesystem::file_size(StreamFile()) / (2 * sizeof(float)); }

// The level over time: the largest magnitude within each window of Window frames (a
// period of the lowest tone or more), a window every quarter of one.
std::vector<float> Envelope(const std::vector<float>& X, std::size_t From, std::size_t To, std::size_t Window)
{
    std::vector<float> Levels;
    for (std::size_t I = From; I + Window <= To; I += Window / 4) {
        float Peak = 0;
        for (std::size_t J = I; J < I + Window; ++J)
            Peak = std::max(Peak, std::abs(X[J]));
        Levels.push_back(Peak);
    }
    return Levels;
}

// How far the level falls below its median at its lowest, in dB (0 or less).
double DeepestDipDb(const std::vector<float>& Levels)
{
    std::vector<float> Sorted = Levels;
    std::nth_element(Sorted.begin(), Sorted.begin() + std::ptrdiff_t(Sorted.size() / 2), Sorted.end());
    const float Median = Sorted[Sorted.size() / 2];
    return 20.0 * std::log10(*std::min_element(Levels.begin(), Levels.end()) / Median);
}

double Correlation(const std::vector<float>& X, std::size_t From, std::size_t Length, std::size_t Lag)
{
    double Both = 0, First = 0, Second = 0;
    for (std::size_t I = From; I < From + Length; ++I) {
        Both += double(X[I]) * X[I + Lag];
        First += double(X[I]) * X[I];
        Second += double(X[I + Lag]) * X[I + Lag];
    }
    return Both / std::sqrt(First * Second);
}

class TLiveToneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", StreamFile().c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove(StreamFile()); }

    // An endless precise tone at half level, as the panel plays it.
    void SetUp() override
    {
        FGen.SetPrecise(true);
        FGen.SetLoop(true);
        FGen.SetDuration(1000);
        FGen.SetLeftVolume(50);
        FGen.SetRightVolume(50);
        ASSERT_TRUE(TSoundService::Instance().Open(Rate));
        // What played before may still be on its way to the file.
        const std::size_t Before = FramesSoFar();
        while (FramesSoFar() < Before + 4096)
            std::this_thread::sleep_for(1ms);
        FMark = FramesSoFar();
    }
    void TearDown() override { FGen.Stop(); }

    // Plays, runs Changes, lets it sound for a while and stops; what the device took from
    // the tone's start (its fade-in left out) to before its stop.
    std::vector<float> PlayAndChange(const std::function<void()>& Changes)
    {
        FGen.Play();
        std::this_thread::sleep_for(200ms);
        Changes();
        std::this_thread::sleep_for(200ms);
        const std::size_t Until = FramesSoFar();
        FGen.Stop();
        std::vector<float> Sound = Heard(FMark);
        const auto Onset =
            std::size_t(std::find_if(Sound.begin(), Sound.end(), [](float V) { return V != 0; }) - Sound.begin());
        EXPECT_LT(Onset + Rate / 10, Until - FMark) << "the tone was not heard";
        return std::vector<float>(Sound.begin() + std::ptrdiff_t(Onset + Rate / 20),
                                  Sound.begin() + std::ptrdiff_t(Until - FMark));
    }

    // A knob step as the panel takes it: the old sound goes on while the new one is made.
    void Step(const std::function<void(TToneGen&)>& Change)
    {
        const TSoundReplacement Replacement(FGen.Output());
        FGen.Stop();
        Change(FGen);
        FGen.Play();
    }

    TToneGen FGen{nullptr};
    std::size_t FMark = 0;
};

// The tone's largest change from one frame to the next, between two frames.
float Steepest(const std::vector<float>& X, std::size_t From, std::size_t To)
{
    float Largest = 0;
    for (std::size_t I = std::max<std::size_t>(From, 1); I < To; ++I)
        Largest = std::max(Largest, std::abs(X[I] - X[I - 1]));
    return Largest;
}

// Every step of the frequency, in whole hertz or tenths, and every change of shape, is heard
// as the same tone going on: its level never dips and it never steps more steeply than it
// does itself, before the changes or after them. A new shape keeps the phase of the old
// one's first partial.
TEST_F(TLiveToneTest, FrequencyAndShapeStepsGoOnWithoutADipOrAStep)
{
    struct TCase {
        const char* Name;
        TTGWave Wave;
        double From;
        int Steps;
        std::function<void(TToneGen&, int K)> Change; // step K of Steps
        // A square's narrow crest is sampled lower or higher as its phase falls against the
        // frames: up to a decibel, more than any crossfade may dip.
        double MostDipDb = 1.0;
    };
    const auto Up = [](double From, double Step) {
        return [=](TToneGen& G, int K) { G.SetExactFrequency(From + K * Step); };
    };
    const auto Shapes = [](const std::vector<TTGWave>& Waves) {
        return [=](TToneGen& G, int K) { G.SetWaveform(Waves[std::size_t(K - 1)]); };
    };
    const TCase Cases[] = {
        {"sine, 1 Hz steps", tgSine, 1000, 20, Up(1000, 1.0)},
        {"sine, 0.1 Hz steps", tgSine, 1000, 20, Up(1000, 0.1)},
        {"triangle, 3 Hz steps", tgTriangle, 200, 20, Up(200, 3.0)},
        {"sine to triangle and back", tgSine, 1000, 2, Shapes({tgTriangle, tgSine})},
        {"square to triangle", tgSquare, 200, 1, Shapes({tgTriangle}), 2.0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        FGen.SetWaveform(C.Wave);
        FGen.SetExactFrequency(C.From);
        const std::vector<float> Sound = PlayAndChange([&] {
            for (int K = 1; K <= C.Steps; ++K) {
                Step([&](TToneGen& G) { C.Change(G, K); });
                std::this_thread::sleep_for(25ms);
            }
        });
        const std::vector<float> Levels = Envelope(Sound, 0, Sound.size(), std::size_t(Rate / C.From) + 1);
        EXPECT_GT(DeepestDipDb(Levels), -C.MostDipDb);
        // Its own steepness: at its start, before any change, and at its end, after them all.
        const float Own =
            std::max(Steepest(Sound, 0, Rate / 10), Steepest(Sound, Sound.size() - Rate / 10, Sound.size()));
        EXPECT_LE(Steepest(Sound, 0, Sound.size()), 2 * Own);
        SetUp();
    }
}

// A step of the frequency or of the level takes the device from the audio thread once:
// the stop that makes way and the next sound reach the mixer together.
TEST_F(TLiveToneTest, AStepAsksTheDeviceOnce)
{
    FGen.Play();
    for (const auto& Change : {std::function<void(TToneGen&)>([](TToneGen& G) { G.SetExactFrequency(1234.5); }),
                               std::function<void(TToneGen&)>([](TToneGen& G) {
                                   G.SetLeftVolume(30);
                                   G.SetRightVolume(30);
                               })}) {
        const int Before = TSoundService::Instance().DeviceLocks();
        Step(Change);
        EXPECT_EQ(TSoundService::Instance().DeviceLocks() - Before, 1);
    }
}

// The endless noise is made as it plays: a second later it has nothing in common with
// itself, where a looped one-second image would repeat exactly.
TEST_F(TLiveToneTest, EndlessNoiseNeverRepeats)
{
    FGen.SetWaveform(tgNoise);
    const std::vector<float> Sound = PlayAndChange([] { std::this_thread::sleep_for(2100ms); });
    ASSERT_GT(Sound.size(), std::size_t(2.1 * Rate));
    EXPECT_LT(std::abs(Correlation(Sound, 0, Rate, Rate)), 0.05);
}

// An endless tone as the component hands it to an output, kept there while a mixer reads it.
struct TEndless {
    TRecordingOutput Output;
    TToneGen Gen{nullptr, Output};

    TSoundStream* Play(double Hz, TTGWave Wave)
    {
        Gen.SetPrecise(true);
        Gen.SetLoop(true);
        Gen.SetExactFrequency(Hz);
        Gen.SetWaveform(Wave);
        Gen.Play();
        return Output.PlayingStream();
    }
};

// A new tone that takes a while to make: the old one was stopped to make way for it, and
// held on at full level meanwhile. The new one takes over from where the held one has got
// to, in the device's mixer: the same tone going on at the new pitch or in the new shape,
// its level never dipping and no step steeper than its own. The held tone may itself have
// come in just before, its crossfade not yet over when it was stopped.
TEST(LiveTone, ANewToneTakesOverFromAHeldOneWhereItHasGot)
{
    struct TTone {
        double Hz;
        TTGWave Wave;
    };
    struct TCase {
        const char* Name;
        std::vector<TTone> Before; // each played in turn, the next 1 ms after the one before
        TTone After;
        double Making; // seconds
    };
    const TCase Cases[] = {
        {"1000 to 1001 Hz, made in 30 ms", {{1000, tgSine}}, {1001, tgSine}, 0.030},
        {"1000 to 1000.3 Hz, made at once", {{1000, tgSine}}, {1000.3, tgSine}, 0},
        {"440 to 466.2 Hz, made in 0.2 s", {{440, tgSine}}, {466.2, tgSine}, 0.2},
        {"sine to triangle, made in 30 ms", {{1000, tgSine}}, {1000, tgTriangle}, 0.030},
        {"square to triangle, 300 to 301 Hz, made in 50 ms", {{300, tgSquare}}, {301, tgTriangle}, 0.050},
        {"a triangle stopped as it came in over a sine, then 1 Hz up, made in 30 ms",
         {{1000, tgSine}, {1000, tgTriangle}},
         {1001, tgTriangle},
         0.030},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::unique_ptr<TEndless>> Tones;
        auto Stream = [&Tones](const TTone& Tone) {
            Tones.push_back(std::make_unique<TEndless>());
            return Tones.back()->Play(Tone.Hz, Tone.Wave);
        };
        TVoiceMixer Mixer;
        std::vector<float> Sound;
        int ToneRate = 0;
        auto Pull = [&](double Seconds) {
            std::vector<float> Block(2 * 480);
            for (auto Left = std::size_t(Seconds * ToneRate); Left > 0;) {
                const auto Count = std::uint32_t(std::min<std::size_t>(Left, 480));
                Mixer.Read(Block.data(), Count, 0.5f, 0.5f);
                for (std::uint32_t I = 0; I < Count; ++I)
                    Sound.push_back(Block[2 * I]);
                Left -= Count;
            }
        };
        auto Start = [&](TSoundStream* Playing) {
            ASSERT_NE(Playing, nullptr);
            if (ToneRate == 0) {
                ToneRate = Playing->Rate();
                Mixer.SetRate(ToneRate);
            }
            TVoice Voice;
            Voice.Load(*Playing);
            Mixer.Start(Voice, true);
        };
        for (std::size_t K = 0; K < C.Before.size(); ++K) {
            Start(Stream(C.Before[K]));
            Pull(K == 0 ? 0.2 : 0.001);
        }
        Mixer.Stop(true, true);
        Pull(C.Making);
        Start(Stream(C.After));
        Pull(0.3);

        const std::size_t Settled = std::size_t(ToneRate / 20); // after the fade-in
        const std::vector<float> Levels =
            Envelope(Sound, Settled, Sound.size(), std::size_t(ToneRate / std::min(C.Before[0].Hz, C.After.Hz)) + 1);
        EXPECT_GT(DeepestDipDb(Levels), -1.0);
        const float Own = std::max(Steepest(Sound, Settled, Settled + std::size_t(ToneRate / 10)),
                                   Steepest(Sound, Sound.size() - std::size_t(ToneRate / 10), Sound.size()));
        EXPECT_LE(Steepest(Sound, Settled, Sound.size()), 2 * Own);
    }
}

// A level turned while a slow tone plays live glides over the tone's own fade: from its
// crest, where the tone itself hardly moves and the glide is all the step there is, it
// steps no more steeply than the tone does (within the bound of the other transitions).
TEST(LiveTone, ALevelChangeOnASlowLiveToneIsNoSteeperThanTheTone)
{
    constexpr int ToneRate = 48000;
    const TChannelGains Changes[] = {{0.5f, 0.5f}, {0.0f, 1.0f}};
    for (const double Hz : {1.0, 5.0, 20.0, 50.0}) {
        for (const TChannelGains& To : Changes) {
            SCOPED_TRACE(::testing::Message() << Hz << " Hz to " << To.Left << ", " << To.Right);
            const std::vector<TTonePart> Sine = {{100, Hz, tgSine}};
            TLiveSource Source(TToneStream::Exact(Sine, ToneRate), {1, 1});
            std::vector<float> Sound;
            auto Pull = [&](std::size_t Frames) {
                std::vector<float> Block(2 * 500);
                for (std::size_t Done = 0; Done < Frames; Done += 500) {
                    const auto Count = std::uint32_t(std::min<std::size_t>(500, Frames - Done));
                    Source.Read(Block.data(), Count);
                    Sound.insert(Sound.end(), Block.begin(), Block.begin() + 2 * Count);
                }
            };
            Pull(std::size_t(std::lround(ToneRate / (4 * Hz)))); // to the crest
            Source.Control()->SetGains(To);
            Pull(std::size_t(ToneRate / 2));
            const double Own = 2 * std::numbers::pi * Hz / ToneRate;
            float Largest = 0;
            for (std::size_t I = 2; I < Sound.size(); ++I)
                Largest = std::max(Largest, std::abs(Sound[I] - Sound[I - 2]));
            EXPECT_LE(Largest, 2 * Own);
            // And it lands on the new levels.
            EXPECT_FLOAT_EQ(Sound[Sound.size() - 2] * To.Right, Sound[Sound.size() - 1] * To.Left);
        }
    }
}

// The stream of an endless tone is the precise image of the same sound going on: frame for
// frame what a device would read from the image, in its sample width.
TEST(LiveTone, TheStreamIsTheImageGoingOn)
{
    struct TCase {
        const char* Name;
        double Hz;
        TTGWave Wave;
        TTGQuality Quality;
        TTGResolution Resolution;
        bool Stereo;
        std::int16_t NoiseShare; // an AM entry of noise
    };
    for (const TCase& C : {TCase{"sine", 440, tgSine, tgHiQ, tg16Bit, false, 0},
                           TCase{"square, 8-bit stereo", 1000.5, tgSquare, tgLoQ, tg8Bit, true, 0},
                           TCase{"triangle and noise", 333.3, tgTriangle, tgHiQ, tg16Bit, false, 30}}) {
        SCOPED_TRACE(C.Name);
        TRecordingOutput Output;
        auto Make = [&](TToneGen& G) {
            G.SetPrecise(true);
            G.SetExactFrequency(C.Hz);
            G.SetWaveform(C.Wave);
            G.SetQuality(C.Quality);
            G.SetResolution(C.Resolution);
            G.SetStereo(C.Stereo);
            G.SetDuration(200);
            G.SetAMParameter(tgAMLevel1, C.NoiseShare, 1.0f, tgNoise);
        };
        TToneGen Image(nullptr, Output);
        Make(Image);
        ASSERT_TRUE(Image.Prepare());
        TToneGen Endless(nullptr, Output);
        Make(Endless);
        Endless.SetLoop(true);
        Endless.Play();
        ASSERT_NE(Output.PlayingStream(), nullptr);

        const TImageFormat Format = Image.ImageFormat();
        const std::int64_t Frames = Format.DataSize / Format.BytesPerFrame();
        std::vector<float> Stream(std::size_t(2 * Frames));
        Output.PlayingStream()->Read(Stream.data(), std::uint32_t(Frames));
        const std::uint8_t* Samples = Image.GetDataBuffer() + TToneGen::HeaderSize;
        int Differ = 0;
        for (std::int64_t F = 0; F < Frames; ++F) {
            const std::uint8_t* S = Samples + F * Format.BytesPerFrame();
            const float V = Format.BytesPerSample == 2 ? float(std::int16_t(S[0] | S[1] << 8)) / 32768.0f
                                                       : float(int(S[0]) - 128) / 128.0f;
            Differ += Stream[std::size_t(2 * F)] != V || Stream[std::size_t(2 * F + 1)] != V;
        }
        EXPECT_EQ(Differ, 0);
    }
}

// A precise sound is made at the rate its device runs at, whatever rate its image has, so
// that nothing converts it on the way: as exact and as pure there as in the image. An
// endless tone is a stream at that rate, a sound played once an image at that rate; the
// classic synthesis plays its own image.
TEST(LiveTone, APreciseSoundIsMadeAtTheDevicesOwnRate)
{
    struct TCase {
        TTGQuality Quality;
        int DeviceRate;
        bool Loop;
        bool Precise;
    };
    for (const TCase& C :
         {TCase{tgLoQ, 48000, true, true}, TCase{tgHiQ, 44100, true, true}, TCase{tgLoQ, 0, true, true},
          TCase{tgLoQ, 48000, false, true}, TCase{tgHiQ, 48000, false, true}, TCase{tgLoQ, 48000, false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << C.DeviceRate << (C.Loop ? " Hz, endless" : " Hz, once") << (C.Precise ? "" : ", classic"));
        TRecordingOutput Output;
        Output.FNativeRate = C.DeviceRate;
        TToneGen Gen(nullptr, Output);
        Gen.SetPrecise(C.Precise);
        Gen.SetQuality(C.Quality);
        Gen.SetExactFrequency(C.Precise ? 1000.5 : 1000);
        Gen.SetDuration(1000);
        Gen.SetLoop(C.Loop);
        Gen.Play();
        const int SoundRate = C.DeviceRate > 0 && C.Precise ? C.DeviceRate : Gen.ImageFormat().Rate;

        std::vector<double> Left;
        if (C.Loop) {
            TSoundStream& Stream = *Output.PlayingStream();
            EXPECT_EQ(Stream.Rate(), SoundRate);
            std::vector<float> Frames(2 * std::size_t(SoundRate));
            Stream.Read(Frames.data(), std::uint32_t(SoundRate));
            for (std::size_t I = 0; I < Frames.size(); I += 2)
                Left.push_back(Frames[I] * 32768.0);
        } else {
            const std::uint8_t* Image = Output.Playing();
            ASSERT_NE(Image, nullptr);
            EXPECT_EQ(Testing::Word32(Image + 24), std::uint32_t(SoundRate));
            ASSERT_EQ(Testing::Word32(Image + 40), std::uint32_t(2 * SoundRate));
            for (int I = 0; I < SoundRate; ++I)
                Left.push_back(std::int16_t(Testing::Word16(Image + TToneGen::HeaderSize + 2 * I)));
        }
        const double Hz = Gen.ExactFrequency();
        EXPECT_NEAR(Measure::EstimateFrequency(Left, Hz, SoundRate), Hz, 0.0005);
        if (C.Precise) {
            EXPECT_LT(Measure::ThdPlusNoiseDb(Left, Hz, SoundRate), -95.0);
        }
    }
}

} // namespace
