// With no audio output at all nothing plays, nothing blocks, and the fault says why.
// SDL is pointed at a driver that does not exist; later at one that does.

#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

TEST(TSoundServiceNoOutputTest, NothingPlaysNothingBlocksAndTheFaultSaysWhy)
{
    TSoundService& Sound = TSoundService::Instance();
    const TWaveImage Image = TWaveImage::Sine(44100, 2, 440, 2.0, 0.5);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Sound.Open(44100));
    for (std::uint32_t Flags : {13u, 5u, 4u}) { // the blocking play must return too
        EXPECT_FALSE(Sound.PlaySound(Image.Data(), Flags)) << Flags;
        EXPECT_FALSE(Sound.IsPlaying());
        EXPECT_EQ(Sound.CurrentImage(), nullptr);
    }
    Sound.Stop();
    EXPECT_FALSE(Sound.IsOpen());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller shows the fault";

    const std::string Fault = Sound.Fault();
    EXPECT_NE(Fault.find("unavailable"), std::string::npos) << Fault;
    EXPECT_NE(Fault.find("no-such-driver"), std::string::npos) << "SDL's reason: " << Fault;
    EXPECT_EQ(Sound.DeviceRate(), 0);
    EXPECT_EQ(Sound.DriverName(), nullptr);

    Sound.SetVolume(0x7FFF1234);
    EXPECT_EQ(Sound.Volume(), 0x7FFF1234u);
}

TEST(TSoundServiceNoOutputTest, AnOutputThatAppearsLaterIsFoundByTheNextAttempt)
{
    TSoundService& Sound = TSoundService::Instance();
    const TWaveImage Image = TWaveImage::Sine(44100, 2, 440, 0.1, 0.5);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_FALSE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped));
    const auto Failed = TClock::now();

    // An output turns up. A start soon after the failure does not search again, so that
    // a panel without sound is not held up on every knob step...
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped));
    ASSERT_LT(TClock::now() - Failed, TSoundService::RetryInterval) << "too slow to tell";
    EXPECT_FALSE(Sound.Fault().empty());

    // ...the first one after the pause does, and plays.
    std::this_thread::sleep_until(Failed + TSoundService::RetryInterval);
    EXPECT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped)) << Sound.Fault();
    EXPECT_TRUE(Sound.IsPlaying());
    EXPECT_TRUE(Sound.IsOpen());
    EXPECT_EQ(Sound.Fault(), "");
    EXPECT_STREQ(Sound.DriverName(), "dummy");
    Sound.Stop();
}

} // namespace
