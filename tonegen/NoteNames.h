#pragma once
// Note names instead of frequencies.

#include <cstdint>
#include <string_view>

// The highest note number a name "N…" takes, whether its note is in range or not.
inline constexpr int MaxNoteNumber = 121;

// Reads a note name ("A", "c#", "O3C#", ">>A", "D-", "N60") against the current Octave.
// Returns the frequency in Hz, within ToneSettings::Frequency's range, or 0 for an invalid
// name or one out of that range. A valid name overwrites Octave with the octave it ends in.
// Any Octave may come in.
std::int32_t NoteToFrequency(std::string_view Note, std::int32_t& Octave);
// The same note's equal-tempered frequency itself (A in octave 4 is 440 Hz), unrounded;
// 0 where NoteToFrequency gives 0.
double NoteToExactFrequency(std::string_view Note, std::int32_t& Octave);

// The names other tools use, besides those above: scientific pitch notation, octaves
// beginning at C ("A4" 440 Hz, "C#4", "Db4", "Bb3", "C-1" to "G9"), and MIDI note
// numbers ("midi:60", 261.626 Hz). No such name is one of the names above, which end in a
// letter or an accidental, or are "N" and a number. The equal-tempered frequency, or 0
// for a text that is neither or a note outside ToneSettings::Frequency's range.
double OtherNotationFrequency(std::string_view Note);
