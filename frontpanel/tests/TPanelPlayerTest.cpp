// The panel's player without a window, as the panel's handlers drive it: what it asks of the
// sound output, and what the output hears of the sound it was given, read block by block as
// a device reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "SignalMeasures.h"
#include "TPanelPlayer.h"
#include "TRecordingOutput.h"
#include "TToneGen.h"

namespace {

constexpr int Rate = 48000;

class TPanelPlayerTest : public ::testing::Test {
protected:
    TRecordingOutput Output;
    TToneGen Gen{nullptr, Output};
    TPanelPlayer Player{Gen};
    std::vector<float> FLeft, FRight; // what the device took so far

    void SetUp() override
    {
        Output.FNativeRate = Rate;
        Gen.SetPrecise(true);
        Gen.SetLoop(true); // as the panel's stored form has it
        Gen.SetDuration(1000);
    }

    // The device takes Frames frames of whatever plays, in its buffers of 256.
    void Hear(std::size_t Frames)
    {
        std::vector<float> Buffer(2 * 256);
        for (std::size_t Done = 0; Done < Frames; Done += 256) {
            if (TSoundStream* Stream = Output.PlayingStream())
                Stream->Read(Buffer.data(), 256);
            else
                std::fill(Buffer.begin(), Buffer.end(), 0.0f);
            for (std::size_t I = 0; I < 256; ++I) {
                FLeft.push_back(Buffer[2 * I]);
                FRight.push_back(Buffer[2 * I + 1]);
            }
        }
    }
    void HearSeconds(double Seconds) { Hear(std::size_t(Seconds * Rate)); }

    // What was asked of the output since Mark.
    std::vector<std::string> CallsSince(std::size_t Mark) const
    {
        return {Output.FCalls.begin() + std::ptrdiff_t(Mark), Output.FCalls.end()};
    }

    static float LargestStep(const std::vector<float>& X, std::size_t From, std::size_t To)
    {
        float Largest = 0;
        for (std::size_t I = From + 1; I < To; ++I)
            Largest = std::max(Largest, std::abs(X[I] - X[I - 1]));
        return Largest;
    }

    // The deepest dip of the level below its median over [From, To), in dB: the largest
    // magnitude in windows of a period of Frequency.
    static double DeepestDipDb(const std::vector<float>& X, std::size_t From, std::size_t To, double Frequency)
    {
        const auto Window = std::size_t(std::ceil(Rate / Frequency)) + 1;
        std::vector<float> Levels;
        for (std::size_t I = From; I + Window <= To; I += Window / 4 + 1)
            Levels.push_back(*std::max_element(X.begin() + std::ptrdiff_t(I), X.begin() + std::ptrdiff_t(I + Window),
                                               [](float A, float B) { return std::abs(A) < std::abs(B); }));
        for (float& L : Levels)
            L = std::abs(L);
        std::vector<float> Sorted = Levels;
        std::nth_element(Sorted.begin(), Sorted.begin() + std::ptrdiff_t(Sorted.size() / 2), Sorted.end());
        return 20 * std::log10(*std::min_element(Levels.begin(), Levels.end()) / Sorted[Sorted.size() / 2]);
    }

    // The level of harmonic K of Frequency over [From, From + Length) against the
    // fundamental's, in dB.
    double HarmonicDb(std::size_t From, std::size_t Length, double Frequency, int K) const
    {
        std::vector<double> Part(FLeft.begin() + std::ptrdiff_t(From), FLeft.begin() + std::ptrdiff_t(From + Length));
        const double Fundamental = Measure::FitSine(Part, Frequency, Rate).Amplitude;
        const double Harmonic = Measure::FitSine(Part, K * Frequency, Rate).Amplitude;
        return 20 * std::log10(Harmonic / Fundamental);
    }

    std::vector<double> Left(std::size_t From, std::size_t To) const
    {
        return {FLeft.begin() + std::ptrdiff_t(From), FLeft.begin() + std::ptrdiff_t(To)};
    }

