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

// The precise synthesis of the endless tone's image and of the largest one. At 440 Hz
// the nine frequencies share a 10 Hz step, so one period of the mix is 9600 frames; at
// 441 Hz they share only 1 Hz and the period is the whole second, the longest transform.
void BM_PreciseImage(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, static_cast<std::int16_t>(State.range(0)), true);
    Gen.SetPrecise(true);
    Gen.SetFrequency(static_cast<std::int16_t>(State.range(1)));
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.Prepare());
    State.SetLabel("base + 8 AM entries");
}
BENCHMARK(BM_PreciseImage)
    ->ArgNames({"ms", "Hz"})
    ->Args({1000, 440})
    ->Args({1000, 441})
    ->Args({32767, 440})
    ->Args({32767, 441})
    ->Unit(benchmark::kMillisecond);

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
