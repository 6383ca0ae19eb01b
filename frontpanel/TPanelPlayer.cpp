#include "TPanelPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Conversions.h"
#include "TSoundOutput.h"
#include "TSoundReplacement.h"
#include "TToneGen.h"
#include "TToneStream.h"

namespace {

// The tone generator's settings are 16-bit; larger panel values keep their side of the range.
std::int16_t Narrow(std::int64_t Value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(Value, INT16_MIN, INT16_MAX));
}

// The device's own rate, but never below a CD's, so that the audible band is all there.
int SignalRate(TToneGen& ToneGen) { return std::max(ToneGen.Output().PlaybackRate(ToneGen.ImageFormat().Rate), 44100); }

} // namespace

TPanelPlayer::TPanelPlayer(TToneGen& ToneGen) : FToneGen(ToneGen) {}

TPanelPlayer::~TPanelPlayer() = default;

bool TPanelPlayer::Live() const { return FLive != nullptr && FToneGen.Output().IsPlaying(); }

bool TPanelPlayer::Heard() const { return FToneGen.SoundFault().empty(); }

bool TPanelPlayer::Coloured() const { return FToneGen.Waveform() == tgNoise && FChoices.Colour != TNoiseColour::White; }

TChannelGains TPanelPlayer::Gains() const { return FChoices.Stereo ? GainsOf(FChoices.Route) : TChannelGains{}; }

// ---------------------------------------------------------------------------------------
// Into the tone generator

// The frequency the panel shows goes to the tone generator as a whole number; the precise
// synthesis also takes the exact value it was rounded from, so that the knob's tenths are
// heard. Nothing is written when the generator already holds it: every setter marks the tone
// as changed, and an unchanged tone keeps its image. True when something was written.
bool TPanelPlayer::CopyFrequency(double Exact)
{
    // The generator's own limits, so that what it holds compares with what it would take.
    constexpr std::int16_t Lowest = ToneSettings::Frequency.Min, Highest = ToneSettings::Frequency.Max;
    const std::int16_t Rounded = std::clamp(Narrow(Rtl::Round(Exact)), Lowest, Highest);
    const bool Precise = FToneGen.Precise();
    const double Limited = std::clamp(Exact, double(Lowest), double(Highest));
    if (FToneGen.Frequency() == Rounded && (!Precise || FToneGen.ExactFrequency() == Limited))
        return false;
    FToneGen.SetFrequency(Rounded);
    if (Precise)
        FToneGen.SetExactFrequency(Limited);
    return true;
}

// The level goes to both volumes, the right one first, when they differ from it. True when
// they did.
bool TPanelPlayer::CopyLevel(std::int32_t Level)
{
    const std::int16_t Narrowed = Narrow(Level);
    if (FToneGen.LeftVolume() == Narrowed && FToneGen.RightVolume() == Narrowed)
        return false;
    FToneGen.SetRightVolume(Narrowed);
    FToneGen.SetLeftVolume(Narrowed);
    return true;
}

// The waveform, sample width and output mode go to the tone generator, each only when it
// differs (see CopyFrequency). True when something was written.
bool TPanelPlayer::CopyChoices()
{
    bool Changed = false;
    if (FToneGen.Waveform() != FChoices.Waveform) {
        FToneGen.SetWaveform(FChoices.Waveform);
        Changed = true;
    }
    if (FToneGen.Resolution() != FChoices.Resolution) {
        FToneGen.SetResolution(FChoices.Resolution);
        Changed = true;
    }
    if (FToneGen.Stereo() != FChoices.Stereo) {
        FToneGen.SetStereo(FChoices.Stereo);
        Changed = true;
    }
    return Changed;
}

// ---------------------------------------------------------------------------------------
// The user's changes

void TPanelPlayer::Choose(const TChoices& Choices)
{
    const TChoices Before = std::exchange(FChoices, Choices);
    if (!FToneGen.Precise() || !Live())
        return;
    if (FRun != TRun::Signal) {
        const bool Shaped = CopyChoices();
        if (Shaped || (FToneGen.Waveform() == tgNoise && Before.Colour != FChoices.Colour))
            FLive->Publish(Voice(FLiveRate));
    }
    FLive->SetGains(Gains());
}