    // An endless tone of Frequency at Level from the start button.
    void StartEndless(double Frequency, int Level)
    {
        Player.SetEndless(true);
        Player.Start(Frequency, Level, "0");
        ASSERT_EQ(Player.Run(), TPanelPlayer::TRun::Endless);
        ASSERT_TRUE(Output.IsPlaying());
    }
};

// In the precise synthesis every step of a knob and every choice reaches the running sound
// as a value: nothing is stopped and nothing started anew, the level is one volume word, the
// frequency goes on from its phase, and a new shape takes over within a few milliseconds.
TEST_F(TPanelPlayerTest, PreciseChangesReachTheRunningSoundWithoutAStop)
{
    StartEndless(1000, 50);
    HearSeconds(0.1);
    const TSoundStream* Playing = Output.PlayingStream();
    const std::size_t Mark = Output.FCalls.size();
    const std::size_t From = FLeft.size();

    double Frequency = 1000;
    for (int Step = 0; Step < 20; ++Step) {
        Frequency += Step % 2 ? 0.1 : 1;
        Player.TurnFrequency(Frequency);
        Hear(2048);
    }
    for (int Step = 0; Step < 5; ++Step) {
        Player.TurnLevel(50 + Step + 1);
        Hear(2048);
    }
    const std::size_t Tuned = FLeft.size();
    HearSeconds(0.2);
    EXPECT_NEAR(Measure::EstimateFrequency(Left(Tuned, FLeft.size()), Frequency, Rate), Frequency, 1e-6);

    TPanelPlayer::TChoices Square = Player.Choices();
    Square.Waveform = tgSquare;
    const std::size_t Click = FLeft.size();
    Player.Choose(Square);
    HearSeconds(0.3);

    // One output, the same stream throughout, and only the level's volume words asked of it.
    EXPECT_EQ(Output.PlayingStream(), Playing);
    for (const std::string& Call : CallsSince(Mark))
        EXPECT_EQ(Call.rfind("volume ", 0), 0u) << Call;
    EXPECT_EQ(CallsSince(Mark).size(), 5u);
    EXPECT_EQ(Gen.Waveform(), tgSquare);
    EXPECT_EQ(Gen.GenerationCount(), 0u); // no image was made for any of it

    // The tone's own steepest at its loudest; the square's steps are its own.
    const double Steepest = 2 * std::numbers::pi * Frequency / Rate;
    EXPECT_LE(LargestStep(FLeft, From, Click), 2 * Steepest);
    EXPECT_GT(DeepestDipDb(FLeft, From, Click, Frequency), -0.1);
    // The square's third harmonic at a third of the fundamental (-9.54 dB) within 50 ms.
    EXPECT_NEAR(HarmonicDb(Click + std::size_t(0.05 * Rate), 4800, Frequency, 3), -9.54, 0.5);
    EXPECT_LT(HarmonicDb(Click - 4800, 4800, Frequency, 3), -50); // the fit's own leakage
}

// Mono to stereo on one channel, a noise colour: each is heard at once, without a word to
// the sound output, and the channel gains glide rather than jump.
TEST_F(TPanelPlayerTest, PreciseChoicesAreHeardAtOnce)
{
    StartEndless(1000, 100);
    HearSeconds(0.1);
    const std::size_t Mark = Output.FCalls.size();
    TPanelPlayer::TChoices Choices = Player.Choices();
    Choices.Stereo = true;
    Choices.Route = TChannelRoute::Left;
    const std::size_t Click = FLeft.size();
    Player.Choose(Choices);
    HearSeconds(0.1);
    const std::size_t After = Click + std::size_t(0.02 * Rate);
    float Right = 0;
    for (std::size_t I = After; I < FRight.size(); ++I)
        Right = std::max(Right, std::abs(FRight[I]));
    EXPECT_EQ(Right, 0.0f);
    EXPECT_LE(LargestStep(FRight, Click - 256, FRight.size()), 2 * 2 * std::numbers::pi * 1000 / Rate);
    EXPECT_GT(DeepestDipDb(FLeft, Click - 4800, FLeft.size(), 1000), -0.1);

    Choices.Waveform = tgNoise;
    Choices.Colour = TNoiseColour::Pink;
    Player.Choose(Choices);
    ASSERT_TRUE(Player.Signal());
    EXPECT_EQ(Player.Signal()->Colour, TNoiseColour::Pink);
    const std::size_t Noise = FLeft.size();
    HearSeconds(4); // long enough for the lowest octaves to hold their level
    // Pink noise at its -15 dBFS, on the left alone.
    EXPECT_NEAR(Measure::RmsDb(Left(Noise + 2400, FLeft.size())), -15, 0.5);
    Right = 0;
    for (std::size_t I = Noise; I < FRight.size(); ++I)
        Right = std::max(Right, std::abs(FRight[I]));
    EXPECT_EQ(Right, 0.0f);
    EXPECT_TRUE(CallsSince(Mark).empty());
}

// The classic synthesis keeps the panel's old ways: a knob step is the tone generator's
// Stop and Play, and a choice made while it plays waits for the next copy.
TEST_F(TPanelPlayerTest, ClassicStepsStopAndPlayAndChoicesWait)
{
    Gen.SetPrecise(false);
    StartEndless(1000, 50);
    const std::size_t Mark = Output.FCalls.size();
    TPanelPlayer::TChoices Square = Player.Choices();
    Square.Waveform = tgSquare;
    Player.Choose(Square);
    EXPECT_EQ(Gen.Waveform(), tgSine);
    EXPECT_TRUE(CallsSince(Mark).empty());

    Player.TurnFrequency(1001);
    EXPECT_EQ(Gen.Waveform(), tgSquare);
    const std::vector<std::string> Calls = CallsSince(Mark);
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front(), "begin replacement");
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "stop"), Calls.end());
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "play 13"), Calls.end());
    EXPECT_EQ(Calls.back(), "end replacement");
}

