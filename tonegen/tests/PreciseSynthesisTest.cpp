#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "SignalMeasures.h"
#include "TStoredForm.h"
#include "ToneGenTesting.h"

using namespace Testing;

namespace {

// An exported file read back as a lab would read it: the format from the header, the
// first channel's samples as signed values.
struct TExported {
    int Rate = 0;
    int Bits = 0;
    int Channels = 0;
    std::vector<std::uint8_t> Bytes;
    std::vector<double> Samples;

    double FullScale() const { return Bits == 16 ? 32767.0 : 127.0; }
};

TExported Export(const TToneGen& Gen)
{
    // CTest runs cases side by side, each in its own process: one file per process.
    const std::string Path = ::testing::TempDir() + "precise-" + std::to_string(getpid()) + ".wav";
    EXPECT_TRUE(Gen.ExportFile(Path));
    std::ifstream File(Path, std::ios::binary);
    TExported E;
    E.Bytes.assign(std::istreambuf_iterator<char>(File), {});
    File.close();
    std::remove(Path.c_str());
    const std::uint8_t* H = E.Bytes.data();
    E.Channels = int(Word16(H + 22));
    E.Rate = int(Word32(H + 24));
    E.Bits = int(Word16(H + 34));
    const std::uint32_t BlockAlign = Word16(H + 32);
    const std::uint32_t Frames = Word32(H + 40) / BlockAlign;
    for (std::uint32_t F = 0; F < Frames; ++F) {
        const std::uint8_t* P = H + TToneGen::HeaderSize + F * BlockAlign;
        E.Samples.push_back(E.Bits == 16 ? double(std::int16_t(Word16(P))) : double(P[0]) - 128.0);
    }
    return E;
}

struct TPreciseGen : TToneGen {
    TPreciseGen(double Hz, TTGWave Wave, TTGQuality Quality, TTGResolution Resolution = tg16Bit,
                std::int16_t Duration = 1000)
        : TToneGen(nullptr)
    {
        SetPrecise(true);
        SetExactFrequency(Hz);
        SetWaveform(Wave);
        SetQuality(Quality);
        SetResolution(Resolution);
        SetDuration(Duration);
    }
};

int RateOf(TTGQuality Q) { return Q == tgHiQ ? 96000 : 44100; }

std::string WaveName(TTGWave Wave)
{
    const char* Names[] = {"sine", "square", "triangle", "sawtooth"};
    return Names[Wave];
}

// ---------------------------------------------------------------------------------------
// Purity: THD+N of the sine, from 20 Hz to 20 kHz, at share 100.

struct TPurityCase {
    int Hz;
    TTGQuality Quality;
    TTGResolution Resolution;
    double GoalDb;
};

class SinePurityTest : public ::testing::TestWithParam<TPurityCase> {};

TEST_P(SinePurityTest, ThdPlusNoiseAndLevel)
{
    const TPurityCase& C = GetParam();
    TPreciseGen Gen(C.Hz, tgSine, C.Quality, C.Resolution);
    ASSERT_TRUE(Gen.Prepare());
    const TExported E = Export(Gen);
    ASSERT_EQ(E.Rate, RateOf(C.Quality));

    EXPECT_LE(Measure::ThdPlusNoiseDb(E.Samples, C.Hz, E.Rate), C.GoalDb);
    const Measure::TSineFit Fit = Measure::FitSine(E.Samples, C.Hz, E.Rate);
    EXPECT_NEAR(Fit.Amplitude / E.FullScale(), 1.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Precise, SinePurityTest,
    ::testing::Values(TPurityCase{20, tgHiQ, tg16Bit, -90}, TPurityCase{440, tgHiQ, tg16Bit, -90},
                      TPurityCase{1000, tgHiQ, tg16Bit, -90}, TPurityCase{14999, tgHiQ, tg16Bit, -90},
                      TPurityCase{19999, tgHiQ, tg16Bit, -90}, TPurityCase{20, tgLoQ, tg16Bit, -90},
                      TPurityCase{440, tgLoQ, tg16Bit, -90}, TPurityCase{1000, tgLoQ, tg16Bit, -90},
                      TPurityCase{14999, tgLoQ, tg16Bit, -90}, TPurityCase{19999, tgLoQ, tg16Bit, -90},
                      TPurityCase{20, tgHiQ, tg8Bit, -45}, TPurityCase{1000, tgHiQ, tg8Bit, -45},
                      TPurityCase{19999, tgHiQ, tg8Bit, -45}, TPurityCase{20, tgLoQ, tg8Bit, -45},
                      TPurityCase{1000, tgLoQ, tg8Bit, -45}, TPurityCase{19999, tgLoQ, tg8Bit, -45}),
    [](const auto& Info) {
        return std::to_string(Info.param.Hz) + "Hz_" + (Info.param.Quality == tgHiQ ? "96k_" : "44k_") +
               (Info.param.Resolution == tg16Bit ? "16bit" : "8bit");
    });

// ---------------------------------------------------------------------------------------
// Aliasing: square, triangle and sawtooth keep their energy on their harmonics, and
// share 100 peaks at full scale as in the default mode.

struct TShapeCase {
    TTGWave Wave;
    int Hz;
    TTGQuality Quality;
    TTGResolution Resolution = tg16Bit; // 8 bits: the rounding alone lies near -50 dB
    double GoalDb = -70;
};

class ShapeAliasingTest : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(ShapeAliasingTest, NonHarmonicEnergyAndPeak)
{
    const TShapeCase& C = GetParam();
    TPreciseGen Gen(C.Hz, C.Wave, C.Quality, C.Resolution);
    ASSERT_TRUE(Gen.Prepare());
    const TExported E = Export(Gen);

    EXPECT_LE(Measure::NonHarmonicDb(E.Samples, C.Hz, E.Rate), C.GoalDb);
    const auto [Low, High] = std::minmax_element(E.Samples.begin(), E.Samples.end());
    EXPECT_GE(*Low, -E.FullScale());
    EXPECT_LE(*High, E.FullScale());
    EXPECT_GE(*High, 0.98 * E.FullScale());
}

INSTANTIATE_TEST_SUITE_P(Precise, ShapeAliasingTest,
                         ::testing::Values(TShapeCase{tgSquare, 5000, tgLoQ}, TShapeCase{tgSquare, 15000, tgLoQ},
                                           TShapeCase{tgTriangle, 15000, tgLoQ}, TShapeCase{tgSawtooth, 1000, tgLoQ},
                                           TShapeCase{tgTriangle, 440, tgHiQ}, TShapeCase{tgSawtooth, 441, tgHiQ},
                                           TShapeCase{tgSquare, 14999, tgHiQ}, TShapeCase{tgSawtooth, 19999, tgHiQ},
                                           TShapeCase{tgSquare, 5000, tgLoQ, tg8Bit, -45},
                                           TShapeCase{tgSawtooth, 441, tgHiQ, tg8Bit, -45}),
                         [](const auto& Info) {
                             return WaveName(Info.param.Wave) + "_" + std::to_string(Info.param.Hz) + "Hz_" +
                                    (Info.param.Quality == tgHiQ ? "96k_" : "44k_") +
                                    (Info.param.Resolution == tg16Bit ? "16bit" : "8bit");
                         });

// A shape whose next partial would fall on half the sample rate itself plays its
// fundamental alone, at full scale: at half the rate a partial is no tone, only a pattern
// of the samples (and one that takes a share of the peak from the partials below).
TEST(Precise, APartialAtHalfTheRateIsLeftOut)
{
    struct TCase {
        TTGWave Wave;
        int Hz;
        TTGQuality Quality;
    };
    for (const TCase& C : {TCase{tgTriangle, 16000, tgHiQ}, TCase{tgSquare, 16000, tgHiQ},
                           TCase{tgTriangle, 7350, tgLoQ}, TCase{tgSawtooth, 11025, tgLoQ}}) {
        SCOPED_TRACE(WaveName(C.Wave) + " at " + std::to_string(C.Hz) + " Hz");
        TPreciseGen Gen(C.Hz, C.Wave, C.Quality);
        ASSERT_TRUE(Gen.Prepare());
        const TExported E = Export(Gen);
        const Measure::TSineFit Fit = Measure::FitSine(E.Samples, C.Hz, E.Rate);
        EXPECT_NEAR(Fit.Amplitude / E.FullScale(), 1.0, 0.001);
        double Rest = 0, Tone = 0;
        for (std::size_t I = 0; I < E.Samples.size(); ++I) {
            Rest += Fit.Residual[I] * Fit.Residual[I];
            Tone += Fit.Fitted[I] * Fit.Fitted[I];
        }
        EXPECT_LE(Measure::Db(Rest / Tone), -90.0);
    }
}

// ---------------------------------------------------------------------------------------
// Phase and frequencies

// Where the default mode's shapes are already close to ideal (960 frames a period), the
// precise ones follow them: the square starts low, the triangle at its negative peak,
// the sawtooth rises from its negative peak.
TEST(Precise, ShapesStartAsTheDefaultModesDo)
{
    for (const TTGWave Wave : {tgSine, tgSquare, tgTriangle, tgSawtooth}) {
        TToneGen Default(nullptr);
        Default.SetFrequency(100);
        Default.SetWaveform(Wave);
        ASSERT_TRUE(Default.Prepare());
        TPreciseGen Exact(100, Wave, tgHiQ, tg16Bit, 100);
        ASSERT_TRUE(Exact.Prepare());
        double Product = 0, DefaultPower = 0, ExactPower = 0;
        for (int F = 0; F < 9600; ++F) {
            const double D = Sample16(Default, F), E = Sample16(Exact, F);
            Product += D * E;
            DefaultPower += D * D;
            ExactPower += E * E;
        }
        EXPECT_GT(Product / std::sqrt(DefaultPower * ExactPower), 0.99) << WaveName(Wave);
    }
}

TEST(Precise, PhaseDoesNotDriftOverTheLongestImage)
{
    TPreciseGen Gen(19999, tgSine, tgHiQ, tg16Bit, 32767);
    ASSERT_TRUE(Gen.Prepare());
    const std::int64_t Frames = std::int64_t(32767) * 96;
    int Worst = 0;
    for (std::int64_t F = 0; F < Frames; F += 7) {
        const double Ideal = 32767.0 * std::sin(2.0 * Measure::pi * double((19999 * F) % 96000) / 96000.0);
        Worst = std::max(Worst, int(std::abs(Sample16(Gen, F) - std::lround(Ideal))));
    }
    EXPECT_LE(Worst, 1);
}

// The AM entries sound at the shares that the default mode gives them, at their exact
// frequencies: a multiple of the base, or hertz with their fraction.
TEST(Precise, ComponentsAtTheirExactFrequencies)
{
    struct TCase {
        bool Multiplier;
        float Second, Third, AboveHalfTheRate;
        double SecondHz, ThirdHz;
    };
    for (const TCase& C :
         {TCase{true, 2.5f, 7.75f, 60.0f, 2500, 7750}, TCase{false, 2500.5f, 7770.5f, 25000.0f, 2500.5, 7770.5}}) {
        // Two seconds hold whole periods of every one, so the fits are independent.
        TPreciseGen Gen(1000, tgSine, tgLoQ, tg16Bit, 2000);
        Gen.SetAMUseMultiplier(C.Multiplier);
        Gen.SetAMParameter(tgAMLevel1, 30, C.Second, tgSine);
        Gen.SetAMParameter(tgAMLevel2, 20, C.Third, tgSine);
        Gen.SetAMParameter(tgAMLevel3, 10, C.AboveHalfTheRate, tgSine); // 20000 Hz, or nothing
        ASSERT_TRUE(Gen.Prepare());
        TExported E = Export(Gen);
        std::vector<double> Rest = E.Samples;
        double Total = 0;
        for (const double X : Rest)
            Total += X * X;
        const std::pair<double, double> Expected[] = {
            {1000, 0.4}, {C.SecondHz, 0.3}, {C.ThirdHz, 0.2}, {20000, C.Multiplier ? 0.1 : 0.0}};
        for (const auto& [Hz, Share] : Expected) {
            const Measure::TSineFit Fit = Measure::FitSine(Rest, Hz, E.Rate);
            EXPECT_NEAR(Fit.Amplitude / 32767.0, Share, 0.001) << Hz << " Hz, multiplier " << C.Multiplier;
            Rest = Fit.Residual;
        }
        double Left = 0;
        for (const double X : Rest)
            Left += X * X;
        EXPECT_LE(Measure::Db(Left / Total), -85.0) << "multiplier " << C.Multiplier;
    }
}

// ---------------------------------------------------------------------------------------
// Looping: the last frame leads into the first no more steeply than the tone itself moves,
// and a sine keeps its level through the seam, also when the image holds no whole number
// of its periods.

struct TLoopCase {
    const char* Name;
    double Hz;
    TTGWave Wave;
    std::int16_t Duration;
    TTGQuality Quality;
    TTGResolution Resolution;
    bool Stereo;
    float AMMultiplier; // an AM entry of share 40 at this multiplier, or none
};

class LoopSeamTest : public ::testing::TestWithParam<TLoopCase> {};

TEST_P(LoopSeamTest, LastFrameLeadsIntoTheFirst)
{
    const TLoopCase& C = GetParam();
    TPreciseGen Gen(C.Hz, C.Wave, C.Quality, C.Resolution, C.Duration);
    Gen.SetLoop(true);
    Gen.SetStereo(C.Stereo);
    if (C.AMMultiplier > 0)
        Gen.SetAMParameter(tgAMLevel1, 40, C.AMMultiplier, tgSine);
    ASSERT_TRUE(Gen.Prepare());
    const std::vector<double> X = Export(Gen).Samples;
    const auto N = std::int64_t(X.size());

    // The looped sound: the image, then its start again.
    auto At = [&](std::int64_t I) { return X[static_cast<std::size_t>(I % N)]; };
    auto Step = [&](std::int64_t I) { return std::abs(At(I + 1) - At(I)); };
    double InSignal = 0;
    for (std::int64_t I = 0; I + 1 < N; ++I)
        InSignal = std::max(InSignal, Step(I));
    EXPECT_LE(Step(N - 1), InSignal) << "the seam";
    EXPECT_GT(InSignal, 0.0);

    if (C.Wave != tgSine || C.AMMultiplier > 0)
        return;
    // The level over each period of the last half and on into the start again.
    const auto Period = std::int64_t(RateOf(C.Quality) / C.Hz) + 1;
    double Lowest = 1e9, Highest = 0;
    for (std::int64_t From = N / 2; From < N + N / 4; From += Period / 4) {
        double Peak = 0;
        for (std::int64_t I = From; I < From + Period; ++I)
            Peak = std::max(Peak, std::abs(At(I)));
        Lowest = std::min(Lowest, Peak);
        Highest = std::max(Highest, Peak);
    }
    EXPECT_GT(Measure::Db(Lowest * Lowest / (Highest * Highest)), -1.0) << "a dip at the seam";
}

INSTANTIATE_TEST_SUITE_P(
    Precise, LoopSeamTest,
    ::testing::Values(TLoopCase{"WholePeriods", 441, tgSine, 1000, tgHiQ, tg16Bit, false, 0},
                      TLoopCase{"HalfAPeriodOver", 1000.5, tgSine, 1000, tgHiQ, tg16Bit, false, 0},
                      TLoopCase{"Sine207In100ms", 207, tgSine, 100, tgLoQ, tg16Bit, false, 0},
                      TLoopCase{"NoteIn200ms", 32.703195662574829, tgSine, 200, tgHiQ, tg16Bit, false, 0},
                      TLoopCase{"Sine440In123ms", 440, tgSine, 123, tgHiQ, tg16Bit, false, 0},
                      TLoopCase{"Sine20In1234ms", 20, tgSine, 1234, tgLoQ, tg16Bit, false, 0},
                      TLoopCase{"SquareOddDataSize", 441, tgSquare, 17, tgLoQ, tg16Bit, false, 0},
                      TLoopCase{"Sawtooth8BitStereo", 441, tgSawtooth, 333, tgHiQ, tg8Bit, true, 0},
                      TLoopCase{"TriangleWithAM", 20, tgTriangle, 777, tgLoQ, tg16Bit, false, 150.3f},
                      TLoopCase{"SineWithAM", 3001, tgSine, 10, tgHiQ, tg16Bit, true, 0.5f}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An image made to be played once is exact to its end; looping it makes it anew.
TEST(Precise, LoopingRemakesAnImageMadeToPlayOnce)
{
    TPreciseGen Gen(441, tgSine, tgHiQ, tg16Bit, 123);
    ASSERT_TRUE(Gen.Prepare());
    const std::int64_t Frames = 123 * 96;
    EXPECT_EQ(Sample16(Gen, Frames - 1),
              std::lround(32767.0 * std::sin(2.0 * Measure::pi * 441.0 * double(Frames - 1) / 96000.0)));
    const int Step = std::abs(Sample16(Gen, 0) - Sample16(Gen, Frames - 1));
    EXPECT_GT(Step, 2000); // a 441 Hz sine moves at most 947 a frame, rounding included

    const std::uint64_t Made = Gen.GenerationCount();
    Gen.SetLoop(true);
    EXPECT_FALSE(Gen.ToneChanged());
    Gen.Play();
    EXPECT_EQ(Gen.GenerationCount(), Made + 1);
    EXPECT_LE(std::abs(Sample16(Gen, 0) - Sample16(Gen, Frames - 1)), 947);
    Gen.Play();
    Gen.Stop();
    EXPECT_EQ(Gen.GenerationCount(), Made + 1);

    // The default mode's image does not depend on Loop.
    Gen.SetPrecise(false);
    Gen.SetLoop(false);
    ASSERT_TRUE(Gen.Prepare());
    Gen.SetLoop(true);
    Gen.Play();
    Gen.Stop();
    EXPECT_EQ(Gen.GenerationCount(), Made + 2);
}

// ---------------------------------------------------------------------------------------
// Everything else as in the default mode

TEST(Precise, NoiseIsTheDefaultModesNoise)
{
    for (const bool Stereo : {false, true})
        for (const TTGResolution Resolution : {tg16Bit, tg8Bit}) {
            TToneGen Default(nullptr), Exact(nullptr);
            for (TToneGen* G : {&Default, &Exact}) {
                G->SetWaveform(tgNoise);
                G->SetStereo(Stereo);
                G->SetResolution(Resolution);
                G->SetAMParameter(tgAMLevel4, 35, 1.0f, tgNoise);
            }
            Exact.SetPrecise(true);
            ASSERT_TRUE(Default.Prepare());
            ASSERT_TRUE(Exact.Prepare());
            ASSERT_EQ(Exact.WaveDataSize(), Default.WaveDataSize());
            EXPECT_EQ(std::memcmp(Exact.GetDataBuffer(), Default.GetDataBuffer(), std::size_t(Default.WaveDataSize())),
                      0)
                << "stereo " << Stereo << ", resolution " << Resolution;
        }
}

// Shares above 100 (the AM table takes them unchecked) clip at full scale: a sum that
// wrapped around would jump from one end of the range to the other.
TEST(Precise, SharesAboveAHundredClip)
{
    TPreciseGen Gen(1000, tgSine, tgHiQ);
    Gen.SetAMParameter(tgAMLevel1, 150, 1.0f, tgSine);
    Gen.SetAMParameter(tgAMLevel2, -50, 1.0f, tgSine); // a total of 100: no share is scaled down
    ASSERT_TRUE(Gen.Prepare());
    const std::vector<double> X = Export(Gen).Samples;
    const auto [Low, High] = std::minmax_element(X.begin(), X.end());
    EXPECT_EQ(*Low, -32768);
    EXPECT_EQ(*High, 32767);
    double Steepest = 0;
    for (std::size_t I = 1; I < X.size(); ++I)
        Steepest = std::max(Steepest, std::abs(X[I] - X[I - 1]));
    EXPECT_LT(Steepest, 4000); // a sine of 1.5 times full scale moves at most 3217 a frame
}

struct TFormatCase {
    TTGResolution Resolution;
    TTGQuality Quality;
    bool Stereo;
    std::int16_t Duration;
};

class PreciseFormatTest : public ::testing::TestWithParam<TFormatCase> {};

// Header, size, margin, channels and envelope as in the default mode.
TEST_P(PreciseFormatTest, ImageAsTheDefaultModeLaysItOut)
{
    const TFormatCase& C = GetParam();
    TToneGen Default(nullptr), Exact(nullptr);
    for (TToneGen* G : {&Default, &Exact}) {
        G->SetFrequency(997);
        G->SetWaveform(tgTriangle);
        G->SetResolution(C.Resolution);
        G->SetQuality(C.Quality);
        G->SetStereo(C.Stereo);
        G->SetDuration(C.Duration);
    }
    Exact.SetPrecise(true);
    ASSERT_TRUE(Default.Prepare());
    ASSERT_TRUE(Exact.Prepare());
    ASSERT_EQ(Exact.WaveDataSize(), Default.WaveDataSize());
    const std::uint8_t* D = Default.GetDataBuffer();
    const std::uint8_t* P = Exact.GetDataBuffer();
    EXPECT_EQ(std::memcmp(P, D, TToneGen::HeaderSize), 0);

    const int BytesPerSample = C.Resolution == tg16Bit ? 2 : 1;
    const int BytesPerFrame = BytesPerSample * (C.Stereo ? 2 : 1);
    const std::int64_t DataSize = Word32(P + 40);
    const std::int64_t Frames = (DataSize + BytesPerFrame - 1) / BytesPerFrame;
    const std::uint8_t Silence = C.Resolution == tg16Bit ? 0x00 : 0x80;
    for (std::int64_t I = Frames * BytesPerFrame; I < DataSize + TToneGen::MarginSize; ++I)
        ASSERT_EQ(P[TToneGen::HeaderSize + I], Silence) << "margin byte " << I - DataSize;
    if (C.Stereo) {
        for (std::int64_t F = 0; F < DataSize / BytesPerFrame; ++F) {
            const std::uint8_t* Frame = P + TToneGen::HeaderSize + F * BytesPerFrame;
            ASSERT_EQ(std::memcmp(Frame, Frame + BytesPerSample, std::size_t(BytesPerSample)), 0) << "frame " << F;
        }
    }

    // A sustain-only envelope at half level halves every sample as the default mode does.
    std::vector<std::uint8_t> Plain(P, P + Exact.WaveDataSize());
    Exact.SetAttack(0);
    Exact.SetHold(0);
    Exact.SetDecay(0);
    Exact.SetRelease(0);
    Exact.SetSustain(50);
    ASSERT_TRUE(Exact.PrepareADSR());
    const std::uint8_t* Shaped = Exact.GetDataBuffer() + TToneGen::HeaderSize;
    for (std::int64_t F = 0; F < DataSize / BytesPerFrame; ++F) {
        const std::uint8_t* Before = Plain.data() + TToneGen::HeaderSize + F * BytesPerFrame;
        const std::uint8_t* After = Shaped + F * BytesPerFrame;
        const int S = BytesPerSample == 2 ? std::int16_t(Word16(Before)) : Before[0] - 128;
        const int V = BytesPerSample == 2 ? std::int16_t(Word16(After)) : After[0] - 128;
        ASSERT_EQ(V, int(std::trunc(S * 0.5))) << "frame " << F;
    }
}

INSTANTIATE_TEST_SUITE_P(Precise, PreciseFormatTest,
                         ::testing::Values(TFormatCase{tg16Bit, tgHiQ, false, 100},
                                           TFormatCase{tg16Bit, tgLoQ, false, 17},
                                           TFormatCase{tg16Bit, tgLoQ, true, 17}, TFormatCase{tg8Bit, tgLoQ, true, 10},
                                           TFormatCase{tg8Bit, tgHiQ, false, 333}));

TEST(Precise, StoredOnlyWhenOn)
{
    TToneGen Source(nullptr);
    Source.SetName("ToneGen1");
    EXPECT_EQ(TStoredForm::Write(Source).find("Precise"), std::string::npos);
    Source.SetPrecise(true);
    const std::string Text = TStoredForm::Write(Source);
    EXPECT_NE(Text.find("Precise = True"), std::string::npos) << Text;

    TToneGen Copy(nullptr);
    Copy.SetName("ToneGen1");
    TStoredForm::Read(Text, Copy);
    EXPECT_TRUE(Copy.Precise());
}

TEST(Precise, ANewImageFollowsTheSwitch)
{
    TToneGen Gen(nullptr);
    ASSERT_TRUE(Gen.Prepare());
    const std::vector<int> Default = First16(Gen, 400);
    Gen.SetPrecise(true);
    EXPECT_TRUE(Gen.ToneChanged());
    Gen.Play();
    Gen.Stop();
    EXPECT_NE(First16(Gen, 400), Default);
    Gen.SetPrecise(false);
    ASSERT_TRUE(Gen.Prepare());
    EXPECT_EQ(First16(Gen, 400), Default);
}

} // namespace