// A step that leaves the sound as it is (in the classic synthesis, a tenth of a hertz that
// rounds to the same whole one) neither stops nor restarts it: the listener hears no fade
// for nothing.
void TPanelPlayer::TurnFrequency(double Exact)
{
    const bool Tuned = CopyFrequency(Exact);
    const bool Shaped = CopyChoices();
    // A sweep gives way to the knob whatever the tone does.
    if (FRun == TRun::Signal || (FToneGen.Precise() ? Tuned || Shaped : FToneGen.ToneChanged()))
        StopOrRestart(Shaped || (Tuned && !Coloured()), false);
}

// The classic synthesis plays anew for a tone changed since it was made, even at the same
// level; a sweep gives way to the knob whatever the level.
void TPanelPlayer::TurnLevel(std::int32_t Level)
{
    if (CopyLevel(Level) || FRun == TRun::Signal || (!FToneGen.Precise() && FToneGen.ToneChanged()))
        StopOrRestart(false, true);
}

void TPanelPlayer::EnterFrequency(double Exact)
{
    if (FRun != TRun::Endless)
        return;
    const bool Tuned = CopyFrequency(Exact);
    if (FToneGen.Precise() ? Tuned : FToneGen.ToneChanged())
        Restart(Tuned && !Coloured(), false);
}

void TPanelPlayer::EnterLevel(std::int32_t Level)
{
    if (FRun == TRun::Endless && (CopyLevel(Level) || (!FToneGen.Precise() && FToneGen.ToneChanged())))
        Restart(false, true);
}

// The sound is played anew when the endless check box agrees with what plays (checked with
// an endless tone on, or unchecked with none); otherwise it only stops. A sweep ends first.
void TPanelPlayer::StopOrRestart(bool VoiceChanged, bool VolumeChanged)
{
    EndSignal();
    if (FEndless == (FRun == TRun::Endless))
        Restart(VoiceChanged, VolumeChanged);
    else
        StopSound();
}

// The classic synthesis stops the sound and plays it again, the old sound going on at the
// device while the new one is made. The precise synthesis hands the running source what
// changed, and starts one only when none plays; a timed tone then lasts its length anew.
void TPanelPlayer::Restart(bool VoiceChanged, bool VolumeChanged)
{
    FTimedStart = std::chrono::steady_clock::now();
    if (!FToneGen.Precise() || !Live()) {
        const TSoundReplacement Replacement(FToneGen.Output());
        FToneGen.Stop();
        Play();
        return;
    }
    if (VoiceChanged)
        FLive->Publish(Voice(FLiveRate));
    FLive->SetGains(Gains());
    if (VolumeChanged)
        FToneGen.PresetVolume();
    if (!FToneGen.Loop()) {
        FTimedFrom = FLive->Made();
        FLive->EndAfter(TimedFrames());
    }
}

// ---------------------------------------------------------------------------------------
// Start and stop

void TPanelPlayer::Start(double Frequency, std::int32_t Level, std::string_view DurationText)
{
    EndSignal();
    CopyChoices();
    if (FEndless) {
        FToneGen.SetDuration(1000);
        FToneGen.SetLoop(true);
    } else {
        FToneGen.SetDuration(Narrow(Rtl::StrToInt(DurationText)));
        FToneGen.SetLoop(false);
    }
    FRun = FEndless ? TRun::Endless : TRun::Timed;
    CopyFrequency(Frequency);
    FToneGen.SetRightVolume(Narrow(Level)); // written whatever they hold, as the start always did
    FToneGen.SetLeftVolume(Narrow(Level));
    FTimedStart = std::chrono::steady_clock::now();
    Play();
}

void TPanelPlayer::Stop()
{
    EndSignal();
    StopSound();
    FRun = TRun::Stopped;
}

void TPanelPlayer::StopSound()
{
    FToneGen.Stop();
    FLive.reset();
    FSignal.reset();
}