// A timed tone ends when the device has taken its length, not by a clock: it fades out
// over its last frames, and the player then stops the output and says it ended. A knob step
// while it plays gives it its whole length again, from the step.
TEST_F(TPanelPlayerTest, TimedToneEndsWhenItsFramesHaveBeenHeard)
{
    Player.SetEndless(false);
    Player.Start(440, 100, "200");
    ASSERT_EQ(Player.Run(), TPanelPlayer::TRun::Timed);
    HearSeconds(0.1);
    EXPECT_FALSE(Player.Follow().Ended);
    Player.TurnFrequency(441);
    const std::size_t Step = FLeft.size();
    HearSeconds(0.15);
    const TPanelPlayer::TProgress Halfway = Player.Follow();
    EXPECT_FALSE(Halfway.Ended);
    EXPECT_NEAR(Halfway.Played, double(FLeft.size() - Step) / (0.2 * Rate), 1e-9);
    HearSeconds(0.1);
    EXPECT_TRUE(Player.Follow().Ended);
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Stopped);
    EXPECT_EQ(Output.PlayingStream(), nullptr);

    // Sounding up to 200 ms after the step, fading out without a click, silent after.
    const auto End = Step + std::size_t(0.2 * Rate);
    EXPECT_GT(
        std::abs(*std::max_element(FLeft.begin() + std::ptrdiff_t(End - 480), FLeft.begin() + std::ptrdiff_t(End - 240),
                                   [](float A, float B) { return std::abs(A) < std::abs(B); })),
        0.3f);
    for (std::size_t I = End; I < End + 1000; ++I)
        ASSERT_EQ(FLeft[I], 0.0f) << I;
    EXPECT_LE(LargestStep(FLeft, Step, End + 1000), 2 * 2 * std::numbers::pi * 441 / Rate);
}

