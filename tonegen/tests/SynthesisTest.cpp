#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "ToneGenTesting.h"

using namespace Testing;

namespace {

// A fresh generator at 20000 Hz: spp 4.8 at 96 kHz, periods of 4, 5, 5, 5, 5, 4, 5... frames.
struct TGen20k : TToneGen {
    TGen20k(TTGWave Wave, TTGResolution Res = tg16Bit) : TToneGen(nullptr)
    {
        SetFrequency(20000);
        SetWaveform(Wave);
        SetResolution(Res);
    }
};

struct TWaveCase {
    TTGWave Wave;
    std::vector<int> First;
};

class WaveformTest : public ::testing::TestWithParam<TWaveCase> {};

TEST_P(WaveformTest, FirstFourteenSamplesAt20kHz)
{
    TGen20k Gen(GetParam().Wave);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 14), GetParam().First);
}

INSTANTIATE_TEST_SUITE_P(
    Synthesis, WaveformTest,
    ::testing::Values(
        TWaveCase{tgSine, {0, 32767, 0, -32767, 0, 32767, 0, -32767, 0, 0, 32767, 0, -32767, 0}},
        TWaveCase{
            tgSquare,
            {-32767, -32767, 32767, 32767, -32767, -32767, 32767, 32767, 32767, -32767, -32767, 32767, 32767, 32767}},
        TWaveCase{tgTriangle, {-32767, 0, 32767, 0, -32767, 0, 32767, 0, -32767, -32767, 0, 32767, 0, -32767}},
        TWaveCase{tgSawtooth,
                  {-32767, -16383, 0, 16383, -32767, -16383, 0, 16383, 32767, -32767, -16383, 0, 16383, 32767}}));

TEST(Synthesis, PeriodsNeverDrift)
{
    // 19999 Hz at 96 kHz: 4.80024 frames a period. A rising square edge starts the second
    // half of every period; over a second the periods must add up exactly.
    TToneGen Gen(nullptr);
    Gen.SetFrequency(19999);
    Gen.SetDuration(1000);
    Gen.SetWaveform(tgSawtooth);
    ASSERT_TRUE(Gen.Prepare());
    int Periods = 0;
    for (int F = 1; F < 96000; ++F)
        Periods += Sample16(Gen, F) < Sample16(Gen, F - 1); // the drop that ends a period
    const double Spp = 96000.0 / 19999.0;
    EXPECT_EQ(Periods, static_cast<int>(95999 / Spp));
}

TEST(Synthesis, NoiseIsTheSameForEveryImage)
{
    TGen20k Gen(tgNoise);
    ASSERT_TRUE(Gen.Prepare());
    const std::vector<int> Expected = {-30711, 23661, -19491, -14882, 11249};
    EXPECT_EQ(First16(Gen, 5), Expected);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 5), Expected);

    Gen.SetStereo(true); // one draw per frame, written to both channels
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 10),
              (std::vector<int>{-30711, -30711, 23661, 23661, -19491, -19491, -14882, -14882, 11249, 11249}));

    Gen.SetStereo(false);
    Gen.SetResolution(tg8Bit);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First8(Gen, 5), (std::vector<int>{9, 220, 52, 70, 172}));

    // A skipped component draws nothing: the base noise, left without a share, leaves the
    // sequence from its start to the entry after it.
    TGen20k Skipped(tgNoise);
    Skipped.SetAMParameter(tgAMLevel1, 100, 1.0f, tgNoise);
    ASSERT_TRUE(Skipped.Prepare());
    EXPECT_EQ(First16(Skipped, 5), Expected);
}

TEST(Synthesis, EightBitValuesRoundDownward)
{
    TGen20k Gen(tgSquare, tg8Bit);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First8(Gen, 4), (std::vector<int>{1, 1, 255, 255}));

    // Share 50 for the base tone: an absolute-mode entry at 0.5 Hz counts but never sounds.
    Gen.SetAMUseMultiplier(false);
    Gen.SetAMParameter(tgAMLevel1, 50, 0.5f, tgSine);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First8(Gen, 4), (std::vector<int>{64, 64, 191, 191}));

    Gen.SetResolution(tg16Bit);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 4), (std::vector<int>{-16383, -16383, 16383, 16383}));
}

TEST(Synthesis, AMEntriesMixIntoTheBaseTone)
{
    TGen20k Gen(tgSquare, tg8Bit);
    Gen.SetAMParameter(tgAMLevel1, 50, 1.0f, tgSine);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First8(Gen, 9), (std::vector<int>{64, 127, 191, 128, 64, 127, 191, 128, 191}));
}

TEST(Synthesis, MixesWrapWithoutSaturation)
{
    TGen20k Gen(tgSquare, tg8Bit);
    for (int I = 0; I < TToneGen::AMEntries; ++I)
        Gen.SetAMParameter(static_cast<TTGAMLevel>(I), 12, 1.0f, tgSquare);
    ASSERT_TRUE(Gen.Prepare()); // base share 4; the low sum -134 wraps to 250
    EXPECT_EQ(First8(Gen, 4), (std::vector<int>{250, 250, 253, 253}));
    Gen.SetResolution(tg16Bit);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 4), (std::vector<int>{-32766, -32766, 32766, 32766}));

    TGen20k Two(tgSquare, tg8Bit);
    Two.SetAMParameter(tgAMLevel1, 50, 1.0f, tgSquare);
    ASSERT_TRUE(Two.Prepare());
    EXPECT_EQ(First8(Two, 4), (std::vector<int>{0, 0, 254, 254}));
}

