// The samples a device receives from the mixer across a start, a stop, a replacement and
// the end of a one-shot sound, with fading on and off. Every image is freed (or spoilt)
// right after it is let go, as a component may do.

#include "TVoiceMixer.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr double Amplitude = 0.5;

// Seconds of a 16-bit mono sine starting at Phase, and the largest step between its
// samples.
struct TTone {
    std::unique_ptr<TWaveImage> Image;
    double Steepest = 0;
};

// Frame I of a sine starting at Phase, as a 16-bit image holds it and as the device gets it.
int ToneValue(int ToneRate, double Frequency, double Phase, std::size_t I)
{
    return int(
        std::lround(32767 * Amplitude * std::sin(Phase + 2 * std::numbers::pi * Frequency * double(I) / ToneRate)));
}

float ToneSample(double Frequency, double Phase, std::size_t I)
{
    return static_cast<float>(ToneValue(Rate, Frequency, Phase, I)) / 32768.0f;
}

TTone Tone(int ToneRate, double Frequency, double Seconds, double Phase)
{
    std::vector<int> Samples(std::size_t(std::lround(ToneRate * Seconds)));
    TTone Made;
    for (std::size_t I = 0; I < Samples.size(); ++I) {
        Samples[I] = ToneValue(ToneRate, Frequency, Phase, I);
        if (I > 0)
            Made.Steepest = std::max(Made.Steepest, std::abs(Samples[I] - Samples[I - 1]) / 32768.0);
    }
    Made.Image = std::make_unique<TWaveImage>(ToneRate, 16, 1, Samples);
    return Made;
}

// A mixer, the tones played into it and what the device took from it.
struct TScene {
    explicit TScene(int SceneRate = Rate) : FRate(SceneRate) { FMixer.SetRate(SceneRate); }

    // Starts a tone in place of what plays; the image of a replaced tone is freed at once.
    void Play(double Frequency, double Phase = 0, bool Looped = true, double Seconds = 1.0)
    {
        Stop();
        TTone Made = Tone(FRate, Frequency, Seconds, Phase);
        FImage = std::move(Made.Image);
        FSteepest = std::max(FSteepest, Made.Steepest);
        TVoice Voice;
        ASSERT_TRUE(Voice.Load(FImage->Data(), Looped));
        FMixer.Start(Voice, FFading);
    }
    // A stop; a held one makes way for the next tone, however long that takes to come.
    void Stop(bool Hold = false)
    {
        FMixer.Stop(FFading, Hold);
        FImage.reset();
    }
    // What the device takes next, in buffers of up to 100 frames (left channel; both are
    // alike).
    void Pull(std::size_t Frames)
    {
        float Buffer[2 * 100];
        for (std::size_t Done = 0; Done < Frames; Done += 100) {
            const std::uint32_t Count = std::uint32_t(std::min<std::size_t>(100, Frames - Done));
            FMixer.Read(Buffer, Count, FGain, FGain);
            for (std::uint32_t I = 0; I < Count; ++I) {
                EXPECT_EQ(Buffer[2 * I], Buffer[2 * I + 1]);
                FHeard.push_back(Buffer[2 * I]);
            }
        }
    }

    double LargestStep() const
    {
        double Step = std::abs(FHeard.front());
        for (std::size_t I = 1; I < FHeard.size(); ++I)
            Step = std::max(Step, double(std::abs(FHeard[I] - FHeard[I - 1])));
        return Step;
    }
    // The longest run of near-silence between the first and the last sound, in frames. A
    // slow tone passes zero slowly: near-silence is what it crosses within 20 frames.
    std::size_t LongestGap() const
    {
        const float Threshold = float(std::min(0.005, 20 * FSteepest));
        auto Quiet = [Threshold](float X) { return std::abs(X) < Threshold; };
        const auto First = std::find_if_not(FHeard.begin(), FHeard.end(), Quiet);
        const auto Last = std::find_if_not(FHeard.rbegin(), FHeard.rend(), Quiet).base();
        std::size_t Gap = 0;
        std::size_t Run = 0;
        for (auto I = First; I < Last; ++I)
            Gap = std::max(Gap, Run = Quiet(*I) ? Run + 1 : 0);
        return Gap;
    }

    int FRate;
    TVoiceMixer FMixer;
    bool FFading = true;
    float FGain = 1; // the volume, on both channels
    std::unique_ptr<TWaveImage> FImage;
    double FSteepest = 0; // the largest step within any tone played
    std::vector<float> FHeard;
};

