// Note names: "N" and a note number, or an optional octave part ("O" and a digit, or a
// run of "<" and ">"), a letter A..G and one optional accidental ("+" or "#" sharp, "-"
// flat). An octave runs from A up to G sharp; A in octave 4 is note 48, 440 Hz.

#include "NoteNames.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Conversions.h"
#include "TToneSetting.h"

namespace {

constexpr int ReferenceNote = 48; // A in octave 4

// Semitone above the A that opens the octave, for the letters A..G.
constexpr int Semitones[7] = {0, 2, 3, 5, 7, 8, 10};

// The note number after "N". Hexadecimal text names 32 bits, so "-$FFFFFFFF" converts to
// 1: a minus sign before anything but zero makes the number negative, whatever it converts to.
std::optional<std::int32_t> NoteNumber(std::string_view Text)
{
    const auto Number = Rtl::TryStrToInt(Text);
    const std::size_t Sign = Text.find_first_not_of(' ');
    if (!Number || *Number < 0 || *Number > MaxNoteNumber)
        return std::nullopt;
    if (Sign != std::string_view::npos && Text[Sign] == '-' && *Number != 0)
        return std::nullopt;
    return Number;
}

// An equal-tempered frequency when it is in the component's range by its nearest hertz,
// halves upward; else 0. Compared before any conversion, which the frequency of a far
// octave would overflow.
double WithinRange(double Exact)
{
    const double Nearest = Exact + 0.5;
    return Nearest >= ToneSettings::Frequency.Min && Nearest < ToneSettings::Frequency.Max + 1.0 ? Exact : 0.0;
}

} // namespace

double NoteToExactFrequency(std::string_view Note, std::int32_t& Octave)
{
    const std::string S = Rtl::UpperCase(Rtl::Trim(Note));
    std::int32_t WorkOctave = Octave;
    std::int64_t N = 0; // any octave may come in

    if (!S.empty() && S[0] == 'N') {
        const auto Number = NoteNumber(std::string_view(S).substr(1));
        if (!Number)
            return 0;
        N = *Number;
    } else {
        std::size_t P = 0;
        if (!S.empty() && S[0] == 'O') {
            if (S.size() < 2 || S[1] < '0' || S[1] > '9')
                return 0;
            WorkOctave = S[1] - '0';
            P = 2;
        } else {
            // Stops at 0 and 9, without overflow for an octave from outside them.
            for (; P < S.size() && (S[P] == '<' || S[P] == '>'); ++P)
                WorkOctave = S[P] == '<' ? std::max(WorkOctave, 1) - 1 : std::min(WorkOctave, 8) + 1;
        }
        if (P >= S.size() || S[P] < 'A' || S[P] > 'G')
            return 0;
        const char Letter = S[P++];
        int Semitone = Semitones[Letter - 'A'];

        if (P < S.size() && (S[P] == '+' || S[P] == '#')) {
            if (Letter == 'B' || Letter == 'E')
                return 0;
            ++Semitone;
            ++P;
        } else if (P < S.size() && S[P] == '-') {
            if (Letter == 'C' || Letter == 'F')
                return 0;
            if (Letter == 'A') {
                Semitone = 11;
                if (WorkOctave <= 0)
                    return 0;
                --WorkOctave;
            } else {
                --Semitone;
            }
            ++P;
        }
        if (P != S.size())
            return 0;
        N = Semitone + 12 * std::int64_t(WorkOctave);
    }

    Octave = WorkOctave;
    return WithinRange(440.0 * std::pow(2.0, double(N - ReferenceNote) / 12.0));
}

std::int32_t NoteToFrequency(std::string_view Note, std::int32_t& Octave)
{
    return static_cast<std::int32_t>(NoteToExactFrequency(Note, Octave) + 0.5);
}

double OtherNotationFrequency(std::string_view Note)
{
    const std::string S = Rtl::Trim(Note);
    int Midi = -1;
    const std::string Prefix = "MIDI:";
    if (Rtl::UpperCase(S.substr(0, Prefix.size())) == Prefix) {
        const std::string Number = S.substr(Prefix.size());
        if (Number.empty() || Number.size() > 3 ||
            !std::all_of(Number.begin(), Number.end(), [](char C) { return C >= '0' && C <= '9'; }))
            return 0;
        Midi = std::stoi(Number);
        if (Midi > 127)
            return 0;
    } else {
        // A letter, a sharp or flat, and the octave: -1 or a digit.
        constexpr int FromC[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
        if (S.size() < 2)
            return 0;
        const char Letter = char(S[0] & ~0x20); // upper case
        if (Letter < 'A' || Letter > 'G')
            return 0;
        std::size_t P = 1;
        int Semitone = FromC[Letter - 'A'];
        if (S[P] == '#' || S[P] == 'b') {
            Semitone += S[P] == '#' ? 1 : -1;
            ++P;
        }
        const std::string_view Octave = std::string_view(S).substr(P);
        int Number = 0;
        if (Octave == "-1")
            Number = -1;
        else if (Octave.size() == 1 && Octave[0] >= '0' && Octave[0] <= '9')
            Number = Octave[0] - '0';
        else
            return 0;
        Midi = 12 * (Number + 1) + Semitone;
        if (Midi < 0 || Midi > 127)
            return 0;
    }
    return WithinRange(440.0 * std::pow(2.0, double(Midi - 69) / 12.0)); // A4, MIDI 69, is 440 Hz
}