// The precise synthesis plays a live source of the tone generator's settings; the classic one
// the generator's own image, unless the menu asks for what only the measurement signals make:
// a noise of a colour, or a stereo sound on some of its channels.
void TPanelPlayer::Play()
{
    if (FBeforeSound)
        FBeforeSound();
    FLive.reset();
    FSignal.reset();
    if (FToneGen.Precise()) {
        PlayLive();
        return;
    }
    const std::optional<TMeasurementSignal> Signal = ClassicSignal();
    if (!Signal) {
        FToneGen.Play();
        return;
    }
    // Routed already; a live source only to tell when a timed one has ended.
    FSignal = Signal;
    FLiveRate = Signal->Format.Rate;
    PlayLive(Signal->MakeStream(FLiveRate, true), {});
}

void TPanelPlayer::PlayLive()
{
    FLiveRate = FToneGen.Output().PlaybackRate(FToneGen.ImageFormat().Rate);
    PlayLive(Voice(FLiveRate), Gains());
}

void TPanelPlayer::PlayLive(std::unique_ptr<TSoundStream> First, TChannelGains Channels)
{
    auto Source = std::make_unique<TLiveSource>(std::move(First), Channels);
    FLive = Source->Control();
    FTimedFrom = 0;
    if (!FToneGen.Loop())
        FLive->EndAfter(TimedFrames());
    FToneGen.PlayStream(std::move(Source));
}

std::int64_t TPanelPlayer::TimedFrames() const { return std::int64_t(FToneGen.Duration()) * FLiveRate / 1000; }

// What the precise synthesis plays of the current settings: the tone generator's endless
// tone, or coloured noise at the loudest level that never clips, so that at full level it
// is as near the generator's own noise as it may be.
std::unique_ptr<TSoundStream> TPanelPlayer::Voice(int Rate)
{
    FSignal.reset();
    if (!Coloured())
        return FToneGen.LiveStream(Rate);
    TMeasurementSignal Noise;
    Noise.Kind = TSignalKind::Noise;
    Noise.Colour = FChoices.Colour;
    Noise.Level = -TMeasurementSignal::NoiseCrestDb;
    Noise.Format.Rate = Rate;
    Noise.Format.Channels = FChoices.Stereo ? 2 : 1;
    FSignal = Noise;
    return Noise.MakeStream(Rate, true);
}

std::optional<TMeasurementSignal> TPanelPlayer::ClassicSignal() const
{
    const bool Stereo = FToneGen.Stereo();
    const bool Routed = Stereo && FChoices.Route != TChannelRoute::Both;
    if (!Coloured() && !Routed)
        return std::nullopt;
    TMeasurementSignal Signal;
    Signal.Format.Rate = FToneGen.Output().PlaybackRate(FToneGen.ImageFormat().Rate);
    Signal.Format.Channels = Stereo ? 2 : 1;
    Signal.Format.Route = Stereo ? FChoices.Route : TChannelRoute::Both;
    if (FToneGen.Waveform() == tgNoise) {
        Signal.Kind = TSignalKind::Noise;
        Signal.Colour = FChoices.Colour;
        Signal.Level = -TMeasurementSignal::NoiseCrestDb;
    } else {
        Signal.Kind = TSignalKind::Tone;
        Signal.Parts = FToneGen.PreciseParts(Signal.Format.Rate);
    }
    return Signal;
}

// ---------------------------------------------------------------------------------------
// The signals window

TSignalFault TPanelPlayer::Prepare(TMeasurementSignal& Signal, int Rate) const
{
    Signal.Format.Rate = Rate;
    Signal.Format.Route = TChannelRoute::Both; // the source carries it to the channels
    return Signal.Refusal();
}

