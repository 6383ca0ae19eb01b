// How a TToneGen is stored with its window: the published property table and the
// "AMArrayData" block that carries the whole AM table.

#include "TToneGen.h"

#include <bit>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "TFiler.h"
#include "TMemoryStream.h"
#include "TToneSetting.h"

namespace {

// A published property reached through a getter and a setter of TToneGen.
TToneGen& Gen(TComponent& C) { return static_cast<TToneGen&>(C); }
// The downcast is unchecked, so the getters and setters below may be handed nothing but a
// TToneGen.
const TToneGen& Gen(const TComponent& C) { return static_cast<const TToneGen&>(C); }

template <typename V>
TPropertyInfo Property(std::string Name, TPropertyKind Kind, V (TToneGen::*Get)() const, void (TToneGen::*Set)(V))
{
    // Only the member pointers are captured, no instance, so one description serves every
    // component it is handed.
    TPropertyInfo P;
    P.Name = std::move(Name);
    P.Kind = Kind;
    P.Get = [Get](const TComponent& C) -> TPropertyValue {
        if constexpr (std::is_floating_point_v<V>)
            return double((Gen(C).*Get)());
        else
            return std::int64_t((Gen(C).*Get)());
    };
    // The cast to V narrows without a check: 70000 would reach an int16 setter as 4464. A value
    // has to fit V before it comes here, and it must arrive as a double for a floating V and as an
    // int64 for the rest, or std::get throws.
    P.Set = [Set](TComponent& C, const TPropertyValue& Value) {
        if constexpr (std::is_floating_point_v<V>)
            (Gen(C).*Set)(static_cast<V>(std::get<double>(Value)));
        else if constexpr (std::is_same_v<V, bool>)
            (Gen(C).*Set)(std::get<std::int64_t>(Value) != 0);
        else
            (Gen(C).*Set)(static_cast<V>(std::get<std::int64_t>(Value)));
    };
    return P;
}

// A numeric setting, named and with its stored default as its row says.
TPropertyInfo Int16Property(const TToneSetting& Setting, std::int16_t (TToneGen::*Get)() const,
                            void (TToneGen::*Set)(std::int16_t))
{
    TPropertyInfo P = Property(std::string(Setting.Name), TPropertyKind::pkInteger, Get, Set);
    // These are the limits of the 16-bit type, not the row's Min and Max; limiting to the row is
    // left to the setter.
    P.MinValue = -32768;
    P.MaxValue = 32767;
    // An AlwaysStored row, such as AMAmplitude, yields no value here and leaves P.Default unset.
    if (const auto Default = Setting.StoredDefault())
        P.Default = std::int64_t(*Default);
    return P;
}

TPropertyInfo BoolProperty(std::string Name, bool (TToneGen::*Get)() const, void (TToneGen::*Set)(bool), bool Default)
{
    TPropertyInfo P = Property(std::move(Name), TPropertyKind::pkBoolean, Get, Set);
    P.Default = std::int64_t(Default);
    return P;
}

template <typename E>
TPropertyInfo EnumProperty(std::string Name, E (TToneGen::*Get)() const, void (TToneGen::*Set)(E),
                           std::vector<std::string> Names, std::optional<E> Default)
{
    TPropertyInfo P = Property(std::move(Name), TPropertyKind::pkEnumeration, Get, Set);
    // The names carry no ordinals of their own, so their position alone ties them to the
    // enumerators. A new enumerator needs its name at the matching place.
    P.EnumNames = std::move(Names);
    if (Default)
        P.Default = std::int64_t(*Default);
    return P;
}

TPropertyInfo SingleProperty(std::string Name, float (TToneGen::*Get)() const, void (TToneGen::*Set)(float))
{
    TPropertyInfo P = Property(std::move(Name), TPropertyKind::pkFloat, Get, Set);
    // The value travels as a double, which holds each float exactly; ftSingle records the narrower
    // type. No default is set, so there is none to compare AMFrequency with.
    P.FloatType = TFloatType::ftSingle;
    return P;
}

// Waveform and AMWaveform share this list, so a shape is spelled alike in both.
const std::vector<std::string> WaveNames = {"tgSine", "tgSquare", "tgTriangle", "tgSawtooth", "tgNoise"};

} // namespace

