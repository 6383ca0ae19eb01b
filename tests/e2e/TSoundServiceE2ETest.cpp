// The process's sound output through the test server (SDL's on PulseAudio, PipeWire's own
// on PipeWire), also when that server goes away.

#include "ProcessOutput.h"
#include "TDeviceOutput.h"
#include "TLoopedToneTest.h"
#include "TPulseServer.h"
#include "TSoundService.h"
#include "TWaveImage.h"
#include "WaitFor.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST_F(TLoopedToneTest, SoundServiceLoopsAToneWithSeparateChannelVolumes)
{
    // One second of 1000 Hz: the seam falls where a cycle ends.
    const TWaveImage Image = TWaveImage::Sine(TRecorder::Rate, 2, 1000, 1.0, 0.5);
    TDeviceOutput& Sound = ProcessOutput();
    Record(
        "sound_service_loop",
        [&] {
            Sound.SetVolume(0xFFFF7FFF); // left at half, right full
            ASSERT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped));
        },
        [&] { Sound.Stop(); });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 0.5});
}

TEST_F(TLoopedToneTest, SoundServiceComesBackAfterTheServerRestarts)
{
    TPulseServer::TRestartAtEnd RestartAtEnd;
    const TWaveImage Image = TWaveImage::Sine(TRecorder::Rate, 2, 1000, 1.0, 0.5);
    TDeviceOutput& Sound = ProcessOutput();
    Sound.SetVolume(0xFFFFFFFF);
    ASSERT_TRUE(Sound.Open(Image.Rate())) << Sound.Fault();
    const int Openings = Sound.DeviceOpenings();

    // The server goes away under the open stream and comes back: the stream is dead, and
    // the next start opens a new one at once.
    TPulseServer::Stop();
    ASSERT_TRUE(WaitFor([&] { return !Sound.IsOpen(); }, 5s)) << "the loss went unnoticed";
    EXPECT_NE(Sound.Fault().find("lost"), std::string::npos) << Sound.Fault();
    TPulseServer::Start();
    Record(
        "sound_service_reopened",
        [&] { ASSERT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped)) << Sound.Fault(); },
        [&] { Sound.Stop(); });
    EXPECT_EQ(Sound.DeviceOpenings(), Openings + 1);
    EXPECT_EQ(Sound.Fault(), "");
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});

    // No server at all: a start fails at once and says why; once the server is back, the
    // first start after the pause plays again.
    TPulseServer::Stop();
    ASSERT_TRUE(WaitFor([&] { return !Sound.IsOpen(); }, 5s));
    EXPECT_FALSE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped));
    EXPECT_NE(Sound.Fault().find("unavailable"), std::string::npos) << Sound.Fault();
    const auto Failed = std::chrono::steady_clock::now();
    TPulseServer::Start();
    std::this_thread::sleep_until(Failed + TDeviceOutput::RetryInterval);
    Record(
        "sound_service_back",
        [&] { ASSERT_TRUE(Sound.PlaySound(Image.Data(), TSoundOutput::Looped)) << Sound.Fault(); },
        [&] { Sound.Stop(); });
    EXPECT_EQ(Sound.Fault(), "");
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});
}

} // namespace
