// The service through a real PulseAudio server.

#include "TLoopedToneTest.h"
#include "TSoundService.h"
#include "TWaveImage.h"

namespace {

TEST_F(TLoopedToneTest, SoundServiceLoopsAToneWithSeparateChannelVolumes) {
    // One second of 1000 Hz: the seam falls where a cycle ends.
    const TWaveImage Image = TWaveImage::Sine(TRecorder::Rate, 2, 1000, 1.0, 0.5);
    TSoundService& Sound = TSoundService::Instance();
    Record(
        "sound_service_loop",
        [&] {
            Sound.SetVolume(0xFFFF7FFF); // left at half, right full
            ASSERT_TRUE(Sound.PlaySound(Image.Data(), 13));
        },
        [&] { Sound.Stop(); });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 0.5});
}

} // namespace
