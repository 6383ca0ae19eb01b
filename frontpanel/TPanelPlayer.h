#pragma once
// TPanelPlayer: what the front panel plays, beneath its window. The panel's handlers tell it
// what the user did (a knob turned, a value applied, a choice made, start, stop, a signal of
// the signals window) and
// show what it says plays; it decides what the tone generator and its sound output do. It
// knows nothing of windows, so that it is tested without one.
//
// In the classic synthesis every change is carried out as the tone generator's own Stop and
// Play, and a choice on the extras panel waits for the next copy into the tone generator, as
// the panel always did. In the precise synthesis what plays is one live source: a change
// reaches the running sound as a value (a voice that the audio thread takes up at its next
// block, gliding on or crossfading; the channels' gains; the level as the output's volume),
// and nothing is stopped or made anew. The end of a timed tone and a sweep's position are
// what the audio side reports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TColouredNoise.h"
#include "TLiveSource.h"
#include "TMeasurementSignal.h"
#include "TSignalFault.h"
#include "TSignalFormat.h"
#include "TSweepStream.h"
#include "ToneGenTypes.h"

class TToneGen;

class TPanelPlayer {
public:
    // What the panel plays: nothing, an endless or a timed tone from the start button, or a
    // signal of the signals window (a sweep among them). The start button is disabled
    // exactly while an endless tone is on.
    enum class TRun { Stopped, Endless, Timed, Signal };

    // The choices of the extras panel and of the menu that shape what plays.
    struct TChoices {
        TTGWave Waveform = tgSine;
        TTGResolution Resolution = tg16Bit;
        bool Stereo = false;
        TNoiseColour Colour = TNoiseColour::White; // what «Шум» makes
        TChannelRoute Route = TChannelRoute::Both; // which channels carry a stereo sound
        bool operator==(const TChoices&) const = default;
    };

    // What the audio side has done since the last look.
    struct TProgress {
        bool Ended = false;                   // a timed tone or a sweep played once came to its end: stopped now
        double Played = 0;                    // the share of a timed tone played so far, 0..1
        std::optional<double> SweepFrequency; // the frequency a sweep plays now
    };

    explicit TPanelPlayer(TToneGen& ToneGen);
    ~TPanelPlayer();
    TPanelPlayer(const TPanelPlayer&) = delete;
    TPanelPlayer& operator=(const TPanelPlayer&) = delete;

    TToneGen& ToneGen() const { return FToneGen; }
    TRun Run() const { return FRun; }
    const TChoices& Choices() const { return FChoices; }
    // The precise synthesis's live source plays.
    bool Live() const;
    // What plays when it is a measurement signal rather than the tone generator's own sound:
    // a coloured noise, a sweep, or in the classic synthesis a stereo sound on some channels.
    const std::optional<TMeasurementSignal>& Signal() const { return FSignal; }

    // Called before a sound starts, for the host to bring the chosen output in.
    void SetBeforeSound(std::function<void()> Hook) { FBeforeSound = std::move(Hook); }

    // «Звучание бесконечно», which decides whether a step plays anew or only stops.
    void SetEndless(bool Checked) { FEndless = Checked; }
    bool Endless() const { return FEndless; }
    // A choice changed. The precise synthesis plays it at once (a sweep takes the channels
    // only); the classic one keeps it for the next copy into the tone generator.
    void Choose(const TChoices& Choices);

    // The frequency knob turned to Exact hertz (the panel shows it rounded): the frequency
    // and the choices go into the tone generator, then the sound goes on or stops by the rule
    // of the endless check box and the start button.
    void TurnFrequency(double Exact);
    void TurnLevel(std::int32_t Level);
    // A value applied from an entry box: it reaches the sound while an endless tone is on.
    void EnterFrequency(double Exact);
    void EnterLevel(std::int32_t Level);

    // The start button with the panel's frequency and level, endless or for the
    // milliseconds of DurationText (a text that is no number throws, after the choices).
    void Start(double Frequency, std::int32_t Level, std::string_view DurationText);
    // The stop button: whatever plays ends.
    void Stop();
    // A signal of the signals window replaces whatever plays; its level is its own, at the
    // output, whatever the level knob. A sweep starts again after its length when Repeat is
    // on. What keeps it from playing (TMeasurementSignal::Refusal at the rate it would
    // play at), in which case nothing changes; nothing when it plays.
    TSignalFault StartSignal(TMeasurementSignal Signal, bool Repeat);
    // The signal that plays, changed: the running sound takes it up at its next block, as a
    // new voice, without a stop. Starts it when none plays; a refused one leaves what plays.
    TSignalFault ChangeSignal(TMeasurementSignal Signal, bool Repeat);
    // The sound output was chosen anew: what plays goes on there.
    void OutputChanged();

    // Called by the panel's timer.
    TProgress Follow();

private:
    bool CopyFrequency(double Exact);
    bool CopyLevel(std::int32_t Level);
    bool CopyChoices();
    void StopOrRestart(bool VoiceChanged, bool VolumeChanged);
    void Restart(bool VoiceChanged, bool VolumeChanged);
    void Play();
    void PlayLive();
    void PlayLive(std::unique_ptr<TSoundStream> First, TChannelGains Channels);
    void StopSound();
    void EndSignal();
    TSignalFault Prepare(TMeasurementSignal& Signal, int Rate) const;
    void FollowFrom(TMeasurementSignal Signal, bool Repeat);
    bool Heard() const;
    bool Coloured() const;
    TChannelGains Gains() const;
    std::unique_ptr<TSoundStream> Voice(int Rate);
    std::optional<TMeasurementSignal> ClassicSignal() const;
    std::int64_t TimedFrames() const;

    TToneGen& FToneGen;
    TChoices FChoices;
    bool FEndless = true;
    TRun FRun = TRun::Stopped;
    std::function<void()> FBeforeSound;
    // The live source that plays, while one does, and the rate it was made at.
    std::shared_ptr<TLiveSource::TControl> FLive;
    std::optional<TMeasurementSignal> FSignal;
    int FLiveRate = 0;
    std::int64_t FTimedFrom = 0; // the frame the timed tone's length counts from
    // When the sound output takes nothing, a timed tone lasts its length by the clock.
    std::chrono::steady_clock::time_point FTimedStart;
    // The window's signal that plays, and a sweep's law, which tells the frequency at a
    // frame counted from FSignalFrom, the frame where the signal last took over.
    std::optional<TMeasurementSignal> FWindowSignal;
    std::optional<TSweepStream> FSweepLaw;
    bool FSignalRepeats = false;
    std::int64_t FSignalFrom = 0;
};