TEST(TVoiceMixerTest, NoTransitionStepsHarderThanTheTonesThemselves)
{
    struct TCase {
        const char* Name;
        std::function<void(TScene&)> Run;
    };
    constexpr double Crest = std::numbers::pi / 2;
    const TCase Cases[] = {
        {"start from silence at the crest",
         [](TScene& T) {
             T.Play(1000, Crest);
             T.Pull(2000);
         }},
        {"stop at the crest",
         [](TScene& T) {
             T.Play(1000);
             T.Pull(1212);
             T.Stop();
             T.Pull(1000);
         }},
        {"replace by a tone in opposite phase",
         [](TScene& T) {
             T.Play(1000);
             T.Pull(1212);
             T.Play(1500, -Crest);
             T.Pull(2000);
         }},
        {"replace with a stop in between, as a panel does",
         [](TScene& T) {
             T.Play(440);
             T.Pull(1000);
             T.Stop();
             T.Stop();
             T.Play(466);
             T.Pull(2000);
         }},
        {"replace again and again before the device reads",
         [](TScene& T) {
             T.Play(1000);
             T.Pull(1000);
             for (double F : {1100, 1200, 1300, 1400})
                 T.Play(F, F);
             T.Pull(2000);
         }},
        {"replace during a crossfade",
         [](TScene& T) {
             T.Play(1000);
             for (double F : {2000, 700, 3000}) {
                 T.Pull(100);
                 T.Play(F, F);
             }
             T.Pull(2000);
         }},
        {"the level from nothing to full with a restart, as a level knob does",
         [](TScene& T) {
             T.FGain = 0;
             T.Play(1000);
             T.Pull(1000);
             T.Play(1000);
             T.FGain = 1;
             T.Pull(2000);
         }},
        {"a level change alone",
         [](TScene& T) {
             T.Play(1000);
             T.Pull(1000);
             T.FGain = 0.1f;
             T.Pull(1000);
         }},
        {"a one-shot tone that ends at its crest",
         [](TScene& T) {
             T.Play(1000, Crest, false, 0.05);
             T.Pull(4000);
         }},
        {"a one-shot tone shorter than two fades",
         [](TScene& T) {
             T.Play(1000, Crest, false, 0.006);
             T.Pull(1000);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScene T;
        Case.Run(T);
        EXPECT_LE(T.LargestStep(), 2 * T.FSteepest);
        EXPECT_LE(T.LongestGap(), std::size_t(Rate * 0.003));
        EXPECT_FALSE(T.FMixer.Audible() && !T.FMixer.Voice().Looped());
    }
}

TEST(TVoiceMixerTest, SlowTonesFadeNoSteeperThanThemselves)
{
    // At a crest the tone itself hardly moves, so there the fade's own slope is all the
    // step: the worst moment for a slow tone.
    constexpr double Crest = std::numbers::pi / 2;
    struct TCase {
        const char* Name;
        std::function<void(TScene&, double Frequency, std::size_t Quarter)> Run;
    };
    const TCase Cases[] = {
        {"stop at the crest",
         [](TScene& T, double F, std::size_t Quarter) {
             T.Play(F);
             T.Pull(Quarter);
             T.Stop();
         }},
        {"replace at the crest by the same tone in opposite phase, as a level knob does",
         [](TScene& T, double F, std::size_t Quarter) {
             T.Play(F);
             T.Pull(Quarter);
             T.Stop();
             T.Play(F, -Crest);
         }},
        {"replace at the crest by the next tone up, as a frequency knob does",
         [](TScene& T, double F, std::size_t Quarter) {
             T.Play(F);
             T.Pull(Quarter);
             T.Play(F + 1);
         }},
        {"replace at the crest by silence, whose own fade is the shortest",
         [](TScene& T, double F, std::size_t Quarter) {
             T.Play(F);
             T.Pull(Quarter);
             T.Play(0);
         }},
        {"a one-shot tone that ends at its crest",
         [](TScene& T, double F, std::size_t) { T.Play(F, Crest, false, 1.0); }},
        {"the level from full to half at the crest, as the level knob does",
         [](TScene& T, double F, std::size_t Quarter) {
             T.Play(F);
             T.Pull(Quarter);
             T.FGain = 0.5f;
         }},
        {"the level from nothing to full at the crest",
         [](TScene& T, double F, std::size_t Quarter) {
             T.FGain = 0;
             T.Play(F);
             T.Pull(Quarter);
             T.FGain = 1;
         }},
    };
    for (int SceneRate : {44100, 96000}) {
        for (double Frequency : {1.0, 5.0, 20.0, 50.0}) {
            for (const TCase& Case : Cases) {
                SCOPED_TRACE(std::string(Case.Name) + ", " + std::to_string(int(Frequency)) + " Hz at " +
                             std::to_string(SceneRate));
                TScene T(SceneRate);
                Case.Run(T, Frequency, std::size_t(std::lround(SceneRate / (4 * Frequency))));
                T.Pull(std::size_t(SceneRate * 1.5));
                EXPECT_LE(T.LargestStep(), 2 * T.FSteepest);
                EXPECT_LE(T.LongestGap(), std::size_t(SceneRate * 0.003));
            }
        }
    }
}

TEST(TVoiceMixerTest, AFadeIsNoSteeperThanTheSoundsOwnSteepestStep)
{
    // A level held at 0.93 of full scale with one dip of 192 steps in it: the fade that the
    // dip allows is 249.5 frames, longer than the shortest, and a fade of 249 frames would
    // step 0.2 % further than the dip does. Faded in from silence and out at a stop, the
    // level is the whole step.
    constexpr int Level = 30500, Dip = 192;
    std::vector<int> Samples(2000, Level);
    Samples[1000] = Level - Dip;
    const double Steepest = Dip / 32768.0;
    for (const bool Looped : {true, false}) {
        SCOPED_TRACE(Looped ? "looped" : "once");
        const TWaveImage Image(Rate, 16, 1, Samples);
        TVoice Voice;
        ASSERT_TRUE(Voice.Load(Image.Data(), Looped));
        TVoiceMixer Mixer;
        Mixer.SetRate(Rate);
        ASSERT_GT(Mixer.FadeFramesOf(Voice), Mixer.FadeFrames());
        Mixer.Start(Voice, true);
        std::vector<float> Heard(2 * 1000);
        Mixer.Read(Heard.data(), 500, 1.0f, 1.0f);
        Mixer.Stop(true);
        Mixer.Read(Heard.data() + 2 * 500, 500, 1.0f, 1.0f);
        float Before = 0;
        for (std::size_t I = 0; I < Heard.size(); I += 2) {
            ASSERT_LE(std::abs(Heard[I] - Before), Steepest) << "frame " << I / 2;
            Before = Heard[I];
        }
        EXPECT_EQ(Heard.back(), 0.0f);
    }
}

TEST(TVoiceMixerTest, AStopThatMakesWayHoldsTheOldToneUntilTheNext)
{
    // The old tone is stopped at its crest, and the next comes Wait seconds later (or
    // never). A held stop sounds on at full level, for up to HoldSeconds; the tone falls
    // silent SilentFrom seconds after the stop, or not at all before the next one.
    struct TCase {
        const char* Name;
        bool Held;
        double Wait;
        bool Next;
        std::optional<double> SilentFrom;
    };
    const TCase Cases[] = {
        {"a replacement made slowly, as on a busy machine", true, 0.030, true, std::nullopt},
        {"a replacement that plays nothing new", true, 0.030, false, 0.035},
        {"a replacement slower than the hold", true, 1.100, true, 1.005},
        {"a stop of its own fades at once", false, 0.030, true, 0.005},
    };
    constexpr std::size_t StopAt = 1212;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScene T;
        T.Play(1000);
        T.Pull(StopAt);
        T.Stop(Case.Held);
        T.Pull(std::size_t(Rate * Case.Wait));
        const std::size_t NextAt = T.FHeard.size();
        if (Case.Next)
            T.Play(1500, -std::numbers::pi / 2);
        T.FMixer.Release();
        T.Pull(std::size_t(Rate * 0.3));

        EXPECT_LE(T.LargestStep(), 2 * T.FSteepest);
        const std::size_t Held = Case.Held ? std::size_t(Rate * std::min(Case.Wait, TVoiceMixer::HoldSeconds)) : 0;
        std::size_t Unchanged = StopAt;
        while (Unchanged < StopAt + Held && T.FHeard[Unchanged] == ToneSample(1000, 0, Unchanged))
            ++Unchanged;
        EXPECT_EQ(Unchanged, StopAt + Held) << "the held tone changed there";
        // One fade after the next tone came, it is all there is.
        for (std::size_t I = NextAt + T.FMixer.FadeFrames(); Case.Next && I < T.FHeard.size(); ++I) {
            if (T.FHeard[I] != ToneSample(1500, -std::numbers::pi / 2, I - NextAt)) {
                ADD_FAILURE() << "the next tone is not alone at frame " << I;
                break;
            }
        }
        // Silence, unlike a zero of the wave, lasts.
        const std::vector<float> Millisecond(Rate / 1000, 0.0f);
        const auto Silent =
            std::search(T.FHeard.begin() + StopAt, T.FHeard.end(), Millisecond.begin(), Millisecond.end());
        if (Case.SilentFrom) {
            EXPECT_EQ(Silent - T.FHeard.begin(),
                      std::ptrdiff_t(StopAt + static_cast<std::size_t>(std::lround(Rate * *Case.SilentFrom))));
        } else {
            EXPECT_LE(T.LongestGap(), std::size_t(Rate * 0.003));
        }
    }
}

TEST(TVoiceMixerTest, FadesAreShortAndLeaveTheToneItself)
{
    TScene T;
    const std::size_t Fade = T.FMixer.FadeFrames();
    ASSERT_EQ(Fade, std::size_t(Rate * 0.005));
    auto Image = [](std::size_t Frame) { return ToneSample(1000, 1.0, Frame); };

    // In from nothing, then the image as it stands.
    T.Play(1000, 1.0);
    T.Pull(1000);
    EXPECT_EQ(T.FHeard[0], 0.0f);
    EXPECT_LT(std::abs(T.FHeard[Fade / 2]), 0.6 * std::abs(Image(Fade / 2)));
    for (std::size_t I = Fade; I < 1000; ++I)
        ASSERT_FLOAT_EQ(T.FHeard[I], Image(I)) << "frame " << I;

    // Stopped: the tone goes on from where it was, fading, and is silent after the fade.
    // The image is spoilt at once, so that a read of it would show.
    T.FMixer.Stop(true);
    for (int I = 0; I < T.FImage->Frames(); ++I)
        T.FImage->Put16(TWaveImage::HeaderSize + 2 * std::size_t(I), 0x7FFF);
    T.Pull(1000);
    EXPECT_FLOAT_EQ(T.FHeard[1000], Image(1000));
    for (std::size_t I = 1000; I < 1000 + Fade; ++I)
        ASSERT_LE(std::abs(T.FHeard[I]), std::abs(Image(I)) + 1e-6f) << "frame " << I;
    for (std::size_t I = 1000 + Fade; I < 2000; ++I)
        ASSERT_EQ(T.FHeard[I], 0.0f) << "frame " << I;
    EXPECT_FALSE(T.FMixer.Audible());
}

TEST(TVoiceMixerTest, WithoutFadingEveryTransitionIsImmediate)
{
    TScene T;
    T.FFading = false;
    T.Play(1000, 1.0);
    T.Pull(1000);
    const float First = T.FHeard[0];
    EXPECT_GT(First, 0.4f);
    T.Play(1000, 1.0, false, 0.01); // 480 frames, ending where the wave happens to be
    T.Pull(1000);
    EXPECT_EQ(T.FHeard[1000], First);
    EXPECT_NE(T.FHeard[1479], 0.0f);
    EXPECT_EQ(T.FHeard[1480], 0.0f);
    T.Play(1000, 1.0);
    T.Pull(100);
    T.Stop();
    T.Pull(100);
    EXPECT_EQ(T.FHeard[2000], First);
    EXPECT_EQ(T.FHeard[2100], 0.0f);
    EXPECT_FALSE(T.FMixer.Audible());
}

// A sound that follows one whose fade is over, with or without fading, is itself alone:
// what is left of the fade's copy in the mixer is never heard again.
TEST(TVoiceMixerTest, AFadeThatIsOverIsNotHeardAgain)
{
    for (const bool Fading : {false, true}) {
        SCOPED_TRACE(Fading ? "fading" : "not fading");
        TScene T;
        T.Play(1500);
        T.Pull(1000);
        T.Stop();
        T.Pull(2000); // the fade and silence after it
        ASSERT_FALSE(T.FMixer.Audible());
        T.FFading = Fading;
        T.Play(1000, 1.0);
        T.Pull(500);
        for (std::size_t I = 0; I < 500; ++I) {
            // A fade-in rises to the tone; the tone is never exceeded or displaced.
            const float Tone = ToneSample(1000, 1.0, I);
            const float Heard = T.FHeard[3000 + I];
            if (Fading)
                ASSERT_LE(std::abs(Heard), std::abs(Tone) + 1e-6f) << "frame " << I;
            else
                ASSERT_EQ(Heard, Tone) << "frame " << I;
        }
    }
}

} // namespace

