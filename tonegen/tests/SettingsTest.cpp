/*
 * Checks the settings of TToneGen through its public setters and getters: range limits, starting
 * values, change flags, the AM table, design-time messages, and the tie to the sound service's
 * volume and to an owner. Most tests build a generator with no owner, write to it and read the
 * result back. The flag tests first call Prepare or PrepareADSR, since a new generator starts with
 * its change flags raised. Instance count, saved volume, message hook and the TSoundService
 * instance are shared by the whole process, so tests touching them must leave them as the next
 * test expects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TSoundService.h"
#include "TToneGen.h"

namespace {

// One row of the limit table: Value goes in through Write, and Read must then give Stored. Where
// the value lies inside the range the two are equal, as with a frequency of 1234.
struct TLimitCase {
    const char* Name;
    std::function<void(TToneGen&, int)> Write;
    std::function<int(const TToneGen&)> Read;
    int Value;
    int Stored;
};

class LimitTest : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(LimitTest, OutOfRangeValuesTakeTheNearerBound)
{
    const TLimitCase& C = GetParam();
    TToneGen Gen(nullptr);
    C.Write(Gen, C.Value);
    EXPECT_EQ(C.Read(Gen), C.Stored);
}

// Expands to two initializers, so one PROP fills both Write and Read: PROP(Attack) calls
// SetAttack, then Attack. The cast narrows to 16 bits before the setter sees the number, so a case
// value must fit -32768 to 32767 or it would wrap first.
#define PROP(P)                                                                                                        \
    [](TToneGen& G, int V) { G.Set##P(static_cast<std::int16_t>(V)); }, [](const TToneGen& G) { return int(G.P()); }

// Duration has no case above its range because 32767 is already the largest 16-bit value. The
// names become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, LimitTest,
    ::testing::Values(
        TLimitCase{"FrequencyLow", PROP(Frequency), 5, 20}, TLimitCase{"FrequencyHigh", PROP(Frequency), 30000, 20000},
        TLimitCase{"FrequencyInside", PROP(Frequency), 1234, 1234}, TLimitCase{"DurationZero", PROP(Duration), 0, 10},
        TLimitCase{"DurationNegative", PROP(Duration), -300, 10},
        TLimitCase{"DurationTop", PROP(Duration), 32767, 32767}, TLimitCase{"AttackNegative", PROP(Attack), -1, 0},
        TLimitCase{"AttackHigh", PROP(Attack), 250, 100}, TLimitCase{"HoldHigh", PROP(Hold), 101, 100},
        TLimitCase{"DecayLow", PROP(Decay), -7, 0}, TLimitCase{"SustainHigh", PROP(Sustain), 1000, 100},
        TLimitCase{"ReleaseLow", PROP(Release), -1, 0}, TLimitCase{"LeftVolumeHigh", PROP(LeftVolume), 150, 100},
        TLimitCase{"RightVolumeLow", PROP(RightVolume), -5, 0},
        TLimitCase{"AMAmplitudeHigh", PROP(AMAmplitude), 101, 100}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Settings, CreationState)
{
    TToneGen Gen(nullptr);
    EXPECT_EQ(Gen.Frequency(), 440);
    EXPECT_EQ(Gen.Duration(), 100);
    EXPECT_EQ(Gen.Waveform(), tgSine);
    EXPECT_TRUE(Gen.Async());
    EXPECT_FALSE(Gen.Loop());
    EXPECT_FALSE(Gen.Precise());
    EXPECT_EQ(Gen.AMAmplitude(), 0);
    EXPECT_EQ(Gen.AMWaveform(), tgSine);
    EXPECT_EQ(Gen.AMFrequency(), 0.5f);
    for (int I = 0; I < TToneGen::AMEntries; ++I) {
        // Multiples of one half are exact in binary, so plain equality is enough: entry 0 holds
        // 0.5 and entry 3 holds 2.0.
        EXPECT_EQ(Gen.AMFrequencies(I), static_cast<float>(I + 1) * 0.5f);
        EXPECT_EQ(Gen.AMAmplitudes(I), 0);
        EXPECT_EQ(Gen.AMOctaves(I), 4);
    }
    EXPECT_EQ(Gen.NoteOctave(), 4);
    EXPECT_EQ(Gen.GetDataBuffer(), nullptr);
    EXPECT_EQ(Gen.WaveDataSize(), 0);
    EXPECT_TRUE(Gen.ToneChanged());
    EXPECT_TRUE(Gen.EnvelopeChanged());
    EXPECT_TRUE(Gen.EnvelopeApplied());
    EXPECT_TRUE(Gen.Stopped());
}

TEST(Settings, EveryWriteRaisesItsFlagOnly)
{
    TToneGen Gen(nullptr);
    const std::function<void(TToneGen&)> ToneWrites[] = {
        [](TToneGen& G) { G.SetFrequency(G.Frequency()); }, // an unchanged value still counts
        [](TToneGen& G) { G.SetDuration(100); },
        [](TToneGen& G) { G.SetWaveform(tgSquare); },
        [](TToneGen& G) { G.SetResolution(tg8Bit); },
        [](TToneGen& G) { G.SetQuality(tgLoQ); },
        [](TToneGen& G) { G.SetStereo(false); },
        [](TToneGen& G) { G.SetAMLevel(tgAMLevel3); },
        [](TToneGen& G) { G.SetAMAmplitude(0); },
        [](TToneGen& G) { G.SetAMWaveform(tgSine); },
        [](TToneGen& G) { G.SetAMFrequency(1.5f); },
        [](TToneGen& G) { G.SetAMUseMultiplier(true); },
        [](TToneGen& G) { G.SetPrecise(false); },
        [](TToneGen& G) { G.ResetAM(); },
        [](TToneGen& G) { G.SetAMParameter(tgAMLevel2, 0, 1.0f, tgSine); },
        [](TToneGen& G) { G.SetNote("A"); },
        [](TToneGen& G) { G.SetAMNote(tgAMLevel1, "A"); },
    };
    // One generator serves every write, so Prepare has to lower the flag before each; otherwise a
    // flag left over from the last write would satisfy the check. A tone write also raises the
    // envelope flag and withdraws EnvelopeApplied.
    for (const auto& Write : ToneWrites) {
        ASSERT_TRUE(Gen.Prepare());
        ASSERT_FALSE(Gen.ToneChanged());
        Write(Gen);
        EXPECT_TRUE(Gen.ToneChanged());
        EXPECT_TRUE(Gen.EnvelopeChanged());
        EXPECT_FALSE(Gen.EnvelopeApplied());
    }

    const std::function<void(TToneGen&)> EnvelopeWrites[] = {
        [](TToneGen& G) { G.SetAttack(-1); },  [](TToneGen& G) { G.SetHold(250); },
        [](TToneGen& G) { G.SetDecay(20); },   [](TToneGen& G) { G.SetSustain(50); },
        [](TToneGen& G) { G.SetRelease(30); },
    };
    // The last tone write left ToneChanged raised, so the first pass also needs PrepareADSR to
    // bring the tone up to date. An envelope write then leaves EnvelopeApplied true.
    for (const auto& Write : EnvelopeWrites) {
        ASSERT_TRUE(Gen.PrepareADSR());
        ASSERT_FALSE(Gen.EnvelopeChanged());
        Write(Gen);
        EXPECT_TRUE(Gen.EnvelopeChanged());
        EXPECT_FALSE(Gen.ToneChanged());
        EXPECT_TRUE(Gen.EnvelopeApplied());
    }

    // Loop and Async act at the next playback and leave every flag alone.
    ASSERT_TRUE(Gen.PrepareADSR());
    Gen.SetLoop(true);
    Gen.SetAsync(false);
    EXPECT_FALSE(Gen.ToneChanged());
    EXPECT_FALSE(Gen.EnvelopeChanged());
    EXPECT_TRUE(Gen.EnvelopeApplied());
    EXPECT_TRUE(Gen.Stopped());
}

TEST(Settings, AMCopiesFollowOnlyAMLevel)
{
    TToneGen Gen(nullptr);
    // Writes the table entry alone; the copies keep their starting values until SetAMLevel selects
    // that entry.
    Gen.SetAMParameter(tgAMLevel1, 50, 2.0f, tgSquare);
    EXPECT_EQ(Gen.AMAmplitude(), 0);
    EXPECT_EQ(Gen.AMWaveform(), tgSine);
    EXPECT_EQ(Gen.AMFrequency(), 0.5f);
    Gen.SetAMLevel(tgAMLevel1);
    EXPECT_EQ(Gen.AMAmplitude(), 50);
    EXPECT_EQ(Gen.AMWaveform(), tgSquare);
    EXPECT_EQ(Gen.AMFrequency(), 2.0f);

    // The table takes an amplitude unchecked; selecting the entry limits it.
    Gen.SetAMParameter(tgAMLevel4, 150, 1.0f, tgSine);
    // Level N sits at index N - 1, so tgAMLevel4 is entry 3.
    EXPECT_EQ(Gen.AMAmplitudes(3), 150);
    Gen.SetAMLevel(tgAMLevel4);
    EXPECT_EQ(Gen.AMAmplitudes(3), 100);
    EXPECT_EQ(Gen.AMAmplitude(), 100);

    // Writing the copies writes the selected entry.
    Gen.SetAMAmplitude(30);
    Gen.SetAMWaveform(tgTriangle);
    Gen.SetAMFrequency(7.25f);
    EXPECT_EQ(Gen.AMAmplitudes(3), 30);
    EXPECT_EQ(Gen.AMWaveforms(3), tgTriangle);
    EXPECT_EQ(Gen.AMFrequencies(3), 7.25f);

    // ResetAM leaves the copies alone.
    Gen.ResetAM();
    EXPECT_EQ(Gen.AMAmplitudes(3), 0);
    // Back to the starting value of entry 3, (3 + 1) * 0.5, while the copy below still holds the
    // 30 written earlier.
    EXPECT_EQ(Gen.AMFrequencies(3), 2.0f);
    EXPECT_EQ(Gen.AMAmplitude(), 30);
}

TEST(Settings, LevelsOutsideTheTableChangeNothing)
{
    TToneGen Gen(nullptr);
    Gen.SetAMLevel(tgAMLevel2);
    // Lowers ToneChanged, so that a rejected level raising it would show.
    ASSERT_TRUE(Gen.Prepare());
    const auto Bad = static_cast<TTGAMLevel>(8);
    Gen.SetAMLevel(Bad);
    Gen.SetAMParameter(Bad, 50, 3.0f, tgNoise);
    EXPECT_EQ(Gen.SetAMNote(Bad, "A"), 0.0f);
    EXPECT_EQ(Gen.AMLevel(), tgAMLevel2);
    EXPECT_FALSE(Gen.ToneChanged());
    for (int I = 0; I < TToneGen::AMEntries; ++I)
        EXPECT_EQ(Gen.AMAmplitudes(I), 0);
}

TEST(Settings, LimitsSpeakOnlyWhileDesigning)
{
    std::vector<std::string> Shown;
    TToneGen::SetDesignMessageHook([&](std::string_view Caption, std::string_view Text) {
        Shown.push_back(std::string(Caption) + ": " + std::string(Text));
    });
    TToneGen Gen(nullptr);
    Gen.SetFrequency(5);
    EXPECT_TRUE(Shown.empty());
    Gen.SetDesigning(true);
    // Same write as before, now reported; the attack of 20 that follows is in range and adds no
    // message.
    Gen.SetFrequency(5);
    Gen.SetAttack(20);
    Gen.SetDesigning(false);
    // The hook is static and its lambda refers to the local Shown, so it must be cleared before
    // this test returns.
    TToneGen::SetDesignMessageHook(nullptr);
    EXPECT_EQ(Shown, std::vector<std::string>{"Error: Value must be between 20 and 20000"});
    EXPECT_EQ(Gen.Frequency(), 20);
}

TEST(Settings, FirstInstanceSavesTheVolumeAndLastRestoresIt)
{
    TSoundService& Sound = TSoundService::Instance();
    // Any generator still alive would make First not the first, and the volume set next would not
    // be the one saved.
    ASSERT_EQ(TToneGen::InstanceCount(), 0);
    Sound.SetVolume(0x12345678);
    {
        TToneGen First(nullptr);
        EXPECT_EQ(TToneGen::SavedVolume(), 0x12345678u);
        EXPECT_EQ(Sound.Volume(), 0xFFFFFFFFu); // both volumes start at 100
        {
            TToneGen Second(nullptr);
            EXPECT_EQ(TToneGen::InstanceCount(), 2);
            Second.SetLeftVolume(0);
            // The left volume fills the low 16 bits and the right the high 16, so only the low
            // half drops to zero.
            EXPECT_EQ(Sound.Volume(), 0xFFFF0000u);
        }
        EXPECT_EQ(Sound.Volume(), 0xFFFF0000u); // not the last one
        EXPECT_EQ(TToneGen::InstanceCount(), 1);
    }
    EXPECT_EQ(TToneGen::InstanceCount(), 0);
    EXPECT_EQ(Sound.Volume(), 0x12345678u);
    // The service outlives the test, so full volume is put back for those that follow.
    Sound.SetVolume(0xFFFFFFFF);
}

TEST(Settings, OwnerDestroysItsToneGen)
{
    auto Owner = std::make_unique<TComponent>(nullptr);
    // Owned by the component from here on; deleting it here as well would destroy it twice. The
    // count falling to 0 after the reset shows that its destructor ran.
    auto* Gen = new TToneGen(Owner.get());
    Gen->SetName("ToneGen1");
    EXPECT_EQ(Owner->FindComponent("ToneGen1"), Gen);
    EXPECT_EQ(TToneGen::InstanceCount(), 1);
    Owner.reset();
    EXPECT_EQ(TToneGen::InstanceCount(), 0);
}

} // namespace
