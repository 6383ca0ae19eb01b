// The live source as the audio thread reads it, block by block, while its host hands it
// voices, gains and an end: each change is taken up at once, and none steps or dips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "TFade.h"
#include "TLiveSource.h"
#include "TToneGen.h"
#include "TToneStream.h"

namespace {

constexpr int Rate = 48000;

struct TLiveScene {
    TToneGen Gen{nullptr};
    std::unique_ptr<TLiveSource> Source;
    std::shared_ptr<TLiveSource::TControl> Control;
    std::vector<float> Left, Right;

    explicit TLiveScene(double Frequency, TTGWave Wave = tgSine)
    {
        Gen.SetPrecise(true);
        Gen.SetLoop(true);
        Gen.SetExactFrequency(Frequency);
        Gen.SetWaveform(Wave);
        Source = std::make_unique<TLiveSource>(Gen.LiveStream(Rate), TChannelGains{});
        Control = Source->Control();
    }
    void Publish() { Control->Publish(Gen.LiveStream(Rate)); }
    // The device takes Frames frames, in buffers of 441 (not a whole number of blocks).
    void Hear(std::size_t Frames)
    {
        std::vector<float> Buffer(2 * 441);
        for (std::size_t Done = 0; Done < Frames; Done += 441) {
            Source->Read(Buffer.data(), 441);
            for (std::size_t I = 0; I < 441; ++I) {
                Left.push_back(Buffer[2 * I]);
                Right.push_back(Buffer[2 * I + 1]);
            }
        }
    }
    static float LargestStep(const std::vector<float>& X, std::size_t From, std::size_t To)
    {
        float Step = 0;
        for (std::size_t I = From + 1; I < To; ++I)
            Step = std::max(Step, std::abs(X[I] - X[I - 1]));
        return Step;
    }
    // The lowest of the largest magnitudes in windows of a period, over [From, To).
    static float LowestLevel(const std::vector<float>& X, std::size_t From, std::size_t To, std::size_t Period)
    {
        float Lowest = 1e9f;
        for (std::size_t I = From; I + Period <= To; I += Period / 8) {
            float Peak = 0;
            for (std::size_t J = I; J < I + Period; ++J)
                Peak = std::max(Peak, std::abs(X[J]));
            Lowest = std::min(Lowest, Peak);
        }
        return Lowest;
    }
};

// The steepest step of a shape's sound at Frequency, full scale.
double SteepestOf(TTGWave Wave, double Frequency)
{
    TToneGen Gen(nullptr);
    Gen.SetPrecise(true);
    Gen.SetExactFrequency(Frequency);
    Gen.SetWaveform(Wave);
    return Gen.LiveStream(Rate)->Steepest();
}

// A change of shape on a slow tone, where a short crossfade would step far beyond the tones
// themselves: the crossfade lasts as long as the slower of the two needs, takes the new shape
// in at its first partial's phase, and the level never falls below the lower of the two.
TEST(LiveSourceTest, AChangeOfShapeCrossfadesNoSteeperThanTheTones)
{
    struct TCase {
        TTGWave From, To;
        double Frequency;
    };
    for (const TCase& Case :
         {TCase{tgSine, tgTriangle, 20}, TCase{tgTriangle, tgSine, 50}, TCase{tgSine, tgSquare, 1000}}) {
        SCOPED_TRACE(Case.Frequency);
        TLiveScene Scene(Case.Frequency, Case.From);
        Scene.Hear(Rate / 4);
        const std::size_t Change = Scene.Left.size();
        Scene.Gen.SetWaveform(Case.To);
        Scene.Publish();
        Scene.Hear(Rate / 2);
        const double Own = std::max(SteepestOf(Case.From, Case.Frequency), SteepestOf(Case.To, Case.Frequency));
        EXPECT_LE(TLiveScene::LargestStep(Scene.Left, 0, Scene.Left.size()), 1.01 * Own);
        const auto Period = std::size_t(Rate / Case.Frequency);
        const float Before = TLiveScene::LowestLevel(Scene.Left, 0, Change, Period);
        const float After =
            TLiveScene::LowestLevel(Scene.Left, Scene.Left.size() - 2 * Period, Scene.Left.size(), Period);
        EXPECT_GE(TLiveScene::LowestLevel(Scene.Left, Change - Period, Change + 2 * Period, Period),
                  0.98f * std::min(Before, After));
        EXPECT_EQ(Scene.Left, Scene.Right);
    }
}

// A new frequency goes on from the old one's phase within the block it is taken up in: the
// sound is the tone itself throughout, the old frequency up to a frame and the new after it.
TEST(LiveSourceTest, ANewFrequencyGoesOnFromThePhase)
{
    TLiveScene Scene(1000);
    Scene.Hear(4410);
    Scene.Gen.SetExactFrequency(1000.5);
    Scene.Publish();
    Scene.Hear(4410);
    EXPECT_LE(TLiveScene::LargestStep(Scene.Left, 0, Scene.Left.size()), 1.001 * SteepestOf(tgSine, 1000.5));
    EXPECT_GT(TLiveScene::LowestLevel(Scene.Left, 0, Scene.Left.size(), 48), 0.995f); // 48 samples a period
}

// The channels glide to a route over the voice's fade, by at most full scale over it, and
// land on it exactly.
TEST(LiveSourceTest, TheChannelsGlideToTheirRoute)
{
    TLiveScene Scene(20);
    Scene.Hear(4410);
    const std::size_t Change = Scene.Left.size();
    Scene.Control->SetGains(GainsOf(TChannelRoute::Inverted));
    Scene.Hear(Rate);
    const std::uint32_t Fade = TFade::Frames(1.0, SteepestOf(tgSine, 20), Rate);
    EXPECT_LE(TLiveScene::LargestStep(Scene.Right, Change - 1, Scene.Right.size()),
              SteepestOf(tgSine, 20) + 1.0 / Fade + 1e-6);
    for (std::size_t I = Change + 2 * Fade; I < Scene.Left.size(); ++I)
        ASSERT_EQ(Scene.Right[I], -Scene.Left[I]) << I;
}

// An end fades out over the voice's last fade and is silent after; moved on, the sound comes
// back from silence no faster than a fade; the host hears when it was reached.
TEST(LiveSourceTest, AnEndFadesOutAndIsReported)
{
    TLiveScene Scene(440);
    Scene.Hear(441);
    Scene.Control->EndAfter(Rate / 10);
    const std::size_t End = Scene.Left.size() + Rate / 10;
    Scene.Hear(Rate / 5);
    EXPECT_TRUE(Scene.Control->Ended());
    for (std::size_t I = End; I < Scene.Left.size(); ++I)
        ASSERT_EQ(Scene.Left[I], 0.0f) << I;
    EXPECT_LE(TLiveScene::LargestStep(Scene.Left, 0, Scene.Left.size()), 1.01 * SteepestOf(tgSine, 440));
    EXPECT_GT(std::abs(*std::max_element(Scene.Left.begin() + std::ptrdiff_t(End - 400),
                                         Scene.Left.begin() + std::ptrdiff_t(End - 300),
                                         [](float A, float B) { return std::abs(A) < std::abs(B); })),
              0.5f);

    Scene.Control->EndAfter(TLiveSource::Never);
    EXPECT_FALSE(Scene.Control->Ended());
    const std::size_t Again = Scene.Left.size();
    Scene.Hear(Rate / 10);
    EXPECT_LE(TLiveScene::LargestStep(Scene.Left, Again, Scene.Left.size()), 1.01 * SteepestOf(tgSine, 440));
    EXPECT_GT(TLiveScene::LowestLevel(Scene.Left, Scene.Left.size() - 2000, Scene.Left.size(), 110), 0.999f);
}

// The voices the audio side lets go of wait for the host, which frees them; a host that hands
// over faster than they come back loses nothing and stalls nothing: the newest voice plays.
TEST(LiveSourceTest, VoicesLetGoOfGoBackToTheHost)
{
    TLiveScene Scene(440);
    for (int Step = 0; Step < 40; ++Step) {
        Scene.Gen.SetExactFrequency(440 + Step);
        Scene.Publish(); // frees what came back, drops one not yet taken
        Scene.Hear(441);
    }
    Scene.Control->Collect();
    Scene.Hear(Rate / 2);
    std::vector<double> Tail(Scene.Left.end() - Rate / 4, Scene.Left.end());
    // 479 Hz: the rising zero crossings over a quarter of a second.
    int Crossings = 0;
    for (std::size_t I = 1; I < Tail.size(); ++I)
        Crossings += Tail[I - 1] < 0 && Tail[I] >= 0;
    EXPECT_NEAR(Crossings, 479.0 / 4, 1);
}

} // namespace
