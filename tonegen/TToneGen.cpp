#include "TToneGen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Conversions.h"
#include "FileReplace.h"
#include "ImageMemory.h"
#include "NoteNames.h"
#include "PreciseSynthesis.h"
#include "ProcessOutput.h"
#include "TDeviceOutput.h"
#include "TToneStream.h"

namespace {

// A frequency in hertz within Frequency's range, as the precise synthesis takes it.
double LimitedFrequency(double Hz)
{
    return std::clamp(Hz, double(ToneSettings::Frequency.Min), double(ToneSettings::Frequency.Max));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and destruction

TToneGen::TToneGen(TComponent* AOwner) : TToneGen(AOwner, ProcessOutput()) {}

TToneGen::TToneGen(TComponent* AOwner, TSoundOutput& Output) : TComponent(AOwner), FOutput(Output)
{
    ResetAM();
    FAMFrequency = FAMFrequencies[0];
    FAMWaveform = FAMWaveforms[0];
    FAMAmplitude = FAMAmplitudes[0];
    FAMOctaves.fill(FNoteOctave);
    if (FInstanceCount == 0 && !IsDesigning()) {
        FSavedVolume = ReadDeviceVolume();
        ApplyVolume();
    }
    ++FInstanceCount;
}

TToneGen::~TToneGen()
{
    Stop();
    ReleaseWave();
    if (--FInstanceCount == 0 && !IsDesigning())
        FOutput.SetVolume(FSavedVolume);
}

// ---------------------------------------------------------------------------------------
// Limits and setters

std::int64_t TToneGen::CheckRange(std::int64_t Lo, std::int64_t Hi, std::int64_t Value) const
{
    if (Lo <= Value && Value <= Hi)
        return Value;
    if (IsDesigning() && FDesignMessageHook)
        FDesignMessageHook("Error", "Value must be between " + Rtl::IntToStr(Lo) + " and " + Rtl::IntToStr(Hi));
    return Value > Hi ? Hi : Lo;
}

std::int16_t TToneGen::CheckRange(std::int16_t Lo, std::int16_t Hi, std::int16_t Value) const
{
    return static_cast<std::int16_t>(CheckRange(std::int64_t(Lo), std::int64_t(Hi), std::int64_t(Value)));
}

std::int16_t TToneGen::CheckRange(const TToneSetting& Setting, std::int16_t Value) const
{
    return CheckRange(Setting.Min, Setting.Max, Value);
}

void TToneGen::SetFrequency(std::int16_t Value)
{
    FFrequency = CheckRange(ToneSettings::Frequency, Value);
    FExactFrequency = FFrequency;
    FToneChanged = true;
}

// Frequency stays as it is while it is a nearest whole hertz of the new value (either one,
// at a tie), so that a host that wrote its own rounding first keeps it.
void TToneGen::SetExactFrequency(double Value)
{
    const double Limited = std::isnan(Value) ? double(ToneSettings::Frequency.Min) : LimitedFrequency(Value);
    if (std::abs(Limited - FFrequency) > 0.5)
        FFrequency = static_cast<std::int16_t>(Limited + 0.5);
    FExactFrequency = Limited;
    FToneChanged = true;
}

void TToneGen::SetDuration(std::int16_t Value)
{
    FDuration = CheckRange(ToneSettings::Duration, Value);
    FToneChanged = true;
}

void TToneGen::SetWaveform(TTGWave Value)
{
    FWaveform = Value;
    FToneChanged = true;
}

void TToneGen::SetAttack(std::int16_t Value)
{
    FAttack = CheckRange(ToneSettings::Attack, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetHold(std::int16_t Value)
{
    FHold = CheckRange(ToneSettings::Hold, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetDecay(std::int16_t Value)
{
    FDecay = CheckRange(ToneSettings::Decay, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetSustain(std::int16_t Value)
{
    FSustain = CheckRange(ToneSettings::Sustain, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetRelease(std::int16_t Value)
{
    FRelease = CheckRange(ToneSettings::Release, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetResolution(TTGResolution Value)
{
    FResolution = Value;
    FToneChanged = true;
}

void TToneGen::SetQuality(TTGQuality Value)
{
    FQuality = Value;
    FToneChanged = true;
}

// While a sound of this instance may be playing, a new volume waits for the next start.
void TToneGen::SetLeftVolume(std::int16_t Value)
{
    FLeftVolume = CheckRange(ToneSettings::LeftVolume, Value);
    if (IsLoading() || FStopped)
        ApplyVolume();
}

void TToneGen::SetRightVolume(std::int16_t Value)
{
    FRightVolume = CheckRange(ToneSettings::RightVolume, Value);
    if (IsLoading() || FStopped)
        ApplyVolume();
}

void TToneGen::SetStereo(bool Value)
{
    FStereo = Value;
    FToneChanged = true;
}

void TToneGen::SetAMUseMultiplier(bool Value)
{
    FAMUseMultiplier = Value;
    FToneChanged = true;
}

void TToneGen::SetPrecise(bool Value)
{
    FPrecise = Value;
    FToneChanged = true;
}

// ---------------------------------------------------------------------------------------
// AM table

void TToneGen::SetAMLevel(TTGAMLevel Value)
{
    if (Value >= AMEntries)
        return;
    FAMLevel = Value;
    SetAMAmplitude(FAMAmplitudes[Value]);
    SetAMWaveform(FAMWaveforms[Value]);
    SetAMFrequency(FAMFrequencies[Value]);
}

void TToneGen::SetAMAmplitude(std::int16_t Value)
{
    FAMAmplitude = CheckRange(ToneSettings::AMAmplitude, Value);
    FAMAmplitudes[FAMLevel] = FAMAmplitude;
    FToneChanged = true;
}

void TToneGen::SetAMWaveform(TTGWave Value)
{
    FAMWaveform = Value;
    FAMWaveforms[FAMLevel] = Value;
    FToneChanged = true;
}

void TToneGen::SetAMFrequency(float Value)
{
    // Selecting an entry writes its own value back, which keeps a note's exact value.
    if (Value != FAMFrequencies[FAMLevel])
        FAMExactFrequencies[FAMLevel] = 0;
    FAMFrequency = Value;
    FAMFrequencies[FAMLevel] = Value;
    FToneChanged = true;
}

void TToneGen::ResetAM()
{
    for (std::size_t I = 0; I < FAMAmplitudes.size(); ++I) {
        FAMAmplitudes[I] = ToneSettings::AMAmplitude.Default;
        FAMWaveforms[I] = tgSine;
        FAMFrequencies[I] = float(I + 1) / 2.0f;
    }
    FAMExactFrequencies.fill(0);
    FToneChanged = true;
}

void TToneGen::SetAMParameter(TTGAMLevel Level, std::int16_t Amplitude, float Frequency, TTGWave Waveform)
{
    if (Level >= AMEntries)
        return;
    FAMAmplitudes[Level] = Amplitude;
    FAMFrequencies[Level] = Frequency;
    FAMExactFrequencies[Level] = 0;
    FAMWaveforms[Level] = Waveform;
    FToneChanged = true;
}

// ---------------------------------------------------------------------------------------
// Note names

double TToneGen::AMExactFrequencies(int Index) const
{
    const auto Entry = static_cast<std::size_t>(Index);
    const double Exact = FAMExactFrequencies.at(Entry);
    return Exact > 0 ? Exact : double(FAMFrequencies[Entry]);
}

std::int32_t TToneGen::SetNote(std::string_view Note)
{
    std::int32_t Octave = FNoteOctave;
    const double Exact = NoteToExactFrequency(Note, Octave);
    const auto F = static_cast<std::int32_t>(Exact + 0.5);
    if (F <= 0)
        return 0;
    SetFrequency(static_cast<std::int16_t>(F));
    FExactFrequency = LimitedFrequency(Exact);
    FNoteOctave = Octave;
    FToneChanged = true;
    return F;
}

float TToneGen::SetAMNote(TTGAMLevel Level, std::string_view Note)
{
    if (Level >= AMEntries)
        return 0;
    std::int32_t Octave = FAMOctaves[Level];
    double Exact = NoteToExactFrequency(Note, Octave);
    const auto F = static_cast<std::int32_t>(Exact + 0.5);
    float X = static_cast<float>(F);
    if (F <= 0)
        return 0;
    if (FAMUseMultiplier) {
        X = static_cast<float>(double(X) / double(FFrequency));
        Exact /= FExactFrequency;
    }
    FAMFrequencies[Level] = X;
    FAMExactFrequencies[Level] = Exact;
    FAMOctaves[Level] = Octave;
    FToneChanged = true;
    return X;
}

// ---------------------------------------------------------------------------------------
// Synthesis

void TToneGen::ReleaseWave()
{
    FreeImage(std::exchange(FPlaybackData, nullptr));
    FreeImage(FWaveData);
    FWaveData = nullptr;
    FWaveDataSize = 0;
}

TImageFormat TToneGen::ImageFormat() const { return TImageFormat(FResolution, FQuality, FStereo, FDuration); }

// The base tone takes what the AM entries leave of 100 percent.
std::array<TTonePart, TToneGen::AMEntries + 1> TToneGen::ToneParts(const TImageFormat& Format) const
{
    std::int32_t Total = 0;
    for (auto A : FAMAmplitudes)
        Total += A;
    std::array<TTonePart, AMEntries + 1> Parts;
    Parts[0] = {100 - Total, double(FFrequency), FWaveform};
    for (std::size_t I = 0; I < FAMAmplitudes.size(); ++I) {
        std::int32_t Share = FAMAmplitudes[I];
        if (Total > 100)
            Share = Share * 100 / Total;
        const double Raw =
            FAMUseMultiplier ? double(FFrequency) * double(FAMFrequencies[I]) : double(FAMFrequencies[I]);
        std::int64_t Frequency = std::isfinite(Raw) ? static_cast<std::int64_t>(std::clamp(Raw, -1e9, 1e9)) : 0;
        if (FAMUseMultiplier)
            Frequency = CheckRange(std::int64_t{ToneSettings::Frequency.Min}, std::int64_t{ToneSettings::Frequency.Max},
                                   Frequency);
        else if (Frequency > Format.Rate / 2 || Frequency > INT16_MAX)
            Frequency = 0; // beyond half the sample rate or a 16-bit frequency: adds nothing
        Parts[I + 1] = {Share, double(Frequency), FAMWaveforms[I]};
    }
    return Parts;
}

// The same parts at their exact frequencies: the base tone's real one, and each entry's
// exact value, as a multiplier of it or in hertz, untruncated.
std::array<TTonePart, TToneGen::AMEntries + 1> TToneGen::PreciseToneParts(const TImageFormat& Format) const
{
    std::array<TTonePart, AMEntries + 1> Parts = ToneParts(Format);
    Parts[0].Frequency = FExactFrequency;
    for (int I = 0; I < AMEntries; ++I) {
        const double Value = AMExactFrequencies(I);
        double Frequency = FAMUseMultiplier ? FExactFrequency * Value : Value;
        if (!std::isfinite(Frequency))
            Frequency = 0;
        if (FAMUseMultiplier)
            Frequency = LimitedFrequency(Frequency); // as CheckRange limits, silently
        else if (Frequency > Format.Rate / 2.0 || Frequency > INT16_MAX)
            Frequency = 0;
        Parts[static_cast<std::size_t>(I) + 1].Frequency = Frequency;
    }
    return Parts;
}

std::vector<TTonePart> TToneGen::PreciseParts(int Rate) const
{
    const auto Parts = PreciseToneParts(ImageFormat().AtRate(Rate));
    return {Parts.begin(), Parts.end()};
}

bool TToneGen::GenerateWave(bool WithEnvelope)
{
    const TImageFormat Format = ImageFormat();
    // The sound output may be reading the old image. Only the output stops: FStopped says
    // what the host last asked for.
    FOutput.Stop();
    ReleaseWave();

    const std::int64_t BlockSize = HeaderSize + Format.DataSize + MarginSize;
    std::uint8_t* Block = AllocateImage(std::size_t(BlockSize));
    if (!Block)
        return false;
    FWaveData = Block;
    FWaveDataSize = static_cast<std::int32_t>(BlockSize);
    WriteWaveHeader(FStereo, FResolution == tg16Bit, FQuality == tgHiQ, Block,
                    static_cast<std::uint32_t>(Format.DataSize));
    FillImage(Block, Format, FLoop, WithEnvelope);
    ++FGenerationCount;
    FImageLooped = FLoop;
    FToneChanged = false;
    FEnvelopeChanged = !WithEnvelope;
    FEnvelopeApplied = WithEnvelope;
    return true;
}

// The samples and margin of an image in Format, after its header at Block. The margin is
// silence, except where the last frame reaches into it.
void TToneGen::FillImage(std::uint8_t* Block, const TImageFormat& Format, bool Looped, bool WithEnvelope) const
{
    std::uint8_t* Samples = Block + HeaderSize;
    std::memset(Samples + Format.DataSize, Format.Silence, MarginSize);
    if (FPrecise)
        MixTonesPrecisely(Samples, Format, PreciseToneParts(Format), Looped);
    else
        MixTones(Samples, Format, ToneParts(Format));
    if (WithEnvelope)
        ApplyEnvelope(Samples, Format, {FAttack, FHold, FDecay, FSustain, FRelease});
}

// ---------------------------------------------------------------------------------------
// Export

bool TToneGen::ExportFile(const std::filesystem::path& FileName) const
{
    std::error_code Ignored;
    return ExportFile(FileName, Ignored);
}

bool TToneGen::ExportFile(const std::filesystem::path& FileName, std::error_code& Error) const
{
    if (!FWaveData) {
        Error = std::make_error_code(std::errc::no_message_available); // "No data available"
        return false;
    }
    return WriteFileReplacing(FileName, {FWaveData, std::size_t(FWaveDataSize)}, Error);
}

// ---------------------------------------------------------------------------------------
// Playback and output volume

// A precise image made to be played once is made anew to loop without a step.
bool TToneGen::LoopNeedsNewImage() const { return FPrecise && FLoop && !FImageLooped; }

void TToneGen::Play()
{
    if (FToneChanged || FEnvelopeApplied || LoopNeedsNewImage())
        GenerateWave(false);
    PlayWave();
    FStopped = !FAsync && !FLoop;
}

void TToneGen::PlayADSR()
{
    if (FToneChanged || FEnvelopeChanged || LoopNeedsNewImage())
        GenerateWave(true);
    PlayWave();
    FStopped = !FAsync && !FLoop;
}

void TToneGen::PlayWave()
{
    Stop();
    ApplyVolume();
    const std::uint32_t Flags = FLoop    ? TSoundOutput::Async | TSoundOutput::Memory | TSoundOutput::Loop
                                : FAsync ? TSoundOutput::Async | TSoundOutput::Memory
                                         : TSoundOutput::Memory;
    FSoundFault.clear();
    // A precise endless tone is made while it plays, at the device's own rate so that
    // nothing converts it on the way, never repeating, and the next one can go on from it;
    // the image stays for the host.
    const bool Streamed = FPrecise && FLoop && !FEnvelopeApplied;
    if (FWaveData && !(Streamed ? FOutput.PlayStream(LiveStream(FOutput.PlaybackRate(ImageFormat().Rate)))
                                : FOutput.PlaySound(PlaybackImage(), Flags)))
        KeepSoundFault();
}

void TToneGen::PlayStream(std::unique_ptr<TSoundStream> Stream)
{
    ApplyVolume();
    FSoundFault.clear();
    if (!FOutput.PlayStream(std::move(Stream)))
        KeepSoundFault();
    FStopped = false;
}

void TToneGen::KeepSoundFault()
{
    FSoundFault = FOutput.Fault();
    if (FSoundFault.empty())
        FSoundFault = "the sound output did not take the sound";
}

// The image the output is given: the image itself, or for the precise synthesis the same
// sound made at the rate the device runs at, so that nothing converts it on the way. Made
// once per image and rate; the output lets go of it before it is made anew.
const std::uint8_t* TToneGen::PlaybackImage()
{
    const TImageFormat Format = ImageFormat();
    const int Native = FPrecise ? FOutput.PlaybackRate(Format.Rate) : Format.Rate;
    if (Native == Format.Rate)
        return FWaveData;
    if (FPlaybackData != nullptr && FPlaybackRate == Native && FPlaybackGeneration == FGenerationCount)
        return FPlaybackData;
    FreeImage(std::exchange(FPlaybackData, nullptr));
    const TImageFormat At = Format.AtRate(Native);
    std::uint8_t* Block = AllocateImage(std::size_t(HeaderSize + At.DataSize + MarginSize));
    if (Block == nullptr)
        return FWaveData; // the server converts it, as it would any other
    WriteWaveHeader(Block, std::uint32_t(At.Channels), std::uint32_t(At.Bits()), std::uint32_t(Native),
                    static_cast<std::uint32_t>(At.DataSize));
    FillImage(Block, At, FImageLooped, FEnvelopeApplied);
    FPlaybackRate = Native;
    FPlaybackGeneration = FGenerationCount;
    return FPlaybackData = Block;
}

std::unique_ptr<TToneStream> TToneGen::LiveStream(int Rate) const
{
    TImageFormat Format = ImageFormat();
    Format.Rate = Rate;
    return std::make_unique<TToneStream>(PreciseToneParts(Format), Format);
}

void TToneGen::Stop()
{
    FOutput.Stop();
    FStopped = true;
}

std::string TToneGen::SoundFault() const { return FSoundFault.empty() ? FOutput.Fault() : FSoundFault; }

bool TToneGen::Prepare()
{
    ApplyVolume();
    return GenerateWave(false);
}

bool TToneGen::PrepareADSR()
{
    ApplyVolume();
    return GenerateWave(true);
}

void TToneGen::PresetVolume() { ApplyVolume(); }

void TToneGen::ApplyVolume() const
{
    const std::int32_t Left = FLeftVolume * 65535 / 100;
    const std::int32_t Right = FRightVolume * 65535 / 100;
    FOutput.SetVolume(std::uint32_t(Left) + std::uint32_t(Right) * 65536u);
}

// A device with one volume for both channels reports it in the low half only.
std::uint32_t TToneGen::ReadDeviceVolume() const
{
    std::uint32_t Word = FOutput.Volume();
    if (!FOutput.HasSeparateVolumes())
        Word = (Word & 0xFFFF) | (Word << 16);
    return Word;
}
