// What the audio callback spends on one buffer of an endless tone: the mixer's read of
// 256 frames (about 6 ms at 44.1 kHz), with the volume settled and while it glides.

#include <benchmark/benchmark.h>

#include "TToneGen.h"
#include "TVoice.h"
#include "TVoiceMixer.h"

#include <vector>

namespace {

constexpr std::uint32_t Frames = 256;

void BM_MixerRead(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Gen.SetStereo(true);
    Gen.SetFrequency(440);
    Gen.Prepare();
    TVoice Voice;
    Voice.Load(Gen.GetDataBuffer(), true);
    TVoiceMixer Mixer;
    Mixer.SetRate(Voice.Rate());
    Mixer.Start(Voice, true);
    std::vector<float> Out(Frames * TVoice::OutputChannels);
    const bool Gliding = State.range(0) != 0;
    float Gain = 0.5f;
    Mixer.Read(Out.data(), Frames, Gain, Gain);
    for (auto _ : State) {
        if (Gliding)
            Gain = Gain == 0.5f ? 0.25f : 0.5f;
        Mixer.Read(Out.data(), Frames, Gain, Gain);
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetLabel(Gliding ? "volume gliding" : "volume settled");
}
BENCHMARK(BM_MixerRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