TSignalFault TPanelPlayer::StartSignal(TMeasurementSignal Signal, bool Repeat)
{
    if (TSignalFault Fault = Prepare(Signal, SignalRate(FToneGen)))
        return Fault;
    Stop();
    if (FBeforeSound)
        FBeforeSound();
    // The output brought in may play at another rate, which may refuse what the first allowed.
    FLiveRate = SignalRate(FToneGen);
    if (TSignalFault Fault = Prepare(Signal, FLiveRate))
        return Fault;
    TSoundOutput& Output = FToneGen.Output();
    auto Source = std::make_unique<TLiveSource>(Signal.MakeStream(FLiveRate, Repeat), Gains());
    FLive = Source->Control();
    FRun = TRun::Signal;
    FollowFrom(std::move(Signal), Repeat);
    Output.SetVolume(0xFFFFFFFFu); // its level is in dBFS at the output
    Output.PlayStream(std::move(Source));
    return {};
}

TSignalFault TPanelPlayer::ChangeSignal(TMeasurementSignal Signal, bool Repeat)
{
    if (FRun != TRun::Signal || FLive == nullptr)
        return StartSignal(std::move(Signal), Repeat);
    if (TSignalFault Fault = Prepare(Signal, FLiveRate))
        return Fault;
    FLive->Publish(Signal.MakeStream(FLiveRate, Repeat));
    FollowFrom(std::move(Signal), Repeat);
    return {};
}

// What plays from the frame the audio side has reached: a sweep's law from there, and the
// end of what plays once (a sweep, or a burst that does not repeat) its length later.
void TPanelPlayer::FollowFrom(TMeasurementSignal Signal, bool Repeat)
{
    FSignalFrom = FLive->Made();
    FSignalRepeats =
        Signal.Kind == TSignalKind::Sweep ? Repeat : Signal.Kind != TSignalKind::Burst || Signal.BurstPeriod;
    FLive->EndAfter(FSignalRepeats ? TLiveSource::Never : Signal.Frames());
    if (Signal.Kind == TSignalKind::Sweep)
        FSweepLaw.emplace(Signal.From, Signal.To, Signal.Law, Signal.Frames(), FLiveRate, Repeat);
    else
        FSweepLaw.reset();
    FSignal = Signal;
    FWindowSignal = std::move(Signal);
}

// The output goes back to the panel's level.
void TPanelPlayer::EndSignal()
{
    if (FRun != TRun::Signal)
        return;
    FRun = TRun::Stopped;
    FSweepLaw.reset();
    FWindowSignal.reset();
    FToneGen.Output().Stop();
    FLive.reset();
    FSignal.reset();
    FToneGen.PresetVolume();
}

// ---------------------------------------------------------------------------------------
// What the audio side says

TPanelPlayer::TProgress TPanelPlayer::Follow()
{
    TProgress Progress;
    if (FLive)
        FLive->Collect();
    if (FRun == TRun::Timed) {
        const double Length = FToneGen.Duration() / 1000.0;
        const double Clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - FTimedStart).count();
        bool Over = false;
        if (!Heard()) {
            Over = Clock >= Length;
            Progress.Played = std::min(Clock / Length, 1.0);
        } else if (FLive) {
            Over = FLive->Ended();
            Progress.Played = std::min(double(FLive->Made() - FTimedFrom) / double(TimedFrames()), 1.0);
        } else {
            Over = !FToneGen.Output().IsPlaying();
            Progress.Played = std::min(Clock / Length, 1.0);
        }
        if (Over) {
            StopSound();
            FRun = TRun::Stopped;
            Progress.Ended = true;
        }
    } else if (FRun == TRun::Signal) {
        if (!FSignalRepeats && (FLive == nullptr || FLive->Ended())) {
            EndSignal();
            Progress.Ended = true;
        } else if (FLive && FSweepLaw) {
            const double Seconds = double(FLive->Made() - FSignalFrom) / FLiveRate;
            const double Length = double(std::max<std::int64_t>(1, FWindowSignal->Frames())) / FLiveRate;
            Progress.SweepFrequency = FSweepLaw->Frequency(std::fmod(Seconds, Length));
        }
    }
    return Progress;
}

void TPanelPlayer::OutputChanged()
{
    if (FRun == TRun::Signal) {
        const TMeasurementSignal Signal = *FWindowSignal;
        StartSignal(Signal, FSignalRepeats);
    } else if (FRun != TRun::Stopped) {
        Play();
    }
}
