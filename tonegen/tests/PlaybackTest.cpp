/*
 * Checks when a generator makes a new image, how it plays it, and how volumes reach the output.
 * The generators share one sound service, so a Stop or a new image from one of them also ends what
 * another is playing. The tests therefore read the state of the service beside the generator's own
 * Stopped flag, and the two can disagree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TSoundService.h"
#include "TToneGen.h"

namespace {

TSoundService& Sound() { return TSoundService::Instance(); }

TEST(Playback, ImagesAreMadeOnlyWhenStale)
{
    TToneGen Gen(nullptr);
    Gen.Play();
    Gen.Play();
    EXPECT_EQ(Gen.GenerationCount(), 1u);
    Gen.PlayADSR();
    Gen.PlayADSR();
    EXPECT_EQ(Gen.GenerationCount(), 2u);
    Gen.Play();
    // The plain and the shaped image replace each other, so going back to Play after PlayADSR
    // costs a third generation.
    EXPECT_EQ(Gen.GenerationCount(), 3u);

    TToneGen Prepared(nullptr);
    Prepared.Prepare();
    Prepared.Play();
    EXPECT_EQ(Prepared.GenerationCount(), 1u);
    Prepared.PrepareADSR();
    Prepared.PlayADSR();
    EXPECT_EQ(Prepared.GenerationCount(), 2u);
    Prepared.Prepare();
    Prepared.PlayADSR();
    // Prepare made the third image, a plain one, so PlayADSR has to make a fourth.
    EXPECT_EQ(Prepared.GenerationCount(), 4u);
    Gen.Stop();
}

TEST(Playback, LoopAndAsyncChooseHowTheSoundPlays)
{
    // Needs a real output, since the checks below depend on sound actually running.
    if (!Sound().Open(96000)) // the rate of the default image
        GTEST_SKIP() << "no sound output";
    TToneGen Gen(nullptr);
    Gen.SetLoop(true);
    Gen.SetAsync(false); // a loop always plays in the background
    Gen.Play();
    EXPECT_FALSE(Gen.Stopped());
    EXPECT_TRUE(Sound().IsPlaying());
    EXPECT_TRUE(Sound().IsLooping());
    EXPECT_EQ(Sound().CurrentImage(), Gen.GetDataBuffer());

    Gen.SetLoop(false);
    Gen.SetAsync(true);
    Gen.Play();
    EXPECT_FALSE(Gen.Stopped());
    EXPECT_FALSE(Sound().IsLooping());

    Gen.SetAsync(false); // blocking: returns when the 100 ms have been played
    Gen.Play();
    EXPECT_TRUE(Gen.Stopped());
    EXPECT_FALSE(Sound().IsPlaying());
}

TEST(Playback, StopEndsWhatAnyInstancePlays)
{
    if (!Sound().Open(96000)) // the rate of the default image
        GTEST_SKIP() << "no sound output";
    TToneGen A(nullptr), B(nullptr);
    A.SetLoop(true);
    A.Play();
    ASSERT_TRUE(Sound().IsPlaying());
    B.Stop();
    EXPECT_FALSE(Sound().IsPlaying());
    EXPECT_EQ(Sound().CurrentImage(), nullptr);
    EXPECT_FALSE(A.Stopped()); // A does not know

    A.Play();
    B.Prepare(); // a generation stops the output too, and leaves B's flag alone
    EXPECT_FALSE(Sound().IsPlaying());
    EXPECT_TRUE(B.Stopped());
}

TEST(Playback, VolumeWords)
{
    TToneGen Gen(nullptr);
    struct TCase {
        std::int16_t Left, Right;
        std::uint32_t Word;
    };
    // The low 16 bits are left and the high 16 right, each 65535 * percent / 100 with the fraction
    // dropped: 50 gives 32767, or 0x7FFF, and 1 gives 655.
    for (const TCase C : {TCase{100, 0, 0x0000FFFF}, TCase{0, 100, 0xFFFF0000}, TCase{50, 50, 0x7FFF7FFF},
                          TCase{1, 0, 655}, TCase{100, 100, 0xFFFFFFFF}}) {
        Gen.SetLeftVolume(C.Left);
        Gen.SetRightVolume(C.Right);
        EXPECT_EQ(Sound().Volume(), C.Word) << C.Left << "/" << C.Right;
    }
}

TEST(Playback, AVolumeWrittenWhilePlayingWaitsForTheNextStart)
{
    TToneGen Gen(nullptr);
    Gen.SetLoop(true);
    Gen.Play();
    Gen.SetLeftVolume(50);
    EXPECT_EQ(Sound().Volume(), 0xFFFFFFFFu);
    Gen.Play();
    EXPECT_EQ(Sound().Volume(), 0xFFFF7FFFu);
    Gen.SetRightVolume(0);
    EXPECT_EQ(Sound().Volume(), 0xFFFF7FFFu);
    Gen.Stop();
    // The same 0 is written again, and with the output stopped it takes effect at once.
    Gen.SetRightVolume(0);
    EXPECT_EQ(Sound().Volume(), 0x00007FFFu);

    Gen.SetRightVolume(100);
    Gen.SetLeftVolume(10);
    Gen.PresetVolume();
    EXPECT_EQ(Sound().Volume(), 0xFFFF1999u);
}

} // namespace