// The same looped image started again while it is heard, as after a change of level or a
// step that makes the same sound, goes on from where it was, at its new level: the tone
// neither restarts nor dips.
TEST(TVoiceMixerTest, TheSameLoopedImageAgainGoesOn)
{
    for (const bool Held : {false, true}) {
        SCOPED_TRACE(Held ? "a held stop in between" : "a plain stop in between");
        TScene T;
        T.Play(1000);
        T.Pull(1234);
        T.Stop(Held);
        T.FGain = 0.5f;
        T.Play(1000); // the same tone, made anew
        T.Pull(2000);
        // Every frame after the fade-in is the one tone going on, its level gliding to a half.
        const std::uint32_t Glide = T.FMixer.FadeFrames();
        for (std::size_t I = Glide; I < T.FHeard.size(); ++I) {
            const float Tone = ToneSample(1000, 0, I);
            if (I < 1234)
                EXPECT_EQ(T.FHeard[I], Tone) << I;
            else if (I >= 1234 + Glide)
                EXPECT_FLOAT_EQ(T.FHeard[I], Tone * 0.5f) << I;
            else
                EXPECT_NEAR(T.FHeard[I], Tone, std::abs(Tone) * 0.5f + 1e-6f) << I;
        }
    }
}

namespace {

// An endless sine made as it is read, which counts the frames read of it.
class TSineStream final : public TSoundStream {
public:
    explicit TSineStream(double Frequency) : FFrequency(Frequency) {}
    int Rate() const override { return ::Rate; }
    void Read(float* Out, std::uint32_t Frames) override
    {
        for (std::uint32_t I = 0; I < Frames; ++I, ++FRead)
            Out[2 * I] = Out[2 * I + 1] = Value(FRead);
    }
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override { return float(Amplitude); }
    float Steepest() const override { return float(Amplitude * 2 * std::numbers::pi * FFrequency / ::Rate); }
    float Value(std::uint64_t Frame) const
    {
        return float(Amplitude * std::sin(2 * std::numbers::pi * FFrequency * double(Frame) / ::Rate));
    }
    std::uint64_t FRead = 0;

private:
    double FFrequency;
};

} // namespace

