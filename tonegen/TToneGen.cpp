#include "TToneGen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include <sys/mman.h>

#include "Conversions.h"
#include "FileReplace.h"
#include "TFiler.h"
#include "TMemoryStream.h"
#include "TSoundService.h"

static_assert(std::endian::native == std::endian::little, "samples are written in host order");

namespace {

// Sample format of one generation.
struct TWaveFormat {
    int BytesPerSample;
    std::uint8_t Silence;
    double Bias;      // added to a value before its conversion
    int SpanFactor;   // peak-to-peak at share 100
    int LowFactor;    // negative peak at share 100
    int Rate;
    int Channels;
    std::int64_t DataSize;

    TWaveFormat(TTGResolution Resolution, TTGQuality Quality, bool Stereo, std::int16_t Duration)
    {
        const bool Is16 = Resolution == tg16Bit;
        BytesPerSample = Is16 ? 2 : 1;
        Silence = Is16 ? 0x00 : 0x80;
        Bias = Is16 ? 0.0 : 128.0;
        SpanFactor = Is16 ? 65534 : 254;
        LowFactor = Is16 ? -32767 : -127;
        const int N10 = Quality == tgHiQ ? 960 : 441;
        Rate = 100 * N10;
        Channels = Stereo ? 2 : 1;
        DataSize = std::int64_t(BytesPerSample) * Duration * N10 / 10 * Channels;
    }

    int BytesPerFrame() const { return BytesPerSample * Channels; }
    std::int64_t FramesWritten() const { return (DataSize + BytesPerFrame() - 1) / BytesPerFrame(); }
};

// The noise source: a 32-bit linear congruential generator, restarted for every image so
// that every image carries the same noise.
class TNoise {
public:
    std::uint32_t Below(std::uint32_t Range)
    {
        FSeed = FSeed * 134775813u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t(FSeed) * Range) >> 32);
    }

private:
    std::uint32_t FSeed = 1;
};

// One tone component's contribution to a frame, as it is added to a sample of type T
// (modulo 2^16 or 2^8: no saturation).
template <typename T>
T Contribution(double Value, const TWaveFormat& Format)
{
    return static_cast<T>(static_cast<std::int64_t>(Format.Bias + Value) - static_cast<std::int64_t>(Format.Bias));
}

// Every waveform but noise restarts at each period, so a frame's value depends only on
// its index j inside the period. The table holds those values for one period of up to
// L0 + 1 frames; mixing then only adds table rows period by period.
template <typename T>
std::vector<T> PeriodTable(TTGWave Wave, double Span, double Low, double Spp, const TWaveFormat& Format)
{
    const auto L0 = static_cast<std::int32_t>(Spp);
    const std::int32_t Half = static_cast<std::int32_t>(Spp + 0.5) / 2;
    std::vector<T> Table(std::size_t(L0) + 2);
    double Running = Low;
    double Step = 0.0;
    switch (Wave) {
    case tgSine: Step = 2.0 * std::numbers::pi / L0; break;
    case tgSquare: Span = Span / 2.0; break;
    case tgTriangle: Step = Span / Half; break;
    case tgSawtooth: Step = Span / L0; break;
    default: break;
    }
    for (std::int32_t J = 0; J < std::int32_t(Table.size()); ++J) {
        double V = 0.0;
        switch (Wave) {
        case tgSine:
            V = std::trunc(std::sin(J * Step) / 2.0 * Span);
            break;
        case tgSquare:
            V = J < Half ? Low : Span;
            break;
        case tgTriangle:
            V = std::trunc(Running);
            if (J < Half) {
                Running += Step;
            } else {
                Running -= Step;
                if (!(Running >= Low))
                    Running = Low;
            }
            break;
        default: // sawtooth
            V = std::trunc(Running);
            Running += Step;
            break;
        }
        Table[J] = Contribution<T>(V, Format);
    }
    return Table;
}

// Adds one periodic component to the mix, period by period. Period k covers the frames
// Trunc((k - 1) x spp) .. Trunc(k x spp) - 1, so the rounding error never accumulates.
template <typename T>
void MixPeriodic(T* Mix, std::int64_t Frames, const std::vector<T>& Table, double Spp)
{
    std::int64_t Length = static_cast<std::int32_t>(Spp);
    std::uint32_t Period = 1;
    for (std::int64_t Pos = 0; Pos < Frames;) {
        const std::int64_t Count = std::min({Length, Frames - Pos, std::int64_t(Table.size())});
        T* Out = Mix + Pos;
        for (std::int64_t J = 0; J < Count; ++J)
            Out[J] = static_cast<T>(Out[J] + Table[J]);
        Pos += Length;
        ++Period;
        Length = static_cast<std::int32_t>(double(Period) * Spp - std::trunc(double(Period - 1) * Spp));
    }
}