TEST(Synthesis, SharesAboveHundredAreScaledAndSilenceTheBase)
{
    TGen20k Gen(tgSquare);
    for (int I = 0; I < TToneGen::AMEntries; ++I)
        Gen.SetAMParameter(static_cast<TTGAMLevel>(I), 50, 1.0f, tgSine);
    ASSERT_TRUE(Gen.Prepare());
    // Total 400: each entry gets share 12, the base none.
    const int Quarter = static_cast<int>(std::trunc(std::sin(2.0 * std::numbers::pi / 4) / 2.0 * (12 * 65534 / 100.0)));
    EXPECT_EQ(First16(Gen, 4), (std::vector<int>{0, 8 * Quarter, 0, -8 * Quarter}));
}

// Two images are the same sound when their sample data agree byte for byte.
std::string Image(const TToneGen& Gen)
{
    return std::string(reinterpret_cast<const char*>(Gen.GetDataBuffer()), std::size_t(Gen.WaveDataSize()));
}

std::string PlainImage(std::int16_t Frequency)
{
    TToneGen Plain(nullptr);
    Plain.SetFrequency(Frequency);
    Plain.SetWaveform(tgTriangle);
    EXPECT_TRUE(Plain.Prepare());
    return Image(Plain);
}

TEST(Synthesis, MultipliedFrequenciesAreLimitedAsAWhole)
{
    struct TCase {
        std::int16_t Base;
        float Multiplier;
        std::int16_t Sounds;
    };
    for (const TCase C : {TCase{20, 0.5f, 20}, TCase{20000, 4.0f, 20000}, TCase{440, 0.0f, 20}, TCase{440, -2.0f, 20},
                          TCase{440, 1.5f, 660}}) {
        TToneGen Gen(nullptr);
        Gen.SetFrequency(C.Base);
        Gen.SetAMParameter(tgAMLevel1, 100, C.Multiplier, tgTriangle); // the base share is 0
        ASSERT_TRUE(Gen.Prepare());
        EXPECT_EQ(Image(Gen), PlainImage(C.Sounds)) << C.Base << " x " << C.Multiplier;
    }
}

TEST(Synthesis, AbsoluteFrequenciesAreTruncatedAndUnusableOnesSkipped)
{
    TToneGen Gen(nullptr);
    Gen.SetAMUseMultiplier(false);
    Gen.SetDuration(1000);
    // The reset table: entry 0 at Trunc(0.5) = 0 Hz adds nothing.
    Gen.SetAMParameter(tgAMLevel1, 100, 0.5f, tgSine);
    ASSERT_TRUE(Gen.Prepare());
    for (int F = 0; F < 96000; F += 997)
        ASSERT_EQ(Sample16(Gen, F), 0);

    // Entries 1 to 7 of the reset table sound at 1, 1, 2, 2, 3, 3 and 4 Hz: each alone
    // is a sine with its peaks a quarter and three quarters into its period.
    const int Hz[TToneGen::AMEntries] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int I = 1; I < TToneGen::AMEntries; ++I) {
        Gen.ResetAM();
        Gen.SetAMParameter(static_cast<TTGAMLevel>(I), 100, Gen.AMFrequencies(I), tgSine);
        ASSERT_TRUE(Gen.Prepare());
        EXPECT_EQ(Sample16(Gen, 96000 / Hz[I] / 4), 32767) << "entry " << I;
        EXPECT_EQ(Sample16(Gen, 3 * 96000 / Hz[I] / 4), -32767) << "entry " << I;
    }

    // An entry sounds up to half the sample rate itself and within a 16-bit frequency; it
    // adds nothing above half the rate, or beyond a 16-bit frequency. A triangle that
    // sounds at all swings from peak to peak there.
    struct TEntry {
        TTGQuality Quality;
        float Hz;
        bool Sounds;
    };
    for (const TEntry C :
         {TEntry{tgLoQ, 22050.0f, true},                                 // exactly half of 44.1 kHz
          TEntry{tgLoQ, 22051.0f, false}, TEntry{tgHiQ, 32767.0f, true}, // the highest 16-bit frequency
          TEntry{tgHiQ, 48001.0f, false}, TEntry{tgHiQ, 1e12f, false},
          TEntry{tgHiQ, 40000.0f, false},    // below half of 96 kHz, beyond 16 bits
          TEntry{tgLoQ, 25000.0f, false}}) { // within 16 bits, above half of 44.1 kHz
        Gen.ResetAM();
        Gen.SetQuality(C.Quality);
        Gen.SetAMParameter(tgAMLevel2, 100, C.Hz, tgTriangle);
        ASSERT_TRUE(Gen.Prepare());
        const int Rate = C.Quality == tgHiQ ? 96000 : 44100;
        int Loudest = 0;
        for (int F = 0; F < Rate; F += 991)
            Loudest = std::max(Loudest, std::abs(Sample16(Gen, F)));
        EXPECT_EQ(Loudest, C.Sounds ? 32767 : 0) << C.Hz << " Hz at " << Rate;
    }
}

TEST(Synthesis, UnknownWaveformsSoundAsNoise)
{
    TGen20k Gen(static_cast<TTGWave>(9));
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 5), (std::vector<int>{-30711, 23661, -19491, -14882, 11249}));
}

} // namespace
