// How long the component takes to make its images. Run with SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>

#include "TRecordingOutput.h"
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

// The precise synthesis of the endless tone's image and of the largest one, at a whole
// and at a fractional frequency: nine oscillators on wave tables, frame by frame.
void BM_PreciseImage(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, static_cast<std::int16_t>(State.range(0)), true);
    Gen.SetPrecise(true);
    Gen.SetExactFrequency(double(State.range(1)) / 10.0);
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.Prepare());
    State.SetLabel("base + 8 AM entries");
}
BENCHMARK(BM_PreciseImage)
    ->ArgNames({"ms", "dHz"})
    ->Args({1000, 4400})
    ->Args({1000, 4405})
    ->Args({32767, 4400})
    ->Args({32767, 4405})
    ->Unit(benchmark::kMillisecond);

// The endless precise tone, made while it plays: one device buffer of 256 frames at
// 96 kHz, read on the audio thread. Its real-time factor is 256 / 96000 s over the time.
void BM_EndlessStream(benchmark::State& State)
{
    TRecordingOutput Output;
    TToneGen Gen(nullptr, Output);
    Configure(Gen, 1000, State.range(0) == 9);
    Gen.SetPrecise(true);
    Gen.SetWaveform(static_cast<TTGWave>(State.range(1)));
    Gen.SetLoop(true);
    Gen.Play();
    TSoundStream& Stream = *Output.PlayingStream();
    float Buffer[2 * 256];
    for (auto _ : State) {
        Stream.Read(Buffer, 256);
        benchmark::DoNotOptimize(Buffer);
    }
    State.SetLabel(State.range(0) == 9 ? "base + 8 AM entries" : "base tone");
}
BENCHMARK(BM_EndlessStream)->ArgNames({"parts", "wave"})->Args({1, tgSine})->Args({1, tgSquare})->Args({1, tgNoise})->Args({9, tgSine});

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