template <typename T>
void MixNoise(T* Mix, std::int64_t Frames, double Span, double Low, TNoise& Noise, const TWaveFormat& Format)
{
    const auto Range = static_cast<std::uint32_t>(static_cast<std::int64_t>(Span + 1.0));
    for (std::int64_t F = 0; F < Frames; ++F)
        Mix[F] = static_cast<T>(Mix[F] + Contribution<T>(Noise.Below(Range) + Low, Format));
}

// A tone component as the mix sees it.
struct TPart {
    std::int32_t Share;
    std::int64_t Frequency;
    TTGWave Wave;
};

// Mixes the components into the first Frames samples of Data, which hold silence, one
// sample a frame; then, in stereo, spreads each frame's sample to both channels, from
// the back so that no sample is overwritten before it is read.
template <typename T>
void MixInto(T* Data, std::int64_t Frames, const std::array<TPart, TToneGen::AMEntries + 1>& Parts,
             const TWaveFormat& Format)
{
    TNoise Noise;
    for (const TPart& Part : Parts) {
        if (Part.Share <= 0 || Part.Frequency <= 0)
            continue;
        const double Span = double(std::int64_t(Part.Share) * Format.SpanFactor) / 100.0;
        const double Low = double(std::int64_t(Part.Share) * Format.LowFactor) / 100.0;
        const double Spp = double(Format.Rate) / double(Part.Frequency);
        if (Part.Wave <= tgSawtooth)
            MixPeriodic(Data, Frames, PeriodTable<T>(Part.Wave, Span, Low, Spp, Format), Spp);
        else
            MixNoise(Data, Frames, Span, Low, Noise, Format);
    }
    if (Format.Channels == 2)
        for (std::int64_t F = Frames - 1; F >= 0; --F)
            Data[2 * F] = Data[2 * F + 1] = Data[F];
}

// Property table helpers: a published property reached through a getter and a setter.
template <typename T>
TToneGen& Gen(T& C) { return static_cast<TToneGen&>(C); }
template <typename T>
const TToneGen& Gen(const T& C) { return static_cast<const TToneGen&>(C); }

TPropertyInfo Int16Property(std::string Name, std::int16_t (TToneGen::*Get)() const,
                            void (TToneGen::*Set)(std::int16_t), std::optional<std::int64_t> Default)
{
    TPropertyInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropertyKind::pkInteger;
    P.MinValue = -32768;
    P.MaxValue = 32767;
    if (Default)
        P.Default = *Default;
    P.Get = [Get](const TComponent& C) -> TPropertyValue { return std::int64_t((Gen(C).*Get)()); };
    P.Set = [Set](TComponent& C, const TPropertyValue& V) {
        (Gen(C).*Set)(static_cast<std::int16_t>(std::get<std::int64_t>(V)));
    };
    return P;
}

TPropertyInfo BoolProperty(std::string Name, bool (TToneGen::*Get)() const, void (TToneGen::*Set)(bool),
                           bool Default)
{
    TPropertyInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropertyKind::pkBoolean;
    P.Default = std::int64_t(Default);
    P.Get = [Get](const TComponent& C) -> TPropertyValue { return std::int64_t((Gen(C).*Get)()); };
    P.Set = [Set](TComponent& C, const TPropertyValue& V) { (Gen(C).*Set)(std::get<std::int64_t>(V) != 0); };
    return P;
}

template <typename E>
TPropertyInfo EnumProperty(std::string Name, E (TToneGen::*Get)() const, void (TToneGen::*Set)(E),
                           std::vector<std::string> Names, std::optional<E> Default)
{
    TPropertyInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropertyKind::pkEnumeration;
    P.EnumNames = std::move(Names);
    if (Default)
        P.Default = std::int64_t(*Default);
    P.Get = [Get](const TComponent& C) -> TPropertyValue { return std::int64_t((Gen(C).*Get)()); };
    P.Set = [Set](TComponent& C, const TPropertyValue& V) {
        (Gen(C).*Set)(static_cast<E>(std::get<std::int64_t>(V)));
    };
    return P;
}

