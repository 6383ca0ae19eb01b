// The drivers SDL_AUDIODRIVER names are tried in turn until one opens a device: ALSA
// starts everywhere but here has no device, so the dummy driver after it plays.

#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(TSoundServiceDriverTest, ADriverWithoutADeviceIsPassedOverForTheNext)
{
    // ALSA reads the user's configuration from HOME: there, its default device is a card
    // that no machine has.
    const std::filesystem::path Home =
        std::filesystem::temp_directory_path() / ("platform_sound_driver_" + std::to_string(getpid()));
    std::filesystem::create_directories(Home);
    std::ofstream(Home / ".asoundrc") << "pcm.!default { type hw card 31 }\n";
    setenv("HOME", Home.c_str(), 1);

    TSoundService& Sound = TSoundService::Instance();
    ASSERT_TRUE(Sound.Open(44100)) << Sound.Fault();
    EXPECT_STREQ(Sound.DriverName(), "dummy");
    const TWaveImage Image = TWaveImage::Sine(44100, 1, 440, 0.05, 0.5);
    EXPECT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Blocking));
    std::filesystem::remove_all(Home);
}

} // namespace
