#pragma once
// TToneSetting: the facts of one numeric setting of TToneGen, its name as published, the
// range a write is limited to, its value after creation, its unit and what it is. The rows,
// one a setting, are ToneSettings::Frequency and its neighbours below: the component, its
// stored form, the command line and the front panel each take a limit or default from
// there, so that changing one row changes it everywhere.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct TToneSetting {
    std::string_view Name; // as published and stored
    std::int16_t Min, Max; // a write outside them takes the nearer one
    std::int16_t Default;  // after creation
    std::string_view Unit;
    std::string_view Text; // what it is, in a few words
    // Without a stored default a setting is written into every stored form; the others are
    // left out while they hold their default.
    bool AlwaysStored = false;

    constexpr std::optional<std::int16_t> StoredDefault() const
    {
        return AlwaysStored ? std::nullopt : std::optional<std::int16_t>(Default);
    }
};

namespace ToneSettings {

inline constexpr TToneSetting Frequency{"Frequency", 20, 20000, 440, "Hz", "the base tone's frequency"};
inline constexpr TToneSetting Duration{"Duration", 10, 32767, 100, "ms", "the image's length"};
inline constexpr TToneSetting Attack{"Attack", 0, 100, 10, "%", "the envelope's rise, of the sound's length"};
inline constexpr TToneSetting Hold{"Hold", 0, 100, 5, "%", "the envelope's peak, of the sound's length"};
inline constexpr TToneSetting Decay{"Decay", 0, 100, 20, "%", "the envelope's fall, of the sound's length"};
inline constexpr TToneSetting Sustain{"Sustain", 0, 100, 50, "%", "the envelope's held level, of full level"};
inline constexpr TToneSetting Release{"Release", 0, 100, 30, "%", "the envelope's end, of the sound's length"};
inline constexpr TToneSetting LeftVolume{"LeftVolume", 0, 100, 100, "%", "the left channel's output volume"};
inline constexpr TToneSetting RightVolume{"RightVolume", 0, 100, 100, "%", "the right channel's output volume"};
// A stored form always holds the selected AM entry's share, whatever it is.
inline constexpr TToneSetting AMAmplitude{"AMAmplitude", 0, 100, 0, "%", "the selected AM entry's share", true};

// In the order TToneGen publishes them.
inline constexpr std::array<const TToneSetting*, 10> All = {
    &Frequency, &Duration, &Attack, &Hold, &Decay, &Sustain, &Release, &LeftVolume, &RightVolume, &AMAmplitude};

static_assert(
    [] {
        for (const TToneSetting* S : All)
            if (S->Default < S->Min || S->Default > S->Max)
                return false;
        return true;
    }(),
    "every setting's default lies within its range");

} // namespace ToneSettings
