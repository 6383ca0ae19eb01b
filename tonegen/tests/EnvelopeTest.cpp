#include <gtest/gtest.h>

#include <cstdlib>

#include "ToneGenTesting.h"

using namespace Testing;

namespace {

// The default envelope (attack 10, hold 5, decay 20, sustain 50, release 30) on 100 ms of a
// 20000 Hz square: 9600 frames of -32767, -32767, 32767, 32767, -32767, ...
class EnvelopeTest : public ::testing::Test {
protected:
    TToneGen Gen{nullptr};
    void SetUp() override
    {
        Gen.SetFrequency(20000);
        Gen.SetWaveform(tgSquare);
    }
    // The plain sample of frame F, to compare gains against.
    std::vector<int> Plain(int Frames)
    {
        EXPECT_TRUE(Gen.Prepare());
        std::vector<int> Out;
        Out.reserve(static_cast<std::size_t>(Frames));
        for (int F = 0; F < Frames; ++F)
            Out.push_back(Sample16(Gen, F * (Gen.Stereo() ? 2 : 1)));
        return Out;
    }
};

TEST_F(EnvelopeTest, DefaultSegmentsOnASquare)
{
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(First16(Gen, 6), (std::vector<int>{0, -34, 68, 102, -136, -170}));
    struct TFrame {
        int Frame;
        int Value;
    };
    for (const TFrame F : {TFrame{960, -32767},  // end of the attack: full level
                           TFrame{1443, 32759},  // second frame of the decay
                           TFrame{3362, 16384},  // end of the decay
                           TFrame{6725, -16377}, // second frame of the release
                           TFrame{9599, 5}})     // the last frame
        EXPECT_EQ(Sample16(Gen, F.Frame), F.Value) << "frame " << F.Frame;
    for (int F = 3363; F <= 6723; ++F) // sustain
        ASSERT_EQ(std::abs(Sample16(Gen, F)), 16383) << "frame " << F;
    EXPECT_FALSE(Gen.ToneChanged());
    EXPECT_FALSE(Gen.EnvelopeChanged());
    EXPECT_TRUE(Gen.EnvelopeApplied());
}

TEST_F(EnvelopeTest, EightBitLowQuality)
{
    Gen.SetResolution(tg8Bit);
    Gen.SetQuality(tgLoQ);
    Gen.SetDuration(10);
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(First8(Gen, 8), (std::vector<int>{128, 130, 123, 136, 117, 142, 111, 148}));
}

TEST_F(EnvelopeTest, DecayStepIsDividedByTheLengthThenByHundred)
{
    // 16-bit, 44100 Hz, 12 ms: the decay covers frames 80 to 185 (len 105). Its step
    // (100 - 50) / 105 / 100 rounds otherwise than (100 - 50) / (105 x 100) does: at k = 90
    // a full-scale sample keeps 18725, not 18724.
    Gen.SetQuality(tgLoQ);
    Gen.SetDuration(12);
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(std::abs(Sample16(Gen, 170)), 18725);
}

TEST_F(EnvelopeTest, LengthsAboveHundredAreNormalized)
{
    for (auto Set : {&TToneGen::SetAttack, &TToneGen::SetHold, &TToneGen::SetDecay, &TToneGen::SetRelease})
        (Gen.*Set)(50);
    const std::vector<int> Raw = Plain(9600);
    ASSERT_TRUE(Gen.PrepareADSR());
    // 25/25/25/25: the attack reaches full level at frame 2400, the hold keeps it.
    EXPECT_EQ(Sample16(Gen, 2400), Raw[2400]);
    EXPECT_EQ(Sample16(Gen, 3000), Raw[3000]);
    EXPECT_EQ(Sample16(Gen, 2399), static_cast<int>(2399LL * Raw[2399] * (1.0 / 2400)));
    // No sustain segment: the decay ends at frame 7202 on the sustain level and the
    // release takes the 2397 frames left.
    EXPECT_EQ(Sample16(Gen, 7202), Raw[7202] - static_cast<int>(double(2400LL * Raw[7202]) * (50.0 / 2400 / 100)));
    EXPECT_EQ(Sample16(Gen, 9599), static_cast<int>(double(Raw[9599]) * (0.5 / 2397)));
}

TEST_F(EnvelopeTest, AttackAloneSpansTheSound)
{
    Gen.SetAttack(100);
    Gen.SetHold(0);
    Gen.SetDecay(0);
    Gen.SetRelease(0);
    const std::vector<int> Raw = Plain(9600);
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(Sample16(Gen, 0), 0);
    EXPECT_EQ(Sample16(Gen, 9599), static_cast<int>(double(9599LL * Raw[9599]) * (1.0 / 9600)));
}

TEST_F(EnvelopeTest, NoLengthsMeansSustainThroughout)
{
    Gen.SetAttack(0);
    Gen.SetHold(0);
    Gen.SetDecay(0);
    Gen.SetRelease(0);
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(First16(Gen, 4), (std::vector<int>{-16383, -16383, 16383, 16383}));
    EXPECT_EQ(Sample16(Gen, 9599), 16383);
    Gen.SetSustain(0);
    ASSERT_TRUE(Gen.PrepareADSR());
    for (int F = 0; F < 9600; ++F)
        ASSERT_EQ(Sample16(Gen, F), 0);
}

TEST_F(EnvelopeTest, FullSustainKeepsTheDecayAtFullLevel)
{
    Gen.SetSustain(100);
    const std::vector<int> Raw = Plain(9600);
    ASSERT_TRUE(Gen.PrepareADSR());
    for (int F = 961; F <= 6723; ++F)
        ASSERT_EQ(Sample16(Gen, F), Raw[static_cast<std::size_t>(F)]) << F;
}

TEST_F(EnvelopeTest, PartialLastFrameGetsTheFinalGain)
{
    // 16-bit, 44100 Hz, 17 ms: 1499 bytes, 749 whole frames and one partial.
    Gen.SetQuality(tgLoQ);
    Gen.SetDuration(17);
    ASSERT_TRUE(Gen.PrepareADSR());
    EXPECT_EQ(Sample16(Gen, 749), 0);
    EXPECT_NE(Sample16(Gen, 740), 0);
}

TEST_F(EnvelopeTest, StereoShapesBothChannelsAlike)
{
    ASSERT_TRUE(Gen.PrepareADSR());
    std::vector<int> Mono;
    Mono.reserve(9600);
    for (int F = 0; F < 9600; ++F)
        Mono.push_back(Sample16(Gen, F));
    Gen.SetStereo(true);
    ASSERT_TRUE(Gen.PrepareADSR());
    for (int F = 0; F < 9600; ++F) {
        ASSERT_EQ(Sample16(Gen, 2 * F), Mono[static_cast<std::size_t>(F)]) << F;
        ASSERT_EQ(Sample16(Gen, 2 * F + 1), Mono[static_cast<std::size_t>(F)]) << F;
    }
}

} // namespace