TPropertyInfo AMFrequencyProperty()
{
    TPropertyInfo P;
    P.Name = "AMFrequency";
    P.Kind = TPropertyKind::pkFloat;
    P.FloatType = TFloatType::ftSingle;
    P.Get = [](const TComponent& C) -> TPropertyValue { return double(Gen(C).AMFrequency()); };
    P.Set = [](TComponent& C, const TPropertyValue& V) {
        Gen(C).SetAMFrequency(static_cast<float>(std::get<double>(V)));
    };
    return P;
}

const std::vector<std::string> WaveNames = {"tgSine", "tgSquare", "tgTriangle", "tgSawtooth", "tgNoise"};

TSoundService& Sound() { return TSoundService::Instance(); }

// Long images go on huge pages where the system has them: touching megabytes of fresh
// small pages costs more than computing the samples. Released with std::free.
void* AllocateImage(std::size_t Size)
{
    constexpr std::size_t HugePage = 2u << 20;
    if (Size < HugePage)
        return std::malloc(Size);
    void* Block = std::aligned_alloc(HugePage, (Size + HugePage - 1) / HugePage * HugePage);
    if (Block)
        ::madvise(Block, Size, MADV_HUGEPAGE);
    return Block;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and destruction

TToneGen::TToneGen(TComponent* AOwner) : TComponent(AOwner)
{
    ResetAM();
    FAMFrequency = FAMFrequencies[0];
    FAMWaveform = FAMWaveforms[0];
    FAMAmplitude = FAMAmplitudes[0];
    FAMOctaves.fill(FNoteOctave);
    FDeviceID = 0;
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
        Sound().SetVolume(FSavedVolume);
}

const TPropertyTable& TToneGen::PublishedProperties() const
{
    using T = TToneGen;
    static const TPropertyTable Table = {
        Int16Property("Frequency", &T::Frequency, &T::SetFrequency, 440),
        Int16Property("Duration", &T::Duration, &T::SetDuration, 100),
        EnumProperty<TTGWave>("Waveform", &T::Waveform, &T::SetWaveform, WaveNames, tgSine),
        Int16Property("Attack", &T::Attack, &T::SetAttack, 10),
        Int16Property("Hold", &T::Hold, &T::SetHold, 5),
        Int16Property("Decay", &T::Decay, &T::SetDecay, 20),
        Int16Property("Sustain", &T::Sustain, &T::SetSustain, 50),
        Int16Property("Release", &T::Release, &T::SetRelease, 30),
        BoolProperty("Async", &T::Async, &T::SetAsync, true),
        BoolProperty("Loop", &T::Loop, &T::SetLoop, false),
        EnumProperty<TTGResolution>("Resolution", &T::Resolution, &T::SetResolution,
                                    {"tg16Bit", "tg8Bit"}, tg16Bit),
        EnumProperty<TTGQuality>("Quality", &T::Quality, &T::SetQuality, {"tgHiQ", "tgLoQ"}, tgHiQ),
        Int16Property("LeftVolume", &T::LeftVolume, &T::SetLeftVolume, 100),
        Int16Property("RightVolume", &T::RightVolume, &T::SetRightVolume, 100),
        BoolProperty("Stereo", &T::Stereo, &T::SetStereo, false),
        EnumProperty<TTGAMLevel>("AMLevel", &T::AMLevel, &T::SetAMLevel,
                                 {"tgAMLevel1", "tgAMLevel2", "tgAMLevel3", "tgAMLevel4",
                                  "tgAMLevel5", "tgAMLevel6", "tgAMLevel7", "tgAMLevel8"},
                                 tgAMLevel1),
        Int16Property("AMAmplitude", &T::AMAmplitude, &T::SetAMAmplitude, std::nullopt),
        EnumProperty<TTGWave>("AMWaveform", &T::AMWaveform, &T::SetAMWaveform, WaveNames, std::nullopt),
        AMFrequencyProperty(),
        BoolProperty("AMUseMultiplier", &T::AMUseMultiplier, &T::SetAMUseMultiplier, true),
    };
    return Table;
}

void TToneGen::DefineProperties(TFiler& Filer)
{
    TComponent::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "AMArrayData", [this](TMemoryStream& S) { ReadAMArrayData(S); },
        [this](TMemoryStream& S) { WriteAMArrayData(S); }, true);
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

void TToneGen::SetFrequency(std::int16_t Value)
{
    FFrequency = CheckRange(20, 20000, Value);
    FToneChanged = true;
}

void TToneGen::SetDuration(std::int16_t Value)
{
    FDuration = CheckRange(10, 32767, Value);
    FToneChanged = true;
}

void TToneGen::SetWaveform(TTGWave Value)
{
    FWaveform = Value;
    FToneChanged = true;
}

void TToneGen::SetAttack(std::int16_t Value)
{
    FAttack = CheckRange(0, 100, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetHold(std::int16_t Value)
{
    FHold = CheckRange(0, 100, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetDecay(std::int16_t Value)
{
    FDecay = CheckRange(0, 100, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetSustain(std::int16_t Value)
{
    FSustain = CheckRange(0, 100, Value);
    FEnvelopeChanged = true;
}

void TToneGen::SetRelease(std::int16_t Value)
{
    FRelease = CheckRange(0, 100, Value);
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
    FLeftVolume = CheckRange(0, 100, Value);
    if (IsLoading() || FStopped)
        ApplyVolume();
}

void TToneGen::SetRightVolume(std::int16_t Value)
{
    FRightVolume = CheckRange(0, 100, Value);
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
    FAMAmplitude = CheckRange(0, 100, Value);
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
    FAMFrequency = Value;
    FAMFrequencies[FAMLevel] = Value;
    FToneChanged = true;
}

void TToneGen::ResetAM()
{
    for (int I = 0; I < AMEntries; ++I) {
        FAMAmplitudes[I] = 0;
        FAMWaveforms[I] = tgSine;
        FAMFrequencies[I] = float(I + 1) / 2.0f;
    }
    FToneChanged = true;
}

void TToneGen::SetAMParameter(TTGAMLevel Level, std::int16_t Amplitude, float Frequency, TTGWave Waveform)
{
    if (Level >= AMEntries)
        return;
    FAMAmplitudes[Level] = Amplitude;
    FAMFrequencies[Level] = Frequency;
    FAMWaveforms[Level] = Waveform;
    FToneChanged = true;
}

// ---------------------------------------------------------------------------------------
// Note names

std::int32_t TToneGen::SetNote(std::string_view Note)
{
    std::int32_t Octave = FNoteOctave;
    const std::int32_t F = NoteToFrequency(Note, Octave);
    if (F <= 0)
        return 0;
    SetFrequency(static_cast<std::int16_t>(F));
    FNoteOctave = Octave;
    FToneChanged = true;
    return F;
}

float TToneGen::SetAMNote(TTGAMLevel Level, std::string_view Note)
{
    if (Level >= AMEntries)
        return 0;
    std::int32_t Octave = FAMOctaves[Level];
    const std::int32_t F = NoteToFrequency(Note, Octave);
    float X = static_cast<float>(F);
    if (F <= 0)
        return 0;
    if (FAMUseMultiplier)
        X = static_cast<float>(double(X) / double(FFrequency));
    FAMFrequencies[Level] = X;
    FAMOctaves[Level] = Octave;
    FToneChanged = true;
    return X;
}

// ---------------------------------------------------------------------------------------
// The "AMArrayData" block: a signed high index, then per entry the amplitude
// (sign-extended), the waveform (zero-extended) and the four bytes of the frequency.

void TToneGen::ReadAMArrayData(TMemoryStream& Stream)
{
    std::int32_t High = 0;
    Stream.ReadBuffer(&High, 4);
    for (std::int64_t I = 0; I <= High; ++I) {
        std::uint32_t Amplitude = 0;
        std::uint32_t Wave = 0;
        float Frequency = 0;
        Stream.ReadBuffer(&Amplitude, 4);
        Stream.ReadBuffer(&Wave, 4);
        Stream.ReadBuffer(&Frequency, 4);
        if (I < AMEntries) { // entries beyond the table are read and skipped
            FAMAmplitudes[I] = static_cast<std::int16_t>(Amplitude & 0xFFFF);
            FAMWaveforms[I] = static_cast<TTGWave>(Wave & 0xFF);
            FAMFrequencies[I] = Frequency;
        }
    }
}

void TToneGen::WriteAMArrayData(TMemoryStream& Stream) const
{
    const std::int32_t High = AMEntries - 1;
    Stream.WriteBuffer(&High, 4);
    for (int I = 0; I < AMEntries; ++I) {
        const std::int32_t Amplitude = FAMAmplitudes[I];
        const std::uint32_t Wave = FAMWaveforms[I];
        Stream.WriteBuffer(&Amplitude, 4);
        Stream.WriteBuffer(&Wave, 4);
        Stream.WriteBuffer(&FAMFrequencies[I], 4);
    }
}

// ---------------------------------------------------------------------------------------
// Synthesis

void TToneGen::ReleaseWave()
{
    std::free(FWaveData);
    FWaveData = nullptr;
    FWaveDataSize = 0;
}

bool TToneGen::GenerateWave(bool WithEnvelope)
{
    const TWaveFormat Format(FResolution, FQuality, FStereo, FDuration);
    std::uint8_t Header[HeaderSize];
    WriteWaveHeader(FStereo, FResolution == tg16Bit, FQuality == tgHiQ, Header,
                    static_cast<std::uint32_t>(Format.DataSize));

    // The sound output may be reading the old image.
    Sound().Stop();
    ReleaseWave();

    const std::int64_t BlockSize = HeaderSize + Format.DataSize + MarginSize;
    auto* Block = static_cast<std::uint8_t*>(AllocateImage(std::size_t(BlockSize)));
    if (!Block)
        return false;
    FWaveData = Block;
    FWaveDataSize = static_cast<std::int32_t>(BlockSize);

    // The margin and the mix start as silence; the last frame may reach into the margin.
    std::uint8_t* Data = Block + HeaderSize;
    const std::int64_t Frames = Format.FramesWritten();
    std::memcpy(Block, Header, HeaderSize);
    std::memset(Data + Format.DataSize, Format.Silence, MarginSize);
    std::memset(Data, Format.Silence, std::size_t(Frames * Format.BytesPerSample));

    // The base tone takes what the AM entries leave of 100 percent.
    std::int32_t Total = 0;
    for (auto A : FAMAmplitudes)
        Total += A;
    std::array<TPart, AMEntries + 1> Parts;
    Parts[0] = {100 - Total, FFrequency, FWaveform};
    for (int I = 0; I < AMEntries; ++I) {
        std::int32_t Share = FAMAmplitudes[I];
        if (Total > 100)
            Share = Share * 100 / Total;
        const double Raw = FAMUseMultiplier ? double(FFrequency) * double(FAMFrequencies[I])
                                            : double(FAMFrequencies[I]);
        std::int64_t Frequency = std::isfinite(Raw) ? static_cast<std::int64_t>(std::clamp(Raw, -1e9, 1e9)) : 0;
        if (FAMUseMultiplier)
            Frequency = CheckRange(20, 20000, Frequency);
        else if (Frequency > Format.Rate / 2 || Frequency > INT16_MAX)
            Frequency = 0; // beyond half the sample rate or a 16-bit frequency: adds nothing
        Parts[I + 1] = {Share, Frequency, FAMWaveforms[I]};
    }
    if (Format.BytesPerSample == 2)
        MixInto(reinterpret_cast<std::uint16_t*>(Data), Frames, Parts, Format);
    else
        MixInto(Data, Frames, Parts, Format);

    ++FGenerationCount;
    FEnvelopeChanged = true;
    FToneChanged = false;
    FEnvelopeApplied = false;
    if (WithEnvelope)
        ApplyEnvelope(Data, static_cast<std::int32_t>(Format.DataSize), FStereo);
    return true;
}

// ---------------------------------------------------------------------------------------
// Envelope: attack, hold, decay, sustain and release, each segment taking one frame more
// than its share so that its gain reaches its end value.

void TToneGen::ApplyEnvelope(std::uint8_t* Data, std::int32_t DataSize, bool IsStereo)
{
    const bool Is16 = FResolution == tg16Bit;
    const std::int32_t BytesPerSample = Is16 ? 2 : 1;
    const std::int32_t BytesPerFrame = BytesPerSample * (IsStereo ? 2 : 1);
    const std::int32_t F = DataSize / BytesPerFrame;
    const std::int32_t Written = (DataSize + BytesPerFrame - 1) / BytesPerFrame;

    std::int32_t A = FAttack, H = FHold, D = FDecay, R = FRelease;
    const std::int32_t Sum = A + H + D + R;
    if (Sum > 100) {
        A = static_cast<std::int32_t>(std::int64_t(A) * 100 / Sum);
        H = static_cast<std::int32_t>(std::int64_t(H) * 100 / Sum);
        D = static_cast<std::int32_t>(std::int64_t(D) * 100 / Sum);
        R = 100 - A - H - D;
    }
    const std::int32_t L = 100 - A - H - D - R;
    const double Level = FSustain / 100.0;
    auto LengthOf = [&](std::int32_t Percent) {
        return static_cast<std::int32_t>(std::int64_t(Percent) * DataSize / (BytesPerFrame * 100));
    };

    auto Sample = [&](std::int32_t Frame) -> std::int64_t {
        const std::uint8_t* At = Data + std::int64_t(Frame) * BytesPerFrame;
        if (Is16)
            return std::int16_t(At[0] | (At[1] << 8));
        return std::int64_t(At[0]) - 128;
    };
    auto Store = [&](std::int32_t Frame, std::int64_t V) {
        std::uint8_t* At = Data + std::int64_t(Frame) * BytesPerFrame;
        for (std::int32_t C = 0; C < BytesPerFrame; C += BytesPerSample) {
            if (Is16) {
                At[C] = static_cast<std::uint8_t>(V);
                At[C + 1] = static_cast<std::uint8_t>(V >> 8);
            } else {
                At[C] = static_cast<std::uint8_t>(V + 128);
            }
        }
    };
    // Runs one segment of Len + 1 frames from Pos, never past the frames written.
    std::int32_t Pos = 0;
    auto Segment = [&](std::int32_t Len, auto Gain) {
        for (std::int32_t K = 0; K <= Len && Pos + K < Written; ++K)
            Store(Pos + K, Gain(K, Sample(Pos + K)));
        Pos += Len + 1;
    };

    if (const std::int32_t Len = LengthOf(A); Len != 0) {
        const double Step = 1.0 / Len;
        Segment(Len, [&](std::int64_t K, std::int64_t S) { return std::int64_t(double(K * S) * Step); });
    }
    if (const std::int32_t Len = LengthOf(H); Len != 0)
        Segment(Len, [](std::int64_t, std::int64_t S) { return S; });
    if (const std::int32_t Len = LengthOf(D); Len != 0) {
        const double Step = double(100 - FSustain) / Len / 100.0;
        Segment(Len, [&](std::int64_t K, std::int64_t S) { return S - std::int64_t(double(K * S) * Step); });
    }
    if (L != 0) {
        const std::int32_t Len = R == 0 ? F - Pos : LengthOf(L);
        Segment(Len, [&](std::int64_t, std::int64_t S) { return std::int64_t(double(S) * Level); });
    }
    if (R != 0) {
        if (const std::int32_t Len = F - Pos; Len > 0) {
            const double Step = Level / Len;
            Segment(Len, [&](std::int64_t K, std::int64_t S) {
                return std::int64_t(double((Len - K) * S) * Step);
            });
        }
    }

    FEnvelopeChanged = false;
    FToneChanged = false;
    FEnvelopeApplied = true;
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

void TToneGen::Play()
{
    if (FToneChanged || FEnvelopeApplied)
        GenerateWave(false);
    PlayWave();
    FStopped = !FAsync && !FLoop;
}

void TToneGen::PlayADSR()
{
    if (FToneChanged || FEnvelopeChanged)
        GenerateWave(true);
    PlayWave();
    FStopped = !FAsync && !FLoop;
}

void TToneGen::PlayWave()
{
    Stop();
    ApplyVolume();
    const std::uint32_t Flags = FLoop    ? TSoundService::Async | TSoundService::Memory | TSoundService::Loop
                                : FAsync ? TSoundService::Async | TSoundService::Memory
                                         : TSoundService::Memory;
    if (FWaveData)
        Sound().PlaySound(FWaveData, Flags);
}

void TToneGen::Stop()
{
    Sound().Stop();
    FStopped = true;
}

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
    Sound().SetVolume(std::uint32_t(Left) + std::uint32_t(Right) * 65536u);
}

// A device with one volume for both channels reports it in the low half only.
std::uint32_t TToneGen::ReadDeviceVolume() const
{
    std::uint32_t Word = Sound().Volume();
    if (!Sound().HasSeparateVolumes())
        Word = (Word & 0xFFFF) | (Word << 16);
    return Word;
}
