// With no audio output at all nothing plays, nothing blocks, and one line says why.
// SDL is pointed at a driver that does not exist.

#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TSoundServiceNoOutputTest, NothingPlaysNothingBlocksAndOneLineSaysWhy) {
    TSoundService& Sound = TSoundService::Instance();
    const TWaveImage Image = TWaveImage::Sine(44100, 2, 440, 2.0, 0.5);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Sound.Available());
    for (std::uint32_t Flags : {13u, 5u, 4u}) { // the blocking play must return too
        EXPECT_FALSE(Sound.PlaySound(Image.Data(), Flags)) << Flags;
        EXPECT_FALSE(Sound.IsPlaying());
        EXPECT_EQ(Sound.CurrentImage(), nullptr);
    }
    Sound.Stop();
    EXPECT_FALSE(Sound.Available());
    const std::string Said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Sound.DeviceRate(), 0);
    EXPECT_NE(Said.find("unavailable"), std::string::npos) << Said;
    EXPECT_NE(Said.find("no-such-driver"), std::string::npos) << "SDL's reason: " << Said;
    ASSERT_FALSE(Said.empty());
    EXPECT_EQ(Said.find('\n'), Said.size() - 1) << "one line: " << Said;

    Sound.SetVolume(0x7FFF1234);
    EXPECT_EQ(Sound.Volume(), 0x7FFF1234u);
}

} // namespace