// A stopped stream is not rendered by the stop, which runs under the device's lock: the
// audio thread reads it on while it fades out, and then lets go of it. What the device
// hears is the stream itself going on under the fade.
TEST(TVoiceMixerTest, AStoppedStreamIsReadOnByTheDeviceWhileItFades)
{
    TSineStream Stream(440);
    TVoice Voice;
    Voice.Load(Stream);
    TVoiceMixer Mixer;
    Mixer.SetRate(Rate);
    Mixer.Start(Voice, true);
    std::vector<float> Out(2 * 4800);
    Mixer.Read(Out.data(), 4800, 1, 1);
    const std::uint64_t ReadBefore = Stream.FRead;
    Mixer.Stop(true);
    EXPECT_EQ(Stream.FRead, ReadBefore); // nothing was made by the stop
    EXPECT_TRUE(Mixer.Reads(&Stream));

    const std::uint32_t Fade = Mixer.FadeFramesOf(Voice);
    Mixer.Read(Out.data(), 4800, 1, 1);
    for (std::uint32_t I = 0; I < Fade; ++I)
        ASSERT_NEAR(Out[2 * I], Stream.Value(ReadBefore + I) * TFade::Rise(Fade - I, Fade), 1e-6f) << I;
    for (std::uint32_t I = Fade; I < 4800; ++I)
        ASSERT_EQ(Out[2 * I], 0.0f) << I;
    EXPECT_FALSE(Mixer.Reads(&Stream));
    EXPECT_FALSE(Mixer.Audible());
}

// A stop that makes way, as the sound service makes it: the device's lock only to cut and to
// hand over, the continuation copied in between while the device plays on. The device hears
// the tone go on at full level as though nothing happened, frame for frame, and after the
// image is gone it holds the copy from wherever it had got to.
TEST(TVoiceMixerTest, AContinuationCopiedWhileTheDevicePlaysOnGoesOnFromWhereItGot)
{
    TScene Scene;
    Scene.Play(440);
    Scene.Pull(1000);
    TVoiceMixer::TCut Cut;
    ASSERT_TRUE(Scene.FMixer.Cut(true, true, Cut));
    Scene.Pull(700); // the audio thread, before the copy is made
    Scene.FMixer.Copy(Cut);
    Scene.Pull(300); // and while it is handed over
    Scene.FMixer.Hand(Cut);
    Scene.FImage.reset();
    Scene.Pull(4000);
    for (std::size_t I = Scene.FMixer.FadeFrames(); I < Scene.FHeard.size(); ++I) // past the fade-in
        ASSERT_EQ(Scene.FHeard[I], ToneSample(440, 0, I % 48000)) << I;
    EXPECT_TRUE(Scene.FMixer.Audible());
}
