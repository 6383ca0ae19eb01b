// How long the component takes to make its images. Run with SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>

#include "TToneGen.h"

namespace {

// Base tone alone, or with all eight AM entries sounding (nine tone components).
void Configure(TToneGen& Gen, std::int16_t Duration, bool WithAM)
{
    Gen.SetDuration(Duration);
    Gen.SetStereo(true);
    Gen.SetFrequency(440);
    if (WithAM)
        for (int I = 0; I < TToneGen::AMEntries; ++I)
            Gen.SetAMParameter(static_cast<TTGAMLevel>(I), 10, 0.5f + 0.75f * I,
                               static_cast<TTGWave>(I % 4));
}

// The endless tone's one-second image, made anew on every knob movement.
void BM_EndlessImage(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, 1000, State.range(0) == 9);
    for (auto _ : State) {
        Gen.SetFrequency(Gen.Frequency() == 440 ? 441 : 440);
        benchmark::DoNotOptimize(Gen.Prepare());
    }
    State.SetLabel(State.range(0) == 9 ? "base + 8 AM entries" : "base tone");
}
BENCHMARK(BM_EndlessImage)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond);

// The largest image: 32767 ms, 96 kHz, 16-bit, stereo, base plus eight AM entries.
void BM_LargestImage(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, 32767, true);
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.Prepare());
}
BENCHMARK(BM_LargestImage)->Unit(benchmark::kMillisecond);

// The same with the envelope, which rewrites every frame once more.
void BM_LargestImageWithEnvelope(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, 32767, true);
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.PrepareADSR());
}
BENCHMARK(BM_LargestImageWithEnvelope)->Unit(benchmark::kMillisecond);

void BM_Noise(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, 1000, false);
    Gen.SetWaveform(tgNoise);
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.Prepare());
}
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);

} // namespace
