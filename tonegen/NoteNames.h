#pragma once
// Note names instead of frequencies.

#include <cstdint>
#include <string_view>

// Reads a note name ("A", "c#", "O3C#", ">>A", "D-", "N60") against the current Octave.
// Returns the frequency in Hz (20..20000), or 0 for an invalid name or one out of range.
// A valid name overwrites Octave with the octave it ends in. Any Octave may come in.
std::int32_t NoteToFrequency(std::string_view Note, std::int32_t& Octave);
// The same note's equal-tempered frequency itself (A in octave 4 is 440 Hz), unrounded;
// 0 where NoteToFrequency gives 0.
double NoteToExactFrequency(std::string_view Note, std::int32_t& Octave);
