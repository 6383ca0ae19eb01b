// The service's behaviour under SDL's dummy driver: a device that consumes samples in
// real time and plays them nowhere.

#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Polls Done every 5 ms and gives up with false once 20 s have passed. Done is asked before the
// clock, so a condition that already holds returns true without a sleep, and a device that never
// finishes fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& Done)
{
    const auto Deadline = std::chrono::steady_clock::now() + 20s;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class TSoundServiceTest : public ::testing::Test {
protected:
    // The service is one instance shared by the tests of a process, so a sound or volume left
    // behind would reach the next test: VolumeWordIsStoredWhole expects the full word at its
    // start. The stop also has to come before the fixture frees FImages, which a loop would still
    // be reading.
    void TearDown() override
    {
        FSound.Stop();
        FSound.SetVolume(0xFFFFFFFF);
    }

    // Images live as long as the fixture, past the Stop in TearDown.
    const TWaveImage& Tone(double Seconds, int Rate = 22050)
    {
        return FImages.emplace_back(TWaveImage::Sine(Rate, 1, 440, Seconds, 0.5));
    }

    TSoundService& FSound = TSoundService::Instance();
    // A list, because its elements stay put as it grows: the references Tone hands out, and the
    // data pointers given to the service, survive later calls of Tone.
    std::list<TWaveImage> FImages;
};

TEST_F(TSoundServiceTest, LoopPlaysInBackgroundUntilStopped)
{
    // 0.02 s is 441 frames at 22050 Hz, so the 300 ms below cover fifteen passes.
    const TWaveImage& Image = Tone(0.02);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Looped));
    EXPECT_TRUE(FSound.IsPlaying());
    EXPECT_TRUE(FSound.IsLooping());
    EXPECT_EQ(FSound.CurrentImage(), Image.Data());

    std::this_thread::sleep_for(300ms); // many times the image's length
    EXPECT_TRUE(FSound.IsPlaying());
    EXPECT_EQ(FSound.CurrentImage(), Image.Data());

    FSound.Stop();
    // Checked with no wait in between: the state must be cleared by the time Stop returns.
    EXPECT_FALSE(FSound.IsPlaying());
    EXPECT_FALSE(FSound.IsLooping());
    EXPECT_EQ(FSound.CurrentImage(), nullptr);
}

TEST_F(TSoundServiceTest, OnceInBackgroundReturnsAtOnceAndEnds)
{
    // Long enough that the checks right after the start run while the tone still sounds.
    const TWaveImage& Image = Tone(1.0);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Once));
    EXPECT_TRUE(FSound.IsPlaying());
    EXPECT_FALSE(FSound.IsLooping());
    EXPECT_EQ(FSound.CurrentImage(), Image.Data());

    // Nobody stops this sound; it has to end and let go of its image by itself.
    EXPECT_TRUE(WaitUntil([&] { return !FSound.IsPlaying(); }));
    EXPECT_EQ(FSound.CurrentImage(), nullptr);
}

TEST_F(TSoundServiceTest, BlockingPlayReturnsWhenPlayedOut)
{
    const TWaveImage& Image = Tone(0.2);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Blocking));
    EXPECT_FALSE(FSound.IsPlaying());
    EXPECT_EQ(FSound.CurrentImage(), nullptr);
}

TEST_F(TSoundServiceTest, NewSoundOrStopReleasesTheOldImage)
{
    // Owned here and not by Tone, so that it can be freed in the middle of the test.
    auto First = std::make_unique<TWaveImage>(TWaveImage::Sine(22050, 1, 440, 0.05, 0.5));
    const TWaveImage& Second = Tone(0.05);
    ASSERT_TRUE(FSound.PlaySound(First->Data(), TSoundOutput::Looped));
    ASSERT_TRUE(FSound.PlaySound(Second.Data(), TSoundOutput::Looped));
    EXPECT_EQ(FSound.CurrentImage(), Second.Data());
    // The caller may free the old image at once; a sanitizer build catches a late read.
    First.reset();

    auto Third = std::make_unique<TWaveImage>(TWaveImage::Sine(22050, 1, 440, 0.05, 0.5));
    ASSERT_TRUE(FSound.PlaySound(Third->Data(), TSoundOutput::Once));
    FSound.Stop();
    EXPECT_EQ(FSound.CurrentImage(), nullptr);
    Third.reset();
    // Twice the image's length, time for the device to ask for more samples after the image is
    // gone.
    std::this_thread::sleep_for(100ms);

    // A null image, or one that cannot play, stops as well.
    ASSERT_TRUE(FSound.PlaySound(Second.Data(), TSoundOutput::Looped));
    EXPECT_FALSE(FSound.PlaySound(nullptr, TSoundOutput::Looped));
    EXPECT_FALSE(FSound.IsPlaying());
    // Started again so that the refused image below has a sound to stop.
    ASSERT_TRUE(FSound.PlaySound(Second.Data(), TSoundOutput::Looped));
    const std::uint8_t Garbage[64] = {};
    EXPECT_FALSE(FSound.PlaySound(Garbage, TSoundOutput::Looped));
    EXPECT_EQ(FSound.CurrentImage(), nullptr);
}

