// Note names: "N" and a note number, or an optional octave part ("O" and a digit, or a
// run of "<" and ">"), a letter A..G and one optional accidental ("+" or "#" sharp, "-"
// flat). An octave runs from A up to G sharp; A in octave 4 is note 48, 440 Hz.

#include "NoteNames.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    // In the component's range when its nearest hertz is, halves upward; compared before
    // any conversion, which the frequency of a far octave would overflow.
    const double Exact = 440.0 * std::pow(2.0, double(N - ReferenceNote) / 12.0);
    const double Nearest = Exact + 0.5;
    return Nearest >= ToneSettings::Frequency.Min && Nearest < ToneSettings::Frequency.Max + 1.0 ? Exact : 0.0;
}

std::int32_t NoteToFrequency(std::string_view Note, std::int32_t& Octave)
{
    return static_cast<std::int32_t>(NoteToExactFrequency(Note, Octave) + 0.5);
}
