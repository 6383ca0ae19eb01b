// How long the component takes to make its images. Run with SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <system_error>

#include "TMeasurementSignal.h"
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
            Gen.SetAMParameter(static_cast<TTGAMLevel>(I), 10, 0.5f + 0.75f * static_cast<float>(I),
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
BENCHMARK(BM_EndlessStream)
    ->ArgNames({"parts", "wave"})
    ->Args({1, tgSine})
    ->Args({1, tgSquare})
    ->Args({1, tgNoise})
    ->Args({9, tgSine});

void BM_Noise(benchmark::State& State)
{
    TToneGen Gen(nullptr);
    Configure(Gen, 1000, false);
    Gen.SetWaveform(tgNoise);
    for (auto _ : State)
        benchmark::DoNotOptimize(Gen.Prepare());
}
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);

// A measurement signal: 48 kHz stereo at -20 dBFS, as playback and export read it.
TMeasurementSignal Measurement(std::int64_t Kind)
{
    TMeasurementSignal Signal;
    Signal.Format.Rate = 48000;
    Signal.Format.Channels = 2;
    Signal.Level = -20;
    Signal.Seed = 1;
    Signal.Seconds = 600;
    Signal.Kind = Kind == 0 ? TSignalKind::Tone : Kind == 1 ? TSignalKind::Sweep : TSignalKind::Noise;
    Signal.Parts = {{100, 997, tgSine}};
    Signal.Colour = Kind == 2 ? TNoiseColour::White : Kind == 3 ? TNoiseColour::Pink : TNoiseColour::Brown;
    switch (Kind) {
    case 5: Signal.Kind = TSignalKind::Pulse, Signal.Duty = 25; break;
    case 6: Signal.Kind = TSignalKind::Burst, Signal.BurstPeriod = 100; break;
    case 7: Signal.Kind = TSignalKind::Intermod; break;
    case 8: Signal.Kind = TSignalKind::Multitone; break;
    case 9: Signal.Kind = TSignalKind::Multitone, Signal.Fft = 65536; break;
    case 10: Signal.Period = 65536; break;
    case 11: Signal.Colour = TNoiseColour::Pink, Signal.Band = {{100, 10000}}; break;
    case 12: Signal.Kind = TSignalKind::JTest, Signal.Level.reset(); break;
    case 13: Signal.Kind = TSignalKind::Tone, Signal.Harmonics = {{2, -40}, {3, -50}}; break;
    case 14: Signal.Kind = TSignalKind::Tone, Signal.Modulation = TModulation::Am; break;
    case 15:
        Signal.Kind = TSignalKind::Tone, Signal.Modulation = TModulation::Fm, Signal.ModulationAmount = 240.48;
        break;
    case 16: Signal.Kind = TSignalKind::Tone, Signal.RightFrequency = 1004, Signal.Phase = 90; break;
    case 17:
        Signal.Kind = TSignalKind::Tone, Signal.Format.Encoding = TSampleEncoding::Pcm16, Signal.Dither = true;
        break;
    default: break;
    }
    return Signal;
}

const char* const MeasurementNames[] = {"997 Hz sine",
                                        "log sweep 20..20000 Hz",
                                        "white noise",
                                        "pink noise",
                                        "brown noise",
                                        "pulse 25 %",
                                        "burst 10 of 100 cycles",
                                        "SMPTE intermodulation",
                                        "multitone, 31 tones",
                                        "multitone, 31 tones on a 65536-point FFT",
                                        "periodic brown noise, 65536",
                                        "pink noise, 100..10000 Hz",
                                        "J-test",
                                        "997 Hz with 2 harmonics",
                                        "AM 997 Hz, 100 Hz, 50 %",
                                        "FM 997 Hz, 100 Hz, 240.48 Hz",
                                        "997 Hz left, 1004 Hz at 90 degrees right",
                                        "997 Hz, 16-bit, TPDF dither"};

// Blocks of 4096 frames of each signal at 48 kHz stereo; x_realtime is seconds of sound
// made per second.
void BM_MeasurementStream(benchmark::State& State)
{
    const std::unique_ptr<TSoundStream> Stream = Measurement(State.range(0)).MakeStream(48000, true);
    std::vector<float> Buffer(2 * 4096);
    for (auto _ : State) {
        Stream->Read(Buffer.data(), 4096);
        benchmark::DoNotOptimize(Buffer.data());
    }
    State.counters["x_realtime"] =
        benchmark::Counter(double(State.iterations()) * 4096 / 48000, benchmark::Counter::kIsRate);
    State.SetLabel(MeasurementNames[State.range(0)]);
}
BENCHMARK(BM_MeasurementStream)->DenseRange(0, 17)->Unit(benchmark::kMicrosecond);

// A 10-minute export, 48 kHz 24-bit stereo, to /dev/null: its speed, and the process's
// peak memory afterwards (run it alone for a figure of its own:
// --benchmark_filter=TenMinuteExport).
void BM_TenMinuteExport(benchmark::State& State)
{
    TMeasurementSignal Signal = Measurement(State.range(0));
    Signal.Format.Encoding = TSampleEncoding::Pcm24;
    for (auto _ : State) {
        std::error_code Error;
        benchmark::DoNotOptimize(Signal.Export("/dev/null", Error));
    }
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    State.counters["peak_MiB"] = double(Usage.ru_maxrss) / 1024;
    State.counters["x_realtime"] =
        benchmark::Counter(double(State.iterations()) * Signal.Seconds, benchmark::Counter::kIsRate);
    State.SetLabel(MeasurementNames[State.range(0)]);
}
BENCHMARK(BM_TenMinuteExport)->Arg(1)->Arg(3)->Arg(9)->Arg(10)->Arg(11)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
