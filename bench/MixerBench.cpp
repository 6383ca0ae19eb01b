// What the audio callback spends on one buffer of an endless tone: the mixer's read of
// 256 frames (about 6 ms at 44.1 kHz), with the volume settled and while it glides; and the
// worst buffer of the panel's live source while a hand changes everything at once.

#include <benchmark/benchmark.h>

#include "TLiveSource.h"
#include "TToneGen.h"
#include "TToneStream.h"
#include "TVoice.h"
#include "TVoiceMixer.h"

#include <algorithm>
#include <chrono>
#include <memory>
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

// What a stop of a looped image costs under the device's lock, where the sound service takes
// only its cut and its hand-over; the copy of its continuation between them (up to a second
// held and the longest fade, converted from its samples) is made without the lock.
void BM_MixerStop(benchmark::State& State)
{
    const bool Held = State.range(0) != 0;
    TToneGen Gen(nullptr);
    Gen.SetStereo(true);
    Gen.SetFrequency(440);
    Gen.SetLoop(true);
    Gen.Prepare();
    TVoice Voice;
    Voice.Load(Gen.GetDataBuffer(), true);
    TVoiceMixer Mixer;
    Mixer.SetRate(Voice.Rate());
    std::vector<float> Out(Frames * TVoice::OutputChannels);
    for (auto _ : State) {
        State.PauseTiming();
        Mixer.Reset();
        Mixer.Start(Voice, true);
        Mixer.Read(Out.data(), Frames, 1, 1);
        State.ResumeTiming();
        TVoiceMixer::TCut Cut;
        if (Mixer.Cut(true, Held, Cut)) {
            State.PauseTiming();
            Mixer.Copy(Cut);
            State.ResumeTiming();
            Mixer.Hand(Cut);
        }
    }
    State.SetLabel(Held ? "looped image, held for a replacement" : "looped image");
}
BENCHMARK(BM_MixerStop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ten seconds of the panel's precise endless tone at 48 kHz as the device takes it, buffer by
// buffer, while the panel hands it 20 knob steps, 20 changes of waveform and 20 level steps
// (one every 167 ms, each a new voice or a new gain made on the panel's thread, as the
// player makes them). Counted: the worst and the mean time of a buffer, and the worst as a
// share of the buffer's own length, which the device gives the callback at most.
void BM_LiveSourceUnderChanges(benchmark::State& State)
{
    constexpr int Rate = 48000;
    constexpr std::size_t Buffers = 10 * Rate / Frames;
    constexpr TTGWave Shapes[] = {tgSine, tgSquare, tgTriangle, tgSawtooth};
    const double BufferSeconds = double(Frames) / Rate;
    double Worst = 0, Sum = 0;
    std::size_t Count = 0;
    for (auto _ : State) {
        TToneGen Gen(nullptr);
        Gen.SetPrecise(true);
        Gen.SetLoop(true);
        Gen.SetExactFrequency(1000);
        auto Owned = std::make_unique<TLiveSource>(Gen.LiveStream(Rate), TChannelGains{});
        const std::shared_ptr<TLiveSource::TControl> Control = Owned->Control();
        TVoice Voice;
        Voice.Load(*Owned);
        TVoiceMixer Mixer;
        Mixer.SetRate(Rate);
        Mixer.Start(Voice, true);
        std::vector<float> Out(Frames * TVoice::OutputChannels);
        float Gain = 0.5f;
        for (std::size_t Buffer = 0; Buffer < Buffers; ++Buffer) {
            // A change every 31 buffers: knob, waveform, level in turn.
            if (Buffer % 31 == 30) {
                switch ((Buffer / 31) % 3) {
                case 0: Gen.SetExactFrequency(Gen.ExactFrequency() + 1); break;
                case 1: Gen.SetWaveform(Shapes[(Buffer / 93) % 4]); break;
                default: Gain = Gain == 0.5f ? 0.55f : 0.5f; break;
                }
                if ((Buffer / 31) % 3 != 2)
                    Control->Publish(Gen.LiveStream(Rate));
            }
            const auto Start = std::chrono::steady_clock::now();
            Mixer.Read(Out.data(), Frames, Gain, Gain);
            const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
            benchmark::DoNotOptimize(Out.data());
            Worst = std::max(Worst, Took);
            Sum += Took;
            ++Count;
        }
        Mixer.Reset();
    }
    State.counters["worst_us"] = Worst * 1e6;
    State.counters["mean_us"] = Sum / double(Count) * 1e6;
    State.counters["worst_share_%"] = 100 * Worst / BufferSeconds;
    State.SetLabel("256-frame buffers at 48 kHz, 10 s, 60 changes");
}
BENCHMARK(BM_LiveSourceUnderChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