// The readout follows the sweep the device plays, by the frames it has taken; a sweep played
// once ends with them.
TEST_F(TPanelPlayerTest, SweepIsFollowedByWhatThePlayedFramesSay)
{
    TMeasurementSignal Sweep;
    Sweep.Kind = TSignalKind::Sweep;
    Sweep.From = 100;
    Sweep.To = 1000;
    Sweep.Law = TSweepLaw::Linear;
    Sweep.Seconds = 1;
    Sweep.Level = -10;
    EXPECT_EQ(Player.StartSignal(Sweep, false).Text(), "");
    ASSERT_EQ(Player.Run(), TPanelPlayer::TRun::Signal);
    EXPECT_EQ(Output.Volume(), 0xFFFFFFFFu);
    for (double At : {0.25, 0.5, 0.75}) {
        Hear(std::size_t(At * Rate) - FLeft.size());
        const TPanelPlayer::TProgress Progress = Player.Follow();
        ASSERT_TRUE(Progress.SweepFrequency);
        EXPECT_NEAR(*Progress.SweepFrequency, 100 + 900 * double(FLeft.size()) / Rate, 0.01);
    }
    HearSeconds(0.3);
    EXPECT_TRUE(Player.Follow().Ended);
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Stopped);
}

// The signals window's signals as the panel starts them: each plays what it was given, at its
// own level at the output whatever the level knob: two tones at their ratio and RMS, a level
// in dBu against the calibration, a right channel at its own phase, and a burst whose rests
// are silence.
TEST_F(TPanelPlayerTest, WindowSignalsPlayWhatTheyWereGiven)
{
    StartEndless(1000, 50);
    TMeasurementSignal Smpte;
    Smpte.Kind = TSignalKind::Intermod;
    Smpte.Level = -20;
    ASSERT_EQ(Player.StartSignal(Smpte, false).Text(), "");
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Signal);
    EXPECT_EQ(Output.Volume(), 0xFFFFFFFFu);
    HearSeconds(0.5);
    // A quarter of a second holds whole cycles of both tones.
    const std::vector<double> Pair = Left(FLeft.size() - 12000, FLeft.size());
    const double Low = Measure::FitSine(Pair, 60, Rate).Amplitude, High = Measure::FitSine(Pair, 7000, Rate).Amplitude;
    EXPECT_NEAR(20 * std::log10(Low / High), 20 * std::log10(4.0), 0.01);
    EXPECT_NEAR(Measure::RmsDb(Pair), -20, 0.01);

    TMeasurementSignal Dbu;
    Dbu.Parts = {{100, 1000, tgSine}};
    Dbu.Level = 0;
    Dbu.LevelUnit = TLevelUnit::Dbu;
    Dbu.Calibration = 2;
    ASSERT_EQ(Player.StartSignal(Dbu, false).Text(), "");
    HearSeconds(0.5);
    EXPECT_NEAR(Measure::FitSine(Left(FLeft.size() - 4800, FLeft.size()), 1000, Rate).Amplitude, 0.7746 / 2, 1e-4);

    // A right channel a quarter turn ahead of the left: a quarter period earlier.
    TMeasurementSignal Quarter;
    Quarter.Parts = {{100, 1000, tgSine}};
    Quarter.Phase = 90;
    Quarter.Format.Channels = 2;
    Quarter.Level = -10;
    ASSERT_EQ(Player.StartSignal(Quarter, false).Text(), "");
    HearSeconds(0.3);
    for (std::size_t I = FLeft.size() - 4800; I + 12 < FLeft.size(); ++I)
        ASSERT_NEAR(FRight[I], FLeft[I + 12], 1e-5) << I;

    // Ten cycles of 1 kHz every hundred: 10 ms of tone, then 90 ms of nothing at all.
    TMeasurementSignal Burst;
    Burst.Kind = TSignalKind::Burst;
    Burst.Parts = {{100, 1000, tgSine}};
    Burst.BurstCycles = 10;
    Burst.BurstPeriod = 100;
    Burst.Level = -30;
    ASSERT_EQ(Player.StartSignal(Burst, false).Text(), "");
    const std::size_t Begun = FLeft.size();
    HearSeconds(0.3);
    for (std::size_t Period = 1; Period < 3; ++Period) {
        const std::size_t At = Begun + Period * 4800;
        EXPECT_GT(*std::max_element(FLeft.begin() + std::ptrdiff_t(At), FLeft.begin() + std::ptrdiff_t(At + 480)),
                  0.05f);
        for (std::size_t I = At + 480; I < At + 4800; ++I)
            ASSERT_EQ(FLeft[I], 0.0f) << I - At;
    }
}

