// A blocking play on a device that takes its samples late, or stops taking them: SDL's disk
// driver, told to wait between buffers. Each case runs in a process of its own (as CTest
// runs them), since the driver reads its delay when the device opens.

#include "TSoundService.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int Rate = 48000; // device buffers of 256 frames, 5.3 ms of sound

// A blocking play of Seconds of a quiet pattern on a device that waits DelayMs after each
// buffer; how long it took and whether it reached its end.
struct TPlayed {
    bool Ended;
    double Seconds;
};

TPlayed PlayBlocking(int DelayMs, double Seconds)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(DelayMs).c_str(), 1);
    TSoundService& Sound = TSoundService::Instance();
    EXPECT_TRUE(Sound.Open(Rate));
    const TWaveImage Image(Rate, 16, 1, std::vector<int>(std::size_t(Rate * Seconds), 100));
    const auto Start = TClock::now();
    const bool Ended = Sound.PlaySound(Image.Data(), TSoundOutput::Blocking);
    return {Ended, std::chrono::duration<double>(TClock::now() - Start).count()};
}

// Half a second that the device takes at an eighth of its speed: it is late, not stalled.
TEST(TSoundServiceSlowDeviceTest, APlayThatEndsLateEndsWhole)
{
    const TPlayed Played = PlayBlocking(43, 0.5);
    EXPECT_TRUE(Played.Ended) << TSoundService::Instance().Fault();
    EXPECT_GT(Played.Seconds, 3.5);
    EXPECT_EQ(TSoundService::Instance().Fault(), "");
}

// A device that takes nothing for longer than any busy machine explains has stalled.
TEST(TSoundServiceSlowDeviceTest, ADeviceThatTakesNothingHasStalled)
{
    const TPlayed Played = PlayBlocking(int(1000 * (TSoundService::StallTimeout.count() + 1)), 0.5);
    EXPECT_FALSE(Played.Ended);
    EXPECT_LT(Played.Seconds, TSoundService::StallTimeout.count() + 1.0);
    EXPECT_NE(TSoundService::Instance().Fault().find("stalled"), std::string::npos);
}

} // namespace
