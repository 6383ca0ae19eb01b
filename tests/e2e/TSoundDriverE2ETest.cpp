// When SDL's first driver finds no sound server, the service tries SDL's other drivers.
// Here the PulseAudio driver is pointed at a server that does not exist, while the ALSA
// driver reaches the test server through ALSA's PulseAudio plugin.

#include "TLoopedToneTest.h"
#include "TPulseServer.h"
#include "TSoundService.h"
#include "TWaveImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST_F(TLoopedToneTest, SoundServiceFallsBackToAnotherDriver)
{
    const std::filesystem::path Home = std::string(E2E_OUTPUT_DIR) + "/alsa_home";
    std::filesystem::create_directories(Home);
    std::ofstream(Home / ".asoundrc") << "pcm.!default { type pulse server \"unix:" << TPulseServer::Socket()
                                      << "\" }\n"
                                      << "ctl.!default { type pulse server \"unix:" << TPulseServer::Socket()
                                      << "\" }\n";
    const std::string Server = std::getenv("PULSE_SERVER");
    unsetenv("SDL_AUDIODRIVER"); // the service's own choice
    setenv("HOME", Home.c_str(), 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);

    TSoundService& Sound = TSoundService::Instance();
    const TWaveImage Image = TWaveImage::Sine(TRecorder::Rate, 2, 1000, 1.0, 0.5);
    ASSERT_TRUE(Sound.Open(Image.Rate())) << Sound.Fault();
    EXPECT_STREQ(Sound.DriverName(), "alsa");
    setenv("PULSE_SERVER", Server.c_str(), 1); // for the recorder
    Record(
        "sound_service_alsa",
        [&] { ASSERT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped)) << Sound.Fault(); },
        [&] { Sound.Stop(); });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});
}

} // namespace
