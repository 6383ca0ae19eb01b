#pragma once
// TToneGen: a non-visual component that describes one sound (a base tone, an eight-entry
// AM table, an attack/hold/decay/sustain/release envelope, sample format, duration,
// looping, output volume), makes it into a complete WAV image in memory, plays it through
// a sound output (the process's, unless it is given another), and exports it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Synthesis.h"
#include "TComponent.h"
#include "TToneSetting.h"
#include "ToneGenTypes.h"
#include "WaveHeader.h"

class TFiler;
class TMemoryStream;
class TSoundOutput;
class TSoundStream;
class TToneStream;

class TToneGen : public TComponent {
public:
    static constexpr int AMEntries = 8;
    static constexpr int HeaderSize = WaveHeaderSize;
    static constexpr int MarginSize = TImageFormat::MarginSize;

    // Plays through the process's sound service.
    explicit TToneGen(TComponent* AOwner);
    // Plays through Output, which outlives the instance. The device volume that the first
    // instance saves and the last puts back is that instance's output's.
    TToneGen(TComponent* AOwner, TSoundOutput& Output);
    ~TToneGen() override;

    std::string_view ClassName() const override { return "TToneGen"; }
    const TPropertyTable& PublishedProperties() const override;
    void DefineProperties(TFiler& Filer) override;

    // Published properties. Every setter raises its change flag, also for an unchanged value.
    std::int16_t Frequency() const { return FFrequency; }
    void SetFrequency(std::int16_t Value);
    // The base frequency as the precise synthesis plays it, in hertz: any real number within
    // Frequency's range. Writing Frequency sets it to that whole number; writing it limits the
    // value and makes Frequency a nearest whole hertz of it (halves upward, unless Frequency
    // is the lower neighbour of a tie already). The default synthesis plays Frequency.
    double ExactFrequency() const { return FExactFrequency; }
    void SetExactFrequency(double Value);
    std::int16_t Duration() const { return FDuration; }
    void SetDuration(std::int16_t Value);
    TTGWave Waveform() const { return FWaveform; }
    void SetWaveform(TTGWave Value);
    std::int16_t Attack() const { return FAttack; }
    void SetAttack(std::int16_t Value);
    std::int16_t Hold() const { return FHold; }
    void SetHold(std::int16_t Value);
    std::int16_t Decay() const { return FDecay; }
    void SetDecay(std::int16_t Value);
    std::int16_t Sustain() const { return FSustain; }
    void SetSustain(std::int16_t Value);
    std::int16_t Release() const { return FRelease; }
    void SetRelease(std::int16_t Value);
    bool Async() const { return FAsync; }
    void SetAsync(bool Value) { FAsync = Value; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value) { FLoop = Value; }
    TTGResolution Resolution() const { return FResolution; }
    void SetResolution(TTGResolution Value);
    TTGQuality Quality() const { return FQuality; }
    void SetQuality(TTGQuality Value);
    std::int16_t LeftVolume() const { return FLeftVolume; }
    void SetLeftVolume(std::int16_t Value);
    std::int16_t RightVolume() const { return FRightVolume; }
    void SetRightVolume(std::int16_t Value);
    bool Stereo() const { return FStereo; }
    void SetStereo(bool Value);
    TTGAMLevel AMLevel() const { return FAMLevel; }
    void SetAMLevel(TTGAMLevel Value);
    std::int16_t AMAmplitude() const { return FAMAmplitude; }
    void SetAMAmplitude(std::int16_t Value);
    TTGWave AMWaveform() const { return FAMWaveform; }
    void SetAMWaveform(TTGWave Value);
    float AMFrequency() const { return FAMFrequency; }
    void SetAMFrequency(float Value);
    bool AMUseMultiplier() const { return FAMUseMultiplier; }
    void SetAMUseMultiplier(bool Value);
    // Exact frequencies, a true sine and band-limited shapes instead of the period tables.
    bool Precise() const { return FPrecise; }
    void SetPrecise(bool Value);

    // AM table
    void ResetAM();
    void SetAMParameter(TTGAMLevel Level, std::int16_t Amplitude, float Frequency, TTGWave Waveform);
    std::int16_t AMAmplitudes(int Index) const { return FAMAmplitudes.at(static_cast<std::size_t>(Index)); }
    TTGWave AMWaveforms(int Index) const { return FAMWaveforms.at(static_cast<std::size_t>(Index)); }
    float AMFrequencies(int Index) const { return FAMFrequencies.at(static_cast<std::size_t>(Index)); }
    // An entry's frequency value as the precise synthesis takes it: the exact value a note
    // gave it, until the entry is written otherwise; else its stored value.
    double AMExactFrequencies(int Index) const;
    std::int32_t AMOctaves(int Index) const { return FAMOctaves.at(static_cast<std::size_t>(Index)); }

    // Playback and output volume
    void Play();
    void PlayADSR();
    void Stop();
    bool Prepare();
    bool PrepareADSR();
    void PresetVolume();
    // Plays Stream, a sound the host made of these settings (see LiveStream), in the
    // background until Stop, as Play plays the image: the volume goes to the output first,
    // and the stream takes the place of whatever plays. Nothing is made here.
    void PlayStream(std::unique_ptr<TSoundStream> Stream);
    // Why the sound of the last Play or PlayADSR is not heard, in the sound output's words:
    // the output did not take it or lost it on the way, or has failed since. Empty while
    // all is well. Asking opens no device.
    std::string SoundFault() const;
    // The sound output this instance plays through, for a host's playback settings.
    TSoundOutput& Output() const { return FOutput; }