const TPropertyTable& TToneGen::PublishedProperties() const
{
    using T = TToneGen;
    // Built on the first call and shared by all instances from then on. AMLevel stands ahead of
    // AMAmplitude, so that whoever follows the table's order selects the entry before setting its
    // share. ExactFrequency has no row: of a base tone of 440.5 Hz only the whole Frequency is
    // stored.
    static const TPropertyTable Table = {
        Int16Property(ToneSettings::Frequency, &T::Frequency, &T::SetFrequency),
        Int16Property(ToneSettings::Duration, &T::Duration, &T::SetDuration),
        EnumProperty<TTGWave>("Waveform", &T::Waveform, &T::SetWaveform, WaveNames, tgSine),
        Int16Property(ToneSettings::Attack, &T::Attack, &T::SetAttack),
        Int16Property(ToneSettings::Hold, &T::Hold, &T::SetHold),
        Int16Property(ToneSettings::Decay, &T::Decay, &T::SetDecay),
        Int16Property(ToneSettings::Sustain, &T::Sustain, &T::SetSustain),
        Int16Property(ToneSettings::Release, &T::Release, &T::SetRelease),
        BoolProperty("Async", &T::Async, &T::SetAsync, true),
        BoolProperty("Loop", &T::Loop, &T::SetLoop, false),
        EnumProperty<TTGResolution>("Resolution", &T::Resolution, &T::SetResolution, {"tg16Bit", "tg8Bit"}, tg16Bit),
        EnumProperty<TTGQuality>("Quality", &T::Quality, &T::SetQuality, {"tgHiQ", "tgLoQ"}, tgHiQ),
        Int16Property(ToneSettings::LeftVolume, &T::LeftVolume, &T::SetLeftVolume),
        Int16Property(ToneSettings::RightVolume, &T::RightVolume, &T::SetRightVolume),
        BoolProperty("Stereo", &T::Stereo, &T::SetStereo, false),
        EnumProperty<TTGAMLevel>("AMLevel", &T::AMLevel, &T::SetAMLevel,
                                 {"tgAMLevel1", "tgAMLevel2", "tgAMLevel3", "tgAMLevel4", "tgAMLevel5", "tgAMLevel6",
                                  "tgAMLevel7", "tgAMLevel8"},
                                 tgAMLevel1),
        Int16Property(ToneSettings::AMAmplitude, &T::AMAmplitude, &T::SetAMAmplitude),
        EnumProperty<TTGWave>("AMWaveform", &T::AMWaveform, &T::SetAMWaveform, WaveNames, std::nullopt),
        SingleProperty("AMFrequency", &T::AMFrequency, &T::SetAMFrequency),
        BoolProperty("AMUseMultiplier", &T::AMUseMultiplier, &T::SetAMUseMultiplier, true),
        BoolProperty("Precise", &T::Precise, &T::SetPrecise, false),
    };
    return Table;
}

void TToneGen::DefineProperties(TFiler& Filer)
{
    TComponent::DefineProperties(Filer);
    // Both lambdas hold this, so the filer must not call them after the instance is gone. The
    // closing true is a constant: the block is offered whatever the table holds, even when it is
    // all defaults.
    Filer.DefineBinaryProperty(
        "AMArrayData", [this](TMemoryStream& S) { ReadAMArrayData(S); },
        [this](TMemoryStream& S) { WriteAMArrayData(S); }, true);
}

// The "AMArrayData" block: a signed high index, then per entry the amplitude
// (sign-extended), the waveform (zero-extended) and the four bytes of the frequency.

void TToneGen::ReadAMArrayData(TMemoryStream& Stream)
{
    // Each field is stored as soon as it is read, so a block cut short keeps what came
    // before the cut.
    auto Word = [&Stream] {
        std::uint32_t Value = 0;
        // The four bytes are copied as they lie, so a field has the byte order of the machine.
        Stream.ReadBuffer(&Value, 4);
        return Value;
    };
    const auto High = static_cast<std::int32_t>(Word());
    // A high index of -1 means an empty block and leaves the table as it was. The counter is 64
    // bits wide because with High at 2147483647 a 32-bit one would overflow before the loop could
    // end.
    for (std::int64_t I = 0; I <= High; ++I) {
        if (I >= AMEntries) { // entries beyond the table are read and skipped
            // Reading the three fields leaves the stream behind the block. With a high index of 9,
            // entries 8 and 9 are passed over, 24 bytes in all.
            for (int Field = 0; Field < 3; ++Field)
                Word();
            continue;
        }
        const auto Entry = static_cast<std::size_t>(I);
        // The low half alone carries the amplitude, and its top bit is the sign: 0xFFFFFFFE gives
        // -2.
        FAMAmplitudes[Entry] = static_cast<std::int16_t>(Word() & 0xFFFF);
        FAMWaveforms[Entry] = static_cast<TTGWave>(Word() & 0xFF);
        FAMFrequencies[Entry] = std::bit_cast<float>(Word());
        // Zero marks that no exact value is held. Without this an exact frequency from an earlier
        // note would outlive the entry it belonged to and override the value just read.
        FAMExactFrequencies[Entry] = 0;
    }
}

void TToneGen::WriteAMArrayData(TMemoryStream& Stream) const
{
    // The block opens with the last index, 7, not the count of 8. With three 4-byte fields an
    // entry it comes to 4 + 8 * 12 = 100 bytes.
    const std::int32_t High = AMEntries - 1;
    Stream.WriteBuffer(&High, 4);
    for (std::size_t I = 0; I < FAMAmplitudes.size(); ++I) {
        // The copies widen each value to the full four bytes written; writing straight from the
        // 16-bit array would take in the neighbouring entry.
        const std::int32_t Amplitude = FAMAmplitudes[I];
        const std::uint32_t Wave = FAMWaveforms[I];
        Stream.WriteBuffer(&Amplitude, 4);
        Stream.WriteBuffer(&Wave, 4);
        // The float's own bits are written, so reading gives back the same value. The exact
        // frequencies are not part of the block.
        Stream.WriteBuffer(&FAMFrequencies[I], 4);
    }
}