TEST_F(TSoundServiceTest, DeviceReopensOnlyWhenTheRateChanges)
{
    const TWaveImage& A = Tone(0.01, 22050);
    const TWaveImage& B = Tone(0.01, 48000);
    ASSERT_TRUE(FSound.PlaySound(A.Data(), TSoundOutput::Blocking));
    EXPECT_EQ(FSound.DeviceRate(), 22050);
    // Counted only after the first play, which may itself open the device, depending on the rate
    // an earlier test left.
    const int Openings = FSound.DeviceOpenings();
    ASSERT_TRUE(FSound.PlaySound(A.Data(), TSoundOutput::Looped));
    ASSERT_TRUE(FSound.PlaySound(A.Data(), TSoundOutput::Once));
    EXPECT_TRUE(FSound.Open(22050));
    EXPECT_TRUE(FSound.IsOpen());
    EXPECT_EQ(FSound.DeviceOpenings(), Openings);
    ASSERT_TRUE(FSound.PlaySound(B.Data(), TSoundOutput::Looped));
    EXPECT_EQ(FSound.DeviceRate(), 48000);
    EXPECT_EQ(FSound.DeviceOpenings(), Openings + 1);
    EXPECT_TRUE(FSound.IsPlaying());
}

TEST_F(TSoundServiceTest, OnlyPcmImagesOfEightOrSixteenBitsInOneOrTwoChannelsPlay)
{
    struct TCase {
        const char* Name;
        std::function<void(TWaveImage&)> Break;
        std::uint32_t Flags = TSoundOutput::Looped;
    };
    // Each edit spoils one header field at its byte offset. In the RIFF size case, 36 bytes cover
    // what precedes the samples, which leaves 10 for them, while 0.01 s at 22050 Hz needs some 220
    // frames. The last case leaves the image whole and is refused for its flags.
    const TCase Cases[] = {
        {"not RIFF", [](TWaveImage& W) { W.Put32(0, 0x58464952); }},
        {"not WAVE", [](TWaveImage& W) { W.Put32(8, 0x45564157 + 1); }},
        {"float tag", [](TWaveImage& W) { W.Put16(20, 3); }},
        {"three channels", [](TWaveImage& W) { W.Put16(22, 3); }},
        {"24 bits", [](TWaveImage& W) { W.Put16(34, 24); }},
        {"wrong block align", [](TWaveImage& W) { W.Put16(32, 4); }},
        {"short fmt chunk", [](TWaveImage& W) { W.Put32(16, 12); }},
        {"no fmt chunk", [](TWaveImage& W) { W.Put32(12, 0x6B6E756A); }},
        {"rate zero", [](TWaveImage& W) { W.Put32(24, 0); }},
        {"less than a frame", [](TWaveImage& W) { W.SetDataSize(1); }},
        {"data beyond the RIFF size", [](TWaveImage& W) { W.Put32(4, 36 + 10); }},
        {"not from memory", [](TWaveImage&) {}, TSoundOutput::Async | TSoundOutput::Loop},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A copy, so each case starts from an intact header.
        TWaveImage Image = Tone(0.01);
        Case.Break(Image);
        EXPECT_FALSE(FSound.PlaySound(Image.Data(), Case.Flags));
        EXPECT_FALSE(FSound.IsPlaying());
        // Image dies at the end of this pass, so the service must not keep its address.
        EXPECT_EQ(FSound.CurrentImage(), nullptr);
    }
    // The same image unbroken plays: the cases above fail for their one reason.
    const TWaveImage& Image = Tone(0.01);
    EXPECT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Looped));
}

TEST_F(TSoundServiceTest, VolumeWordIsStoredWhole)
{
    EXPECT_EQ(FSound.Volume(), 0xFFFFFFFFu);
    EXPECT_TRUE(FSound.HasSeparateVolumes());
    FSound.SetVolume(0x7FFF0000);
    EXPECT_EQ(FSound.Volume(), 0x7FFF0000u);
    const TWaveImage& Image = Tone(0.05);
    ASSERT_TRUE(FSound.PlaySound(Image.Data(), TSoundOutput::Looped));
    // Two unlike halves, set during a loop: swapping them or rounding them to a gain would show in
    // the word read back.
    FSound.SetVolume(0x1234ABCD);
    EXPECT_EQ(FSound.Volume(), 0x1234ABCDu);
}

} // namespace

namespace {

// Where the process may schedule in real time (as root here), the audio thread does.
TEST_F(TSoundServiceTest, TheAudioThreadRunsInRealTimeWhereAllowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "real-time scheduling needs root or rtkit here";
    ASSERT_TRUE(FSound.PlaySound(Tone(0.2).Data(), TSoundOutput::Once));
    // Once the sound has played out, the audio thread has surely run, and its scheduling can be
    // asked for.
    ASSERT_TRUE(WaitUntil([&] { return !FSound.IsPlaying(); }));
    EXPECT_TRUE(FSound.AudioThreadRealTime());
}

} // namespace