    // The format of the image the current settings make.
    TImageFormat ImageFormat() const;
    // The components the precise synthesis makes of the current settings at Rate: shares,
    // exact frequencies, waveforms.
    std::vector<TTonePart> PreciseParts(int Rate) const;
    // The endless tone of the current settings as the precise synthesis makes it while it
    // plays, at Rate, in the image's sample width, without the envelope.
    std::unique_ptr<TToneStream> LiveStream(int Rate) const;
    // The WAV image, borrowed until the next synthesis or destruction; null when none.
    const std::uint8_t* GetDataBuffer() const { return FWaveData; }
    std::int32_t WaveDataSize() const { return FWaveDataSize; }
    // Writes the image to a file; an existing file is replaced only by a complete image.
    // Error says why it failed.
    bool ExportFile(const std::filesystem::path& FileName) const;
    bool ExportFile(const std::filesystem::path& FileName, std::error_code& Error) const;

    // Note names
    std::int32_t SetNote(std::string_view Note);
    float SetAMNote(TTGAMLevel Level, std::string_view Note);
    std::int32_t NoteOctave() const { return FNoteOctave; }

    // The "AMArrayData" block
    void ReadAMArrayData(TMemoryStream& Stream);
    void WriteAMArrayData(TMemoryStream& Stream) const;

    // State, for hosts and tests
    bool ToneChanged() const { return FToneChanged; }
    bool EnvelopeChanged() const { return FEnvelopeChanged; }
    bool EnvelopeApplied() const { return FEnvelopeApplied; }
    bool Stopped() const { return FStopped; }
    std::uint64_t GenerationCount() const { return FGenerationCount; }

    static std::int32_t InstanceCount() { return FInstanceCount; }
    static std::uint32_t SavedVolume() { return FSavedVolume; }

    // The message shown when a limit acts while Designing: caption and text. A host that
    // designs forms sets it; nothing is shown without one.
    using TMessageHook = std::function<void(std::string_view Caption, std::string_view Text)>;
    static void SetDesignMessageHook(TMessageHook Hook) { FDesignMessageHook = std::move(Hook); }

private:
    std::int16_t CheckRange(std::int16_t Lo, std::int16_t Hi, std::int16_t Value) const;
    std::int64_t CheckRange(std::int64_t Lo, std::int64_t Hi, std::int64_t Value) const;
    // The setting's own range.
    std::int16_t CheckRange(const TToneSetting& Setting, std::int16_t Value) const;
    std::array<TTonePart, AMEntries + 1> ToneParts(const TImageFormat& Format) const;
    std::array<TTonePart, AMEntries + 1> PreciseToneParts(const TImageFormat& Format) const;
    bool GenerateWave(bool WithEnvelope);
    void FillImage(std::uint8_t* Block, const TImageFormat& Format, bool Looped, bool WithEnvelope) const;
    bool LoopNeedsNewImage() const;
    void ReleaseWave();
    void PlayWave();
    void KeepSoundFault();
    const std::uint8_t* PlaybackImage();
    void ApplyVolume() const;
    std::uint32_t ReadDeviceVolume() const;

    std::int16_t FFrequency = ToneSettings::Frequency.Default;
    std::int16_t FDuration = ToneSettings::Duration.Default;
    TTGWave FWaveform = tgSine;
    std::int16_t FAttack = ToneSettings::Attack.Default;
    std::int16_t FHold = ToneSettings::Hold.Default;
    std::int16_t FDecay = ToneSettings::Decay.Default;
    std::int16_t FSustain = ToneSettings::Sustain.Default;
    std::int16_t FRelease = ToneSettings::Release.Default;
    bool FAsync = true;
    bool FLoop = false;
    TTGResolution FResolution = tg16Bit;
    TTGQuality FQuality = tgHiQ;
    std::int16_t FLeftVolume = ToneSettings::LeftVolume.Default;
    std::int16_t FRightVolume = ToneSettings::RightVolume.Default;
    bool FStereo = false;
    TTGAMLevel FAMLevel = tgAMLevel1;
    std::int16_t FAMAmplitude = ToneSettings::AMAmplitude.Default;
    TTGWave FAMWaveform = tgSine;
    float FAMFrequency = 0.5f;
    bool FAMUseMultiplier = true;
    bool FPrecise = false;

    bool FToneChanged = true;
    bool FEnvelopeChanged = true;
    bool FEnvelopeApplied = true;
    bool FStopped = true;
    bool FImageLooped = false; // the image was made while Loop was on
    TSoundOutput& FOutput;
    std::string FSoundFault; // what the output said when it did not take the last sound
    std::uint8_t* FWaveData = nullptr;
    std::int32_t FWaveDataSize = 0;
    std::int32_t FNoteOctave = 4;
    std::array<std::int16_t, AMEntries> FAMAmplitudes{};
    std::array<TTGWave, AMEntries> FAMWaveforms{};
    std::array<float, AMEntries> FAMFrequencies{};
    std::array<std::int32_t, AMEntries> FAMOctaves{};
    double FExactFrequency = ToneSettings::Frequency.Default;
    std::array<double, AMEntries> FAMExactFrequencies{}; // 0: none, the stored value holds
    std::uint64_t FGenerationCount = 0;
    // The image as the output plays it at its device's own rate, when that differs.
    std::uint8_t* FPlaybackData = nullptr;
    int FPlaybackRate = 0;
    std::uint64_t FPlaybackGeneration = 0;

    static inline std::int32_t FInstanceCount = 0;
    static inline std::uint32_t FSavedVolume = 0;
    static inline TMessageHook FDesignMessageHook;
};
