// The tone generator component through the sound service and a real PulseAudio server.

#include "TLoopedToneTest.h"
#include "TToneGen.h"

namespace {

TEST_F(TLoopedToneTest, ToneGenLoopsAToneWithSeparateChannelVolumes)
{
    TToneGen Gen(nullptr);
    Gen.SetFrequency(1000);
    Gen.SetDuration(1000); // one second: the seam falls where a cycle ends
    Gen.SetStereo(true);
    Gen.SetLoop(true);
    Gen.SetLeftVolume(50);
    Gen.SetRightVolume(100);
    Record(
        "tonegen_loop", [&] { Gen.Play(); }, [&] { Gen.Stop(); });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 1.0f, .LeftToRight = 0.5});
}

} // namespace