// A burst played once ends with itself, as a sweep played once does: the panel is then
// stopped and its level back at the knob's.
TEST_F(TPanelPlayerTest, BurstPlayedOnceEndsWithItself)
{
    TMeasurementSignal Burst;
    Burst.Kind = TSignalKind::Burst;
    Burst.Parts = {{100, 1000, tgSine}};
    Burst.BurstCycles = 20;
    Burst.Seconds = 0.02;
    Burst.Level = -10;
    ASSERT_EQ(Player.StartSignal(Burst, false).Text(), "");
    Hear(512);
    EXPECT_FALSE(Player.Follow().Ended);
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Signal);
    Hear(1024); // past its 960 frames
    EXPECT_TRUE(Player.Follow().Ended);
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Stopped);
    EXPECT_FALSE(Output.IsPlaying());
}

// A change made in the window while its signal plays reaches the running sound at once, as a
// new voice: nothing is stopped or started, the output keeps its one stream. A refused
// change, or a refused start, leaves what plays as it was.
TEST_F(TPanelPlayerTest, WindowSignalChangesReachTheRunningSound)
{
    TMeasurementSignal Imd;
    Imd.Kind = TSignalKind::Intermod;
    Imd.Level = -20;
    ASSERT_EQ(Player.StartSignal(Imd, false).Text(), "");
    HearSeconds(0.2);
    const TSoundStream* Playing = Output.PlayingStream();
    const std::size_t Mark = Output.FCalls.size();
    Imd.Intermod = TIntermod::Din();
    EXPECT_EQ(Player.ChangeSignal(Imd, false).Text(), "");
    const std::size_t Changed = FLeft.size();
    HearSeconds(0.3);
    // Within 50 ms, DIN's pair over a fifth of a second (whole cycles of both), and no SMPTE.
    auto Din = [&](std::size_t From) {
        const std::vector<double> Part = Left(From, From + 9600);
        EXPECT_NEAR(
            20 * std::log10(Measure::FitSine(Part, 250, Rate).Amplitude / Measure::FitSine(Part, 8000, Rate).Amplitude),
            20 * std::log10(4.0), 0.01);
        EXPECT_NEAR(Measure::RmsDb(Part), -20, 0.01);
        EXPECT_LT(Measure::FitSine(Part, 60, Rate).Amplitude, 1e-3);
    };
    Din(Changed + 2400);
    EXPECT_EQ(Output.PlayingStream(), Playing);
    EXPECT_TRUE(CallsSince(Mark).empty());
    ASSERT_TRUE(Player.Signal());
    EXPECT_EQ(Player.Signal()->Intermod.Low, 250);

    // Refused: the level would clip. DIN plays on at its level.
    Imd.Level = 0;
    EXPECT_NE(Player.ChangeSignal(Imd, false).Text().find("would clip"), std::string::npos);
    const std::size_t Refused = FLeft.size();
    HearSeconds(0.3);
    Din(Refused);
    EXPECT_EQ(Player.Signal()->Level, -20);

    // A start refused (a tone above half the rate) leaves an endless tone on.
    Player.Stop();
    StartEndless(1000, 50);
    Imd.Intermod = {1000, 30000, 1};
    Imd.Level = -20;
    EXPECT_NE(Player.StartSignal(Imd, false).Text().find("rate above"), std::string::npos);
    EXPECT_EQ(Player.Run(), TPanelPlayer::TRun::Endless);
    EXPECT_TRUE(Output.IsPlaying());
}

} // namespace
