/*
 * Turns tonegen's command line into a sound that is exported, played or described, and builds the
 * help text and the bash completion from the same table of options. Parse comes first: each
 * option's Apply stores its value in a member or appends an action on a TToneGen that does not
 * exist yet. CheckCombinations then refuses sets that contradict each other, and Execute creates
 * the generator and replays the actions in the order given. From there Measuring() picks one of
 * two ways: the component's image held in memory, or ExecuteMeasurement, which writes a
 * TMeasurementSignal as it is made. Bad input is thrown as EUsage, which Run and Execute catch and
 * turn into the usage exit status.
 */
#include "TToneGenCommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include <getopt.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "NoteNames.h"
#include "ProcessOutput.h"
#include "TDeviceOutput.h"
#include "TLiveSource.h"
#include "TSilentOutput.h"
#include "TSoundOutput.h"
#include "TToneGen.h"
#include "TToneSetting.h"
#include "Version.h"

namespace {

// A bad command line: the message names the option and what it accepts.
struct EUsage {
    // Fail puts "tonegen: " before it and the line end after it, and the catch adds the pointer to
    // --help, so the text holds neither.
    std::string Message;
};

// Read both ways: Wave and -w look up a name, WaveName searches for a value. The lists of names in
// their messages and the words -w offers the completion are written out by hand, so a new wave has
// to be added there as well.
const std::map<std::string, TTGWave> WaveNames = {
    {"sine", tgSine}, {"square", tgSquare}, {"triangle", tgTriangle}, {"sawtooth", tgSawtooth}, {"noise", tgNoise}};

// The pointer returned stays valid because it points into the key of a constant map that lives as
// long as the program. A value that is not in the map comes back as "noise".
const char* WaveName(TTGWave Wave)
{
    // The binding has to be a reference. By value it would copy the pair, and the c_str() returned
    // would point into a string destroyed on return.
    for (const auto& [Name, Value] : WaveNames)
        if (Value == Wave)
            return Name.c_str();
    return "noise";
}

// Empty parts are kept, so that callers can count them and refuse them: "1::3" gives "1", "" and
// "3". An empty text gives no parts at all rather than one empty part.
std::vector<std::string> Split(const std::string& Text, char Separator)
{
    std::vector<std::string> Parts;
    std::istringstream In(Text);
    for (std::string Part; std::getline(In, Part, Separator);)
        Parts.push_back(Part);
    // getline reports nothing after a final separator, so "1:2:" would pass as two parts. The
    // empty third one is added here, and a stray separator is then refused by the count or by the
    // number that cannot be read.
    if (!Text.empty() && Text.back() == Separator)
        Parts.emplace_back();
    return Parts;
}

// A number as the messages and the help write it: 20000, 0.5.
std::string Number(double Value)
{
    // Fifteen significant digits hide the binary rounding of decimal fractions: 0.1 prints as 0.1,
    // where seventeen digits would give 0.10000000000000001. %g also drops trailing zeros, so
    // 20000.0 prints as 20000. The longest result, with sign, point and a three-digit exponent,
    // fits in the 32 characters.
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.15g", Value);
    return Text;
}

// A range as the messages and the help write it: 20..20000.
std::string Range(double Lo, double Hi) { return Number(Lo) + ".." + Number(Hi); }
std::string Range(const TToneSetting& Setting) { return Range(Setting.Min, Setting.Max); }
std::string SweepRange() { return Range(TMeasurementSignal::MinSweepHz, TMeasurementSignal::MaxSweepHz); }

// A number that is the whole text; none for an empty text, one with more after the number,
// or one beyond the type's range.
template <typename T>
std::optional<T> WholeNumber(std::string_view Text)
{
    // from_chars ignores the locale and takes neither leading blanks nor a plus sign, so " 5" and
    // "+5" are refused. For floating types it does read "inf" and "nan", which is why callers test
    // for a finite value or compare in a form that NaN fails.
    T Value{};
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // Reaching the end of the text is what refuses "12abc", where from_chars itself succeeds with
    // 12. A number too large for T, such as 99999999999 for an int, arrives here as an error code.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
        return std::nullopt;
    return Value;
}

// Returns the error instead of throwing it. The throw then stands in the caller, where the
// compiler can see that this branch of a function with a result ends.
EUsage NotAccepted(const std::string& Option, const std::string& Text, const std::string& Accepts)
{
    return EUsage{Option + ": '" + Text + "' is not accepted; expects " + Accepts};
}

// Both bounds are accepted values. Accepts is passed in because the message may have to describe
// the whole option and not this one number: a bad third part of --envelope is answered with the
// format of all five.
int Integer(const std::string& Option, const std::string& Text, int Lo, int Hi, const std::string& Accepts)
{
    const std::optional<int> Value = WholeNumber<int>(Text);
    if (!Value || *Value < Lo || *Value > Hi)
        throw NotAccepted(Option, Text, Accepts);
    return *Value;
}

int Integer(const std::string& Option, const std::string& Text, int Lo, int Hi)
{
    return Integer(Option, Text, Lo, Hi, Range(Lo, Hi));
}

// Written as !(value >= 0) so that NaN is refused too, since every comparison with NaN is false.
// Infinity passes that test and needs isfinite. Zero is accepted.
float Real(const std::string& Option, const std::string& Text, const std::string& Accepts)
{
    const std::optional<float> Value = WholeNumber<float>(Text);
    if (!Value || !(*Value >= 0) || !std::isfinite(*Value))
        throw NotAccepted(Option, Text, Accepts);
    return *Value;
}

// A number with an optional unit suffix, the whole text read; nullopt when it is not one.
std::optional<double> Measure(const std::string& Text, const std::string& Unit)
{
    // The text must be longer than the unit, so "ms" alone is no number. An empty unit matches any
    // text that is not empty, which is how Milliseconds reads a bare number. Units that end alike
    // do not collide: "250ms" also ends in "s", but the "250m" left over is not a number.
    if (Text.size() <= Unit.size() || Text.compare(Text.size() - Unit.size(), Unit.size(), Unit) != 0)
        return std::nullopt;
    const std::optional<double> Value =
        WholeNumber<double>(std::string_view(Text).substr(0, Text.size() - Unit.size()));
    if (!Value || !std::isfinite(*Value))
        return std::nullopt;
    return Value;
}

// A sample rate in hertz, or in kilohertz with a k as sox takes it: 48000, 48k, 44.1k.
int Rate(const std::string& Option, const std::string& Text)
{
    // The k form is tried first, as a plain read would fail on the suffix. "44.1k" becomes 44.1
    // and then 44100; "48000" has no k and is read as it stands.
    std::optional<double> Hz = Measure(Text, "k");
    if (Hz)
        *Hz *= 1000;
    else
        Hz = WholeNumber<double>(Text);
    // Scaling a decimal fraction by 1000 can miss the whole number by a rounding error, so the
    // nearest whole is taken when it lies within 1e-6. A real fraction such as 44100.5 is half a
    // hertz off and refused. The 0 for unread text is a mere placeholder, since !Hz is tested
    // first.
    const double Whole = Hz ? std::round(*Hz) : 0;
    if (!Hz || std::abs(*Hz - Whole) > 1e-6 || Whole < TSignalFormat::MinRate || Whole > TSignalFormat::MaxRate)
        throw NotAccepted(Option, Text, Range(TSignalFormat::MinRate, TSignalFormat::MaxRate) + " (or 8k..192k)");
    return int(Whole);
}

// A duration in whole milliseconds: 250, 250ms, 2s, 1.5s, 10min or 1h; from the component's
// shortest image up to 24 h.
std::int64_t Milliseconds(const std::string& Option, const std::string& Text)
{
    // Readings are tried in turn and the first that fits stands: with "ms", as a bare number of
    // milliseconds, then with the longer units. "1.5s" fails the first two and becomes 1.5 * 1000
    // = 1500.
    std::optional<double> Ms = Measure(Text, "ms");
    if (!Ms)
        Ms = Measure(Text, "");
    // The factors are milliseconds per unit. The loop runs through all three even after a hit, and
    // the !Ms test keeps a value that is already there.
    const std::pair<const char*, double> Units[] = {{"s", 1e3}, {"min", 6e4}, {"h", 3.6e6}};
    for (const auto& [Unit, Factor] : Units)
        if (const std::optional<double> Value = Measure(Text, Unit); !Ms && Value)
            Ms = *Value * Factor;
    // Seconds times 1000 may miss the whole number by a rounding error.
    const double Whole = Ms ? std::round(*Ms) : 0;
    // The limits are compared in milliseconds, so the signal's longest duration in seconds is
    // multiplied by 1000. "1.0005s" gives 1000.5, which is half a millisecond from a whole number
    // and therefore refused.
    if (!Ms || std::abs(*Ms - Whole) > 1e-6 || Whole < ToneSettings::Duration.Min ||
        Whole > TMeasurementSignal::MaxSeconds * 1000)
        throw NotAccepted(Option, Text,
                          Number(ToneSettings::Duration.Min) + " ms to 24 h (250, 250ms, 2s, 1.5s, 10min, 1h)");
    return std::int64_t(Whole);
}

// The left and right volumes are given alike.
static_assert(ToneSettings::LeftVolume.Min == ToneSettings::RightVolume.Min &&
              ToneSettings::LeftVolume.Max == ToneSettings::RightVolume.Max &&
              ToneSettings::LeftVolume.Default == ToneSettings::RightVolume.Default);
std::string VolumesAccepted() { return "L or L,R, each " + Range(ToneSettings::LeftVolume) + " or -NdB"; }

// An output volume in percent: the component's range, or decibels of full scale up to 0
// (-6dB is 50).
int Volume(const std::string& Option, const std::string& Text)
{
    // Decibels are amplitude decibels against 100 percent: -6dB gives 100 * 10^(-0.3) = 50.1,
    // rounded to 50, and 0dB gives 100. Very low levels round to 0: -60dB is 0.1 percent. A
    // positive value would exceed 100 percent and is refused.
    const std::string Accepts = VolumesAccepted();
    if (const std::optional<double> Decibels = Measure(Text, "dB")) {
        if (*Decibels > 0)
            throw NotAccepted(Option, Text, Accepts + " up to 0dB");
        return int(std::lround(100 * std::pow(10.0, *Decibels / 20)));
    }
    // Reached by text without the dB suffix, which must then be a whole number of percent: "50.5"
    // is refused, although "-6.5dB" is accepted above.
    return Integer(Option, Text, ToneSettings::LeftVolume.Min, ToneSettings::LeftVolume.Max, Accepts);
}

// The match is exact, capitals included. The noise colours are not in this map, so an AM entry
// cannot be given one; -w looks them up itself.
TTGWave Wave(const std::string& Option, const std::string& Text)
{
    const auto It = WaveNames.find(Text);
    if (It == WaveNames.end())
        throw NotAccepted(Option, Text, "sine, square, triangle, sawtooth or noise");
    return It->second;
}

// -w searches this map before WaveNames, so a name that stood in both would be taken as a colour.
const std::map<std::string, TNoiseColour> ColourNames = {
    {"white", TNoiseColour::White}, {"pink", TNoiseColour::Pink}, {"brown", TNoiseColour::Brown}};

const char* ColourName(TNoiseColour Colour)
{
    for (const auto& [Name, Value] : ColourNames)
        if (Value == Colour)
            return Name.c_str();
    // Stands for a value that is not in the map. Signals relies on getting some name back even
    // when no colour was given.
    return "white";
}

// A choice among named values, for the options that take one word.
template <typename T>
T Named(const std::string& Option, const std::string& Text, const std::vector<std::pair<const char*, T>>& Choices)
{
    // Grows while the choices are compared, and is complete just when none of them matched, which
    // is when it is needed: for BitsNames the message reads 16|24|32f|8. Matching is exact.
    std::string Accepts;
    for (const auto& [Name, Value] : Choices) {
        if (Text == Name)
            return Value;
        if (!Accepts.empty())
            Accepts += '|';
        Accepts += Name;
    }
    throw NotAccepted(Option, Text, Accepts);
}

// The order here is the order in which the error message lists the widths.
const std::vector<std::pair<const char*, TToneGenCommand::TBits>> BitsNames = {
    {"16", TToneGenCommand::TBits::Sixteen},
    {"24", TToneGenCommand::TBits::TwentyFour},
    {"32f", TToneGenCommand::TBits::Float},
    {"8", TToneGenCommand::TBits::Eight}};

const char* BitsName(TToneGenCommand::TBits Bits)
{
    for (const auto& [Name, Value] : BitsNames)
        if (Value == Bits)
            return Name;
    return "16";
}

// The names serve twice: as the words -t takes and, with a dot in front, as the file extensions
// TypeOfName recognises.
const std::vector<std::pair<const char*, TFileType>> FileTypes = {
    {"wav", TFileType::Wav}, {"flac", TFileType::Flac}, {"aiff", TFileType::Aiff}, {"w64", TFileType::W64}};

const char* FileTypeName(TFileType Type)
{
    for (const auto& [Name, Value] : FileTypes)
        if (Value == Type)
            return Name;
    return "wav";
}

// The type a file's name asks for by its extension; WAV for any other.
TFileType TypeOfName(const std::string& Name)
{
    // Just the last extension counts, in any case of letters: "a.b.FLAC" is FLAC. A name such as
    // ".flac" is a hidden file without an extension to std::filesystem, and so becomes WAV.
    std::string Extension = std::filesystem::path(Name).extension().string();
    // tolower is defined for unsigned char values and EOF, and a plain char may be negative for
    // bytes above 127. Hence the parameter's type.
    std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    // These spellings are not names that -t takes, so the table search below would not find them.
    if (Extension == ".aif" || Extension == ".aifc")
        return TFileType::Aiff;
    for (const auto& [Type, Value] : FileTypes)
        if (Extension == std::string(".") + Type)
            return Value;
    return TFileType::Wav;
}

// Two tones for intermodulation: a standard pair by name, or F1:F2:RATIO.
TIntermod Intermod(const std::string& Option, const std::string& Text)
{
    // The three names are tried before the text is split. Anything else must be three numbers.
    if (Text == "smpte")
        return TIntermod::Smpte();
    if (Text == "din")
        return TIntermod::Din();
    if (Text == "ccif")
        return TIntermod::Ccif();
    const std::vector<std::string> Parts = Split(Text, ':');
    // They stay empty when the number of parts is wrong, so that the single test below refuses a
    // bad count and an unreadable number alike. The form !(x > 0) also refuses NaN, which
    // from_chars can read.
    std::optional<double> Low, High, Ratio;
    if (Parts.size() == 3) {
        Low = WholeNumber<double>(Parts[0]);
        High = WholeNumber<double>(Parts[1]);
        Ratio = WholeNumber<double>(Parts[2]);
    }
    if (!Low || !High || !Ratio || !(*Low > 0) || !(*High > 0) || !(*Ratio > 0))
        throw NotAccepted(Option, Text, "smpte, din, ccif or F1:F2:RATIO, each above 0");
    return {*Low, *High, *Ratio};
}

// A sweep's ends: F1:F2, each from TMeasurementSignal::MinSweepHz to MaxSweepHz.
std::pair<double, double> SweepEnds(const std::string& Option, const std::string& Text)
{
    // The two ends are checked separately and never against each other, since a sweep may run down
    // as well as up: 20000:20 is as good as 20:20000.
    const std::vector<std::string> Ends = Split(Text, ':');
    double Hz[2] = {};
    bool Ok = Ends.size() == 2;
    // Stops at the first bad end. The value_or(0) merely fills the array in that case, because a
    // false Ok throws before Hz is used.
    for (std::size_t I = 0; Ok && I < 2; ++I) {
        const std::optional<double> End = WholeNumber<double>(Ends[I]);
        Ok = End && *End >= TMeasurementSignal::MinSweepHz && *End <= TMeasurementSignal::MaxSweepHz;
        Hz[I] = End.value_or(0);
    }
    if (!Ok) {
        // A freshly made signal supplies the example in the message, so the ends it shows are the
        // signal's real defaults.
        const TMeasurementSignal Default;
        throw NotAccepted(Option, Text,
                          "F1:F2, each " + SweepRange() + " Hz (" + Number(Default.From) + ':' + Number(Default.To) +
                              ")");
    }
    return {Hz[0], Hz[1]};
}

// A frequency in hertz within the component's range, fractions allowed.
double Hertz(const std::string& Option, const std::string& Text)
{
    const std::optional<double> Value = WholeNumber<double>(Text);
    const TToneSetting& Frequency = ToneSettings::Frequency;
    // Both limits are accepted. Negating the whole range test makes NaN fail, where testing for
    // "below or above" would let it through.
    if (!Value || !(*Value >= Frequency.Min && *Value <= Frequency.Max))
        throw NotAccepted(Option, Text, Range(Frequency) + " (fractions too: 1000.5)");
    return *Value;
}

// The note numbers whose notes are in the component's range: N0..N114.
std::string NoteNumbersAccepted()
{
    // The range is found by asking NoteToFrequency about each note number, 0 being its answer for
    // one it does not accept, so the messages follow the component's frequency range by
    // themselves. Naming just the lowest and highest hit assumes that the accepted numbers have no
    // holes between them.
    int Lo = -1, Hi = -1;
    for (int N = 0; N <= MaxNoteNumber; ++N) {
        // Made anew for each number, so that an octave set by one question cannot carry over into
        // the next.
        std::int32_t Octave = 0;
        if (NoteToFrequency(std::string("N").append(std::to_string(N)), Octave) != 0) {
            Lo = Lo < 0 ? N : Lo;
            Hi = N;
        }
    }
    return std::string("N").append(std::to_string(Lo)).append("..N").append(std::to_string(Hi));
}

// What a note name must be, for the messages: one of the notations, within the
// component's frequencies; Others for the names of other tools too.
std::string NotesAccepted(bool Others)
{
    return "a note name within " + Range(ToneSettings::Frequency) + " Hz; expects A..G with # or -, after O0..O9 or " +
           "< and > (O4A is 440 Hz), or " + NoteNumbersAccepted() + " (semitones above 27.5 Hz)" +
           (Others ? "; or scientific pitch C-1..G9 (A4 is 440 Hz, C#4, Bb3) or midi:0..127 (midi:69 is 440 Hz)" : "");
}

// The envelope's parts in the order --envelope takes them. They share one range, which the
// messages name once.
constexpr std::array<const TToneSetting*, 5> EnvelopeParts = {
    &ToneSettings::Attack, &ToneSettings::Hold, &ToneSettings::Decay, &ToneSettings::Sustain, &ToneSettings::Release};
// EnvelopeAccepted prints Attack's range for all five parts. If one part's range came to differ,
// that message would be wrong, so the build stops instead.
static_assert(std::all_of(EnvelopeParts.begin(), EnvelopeParts.end(), [](const TToneSetting* Part) {
    return Part->Min == ToneSettings::Attack.Min && Part->Max == ToneSettings::Attack.Max;
}));
// Shared by the two failures of --envelope, a wrong number of parts and a part out of range.
std::string EnvelopeAccepted() { return "A,H,D,S,R, each " + Range(ToneSettings::Attack); }

// The frequency that is played: whole hertz as -i has always printed them, and the
// precise synthesis's fraction to a microhertz.
std::string PlayedFrequency(const TToneGen& Gen)
{
    // The two syntheses play different numbers for the same setting, and this is the one in use:
    // the whole hertz for the classic one, the exact value for the precise one.
    if (!Gen.Precise())
        return std::to_string(Gen.Frequency());
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.6f", Gen.ExactFrequency());
    std::string Hz = Text;
    // %.6f always writes a point, and the zeros are cut from the end back to the last other
    // character, so zeros before the point survive: "1000.500000" becomes "1000.5" and
    // "440.000000" becomes "440.", which then loses its point below.
    Hz.erase(Hz.find_last_not_of('0') + 1);
    if (Hz.back() == '.')
        Hz.pop_back();
    return Hz;
}

// The classic synthesis makes a sine with fewer than three samples a period all silence.
// An envelope with no attack, hold or decay and a sustain of 0 silences on purpose.
bool SilentDespiteShares(const TToneGen& Gen, bool WithEnvelope)
{
    // The image is searched last, as it can be large. Precise synthesis is not checked at all, and
    // neither is an envelope that was set to silence.
    if (Gen.Precise() || (WithEnvelope && Gen.Attack() + Gen.Hold() + Gen.Decay() == 0 && Gen.Sustain() == 0))
        return false;
    std::int32_t Total = 0;
    bool Shares = false;
    for (int I = 0; I < TToneGen::AMEntries; ++I) {
        Total += Gen.AMAmplitudes(I);
        Shares = Shares || Gen.AMAmplitudes(I) > 0;
    }
    if (!Shares && Total >= 100) // nor has the base tone
        return false;
    // The byte that means silence depends on the width: 8-bit WAV samples are unsigned and rest at
    // 128, 16-bit ones at 0. The image's own format says which applies.
    const std::uint8_t Silence = Gen.ImageFormat().Silence;
    // Needs an image that was already prepared. Just the samples between the header and the margin
    // at the end are compared, since the header's bytes are not silence and would hide a silent
    // image.
    const std::uint8_t* Data = Gen.GetDataBuffer() + TToneGen::HeaderSize;
    const std::uint8_t* End = Gen.GetDataBuffer() + Gen.WaveDataSize() - TToneGen::MarginSize;
    return std::all_of(Data, End, [Silence](std::uint8_t B) { return B == Silence; });
}

// Least to Most numbers separated by Separator in Text from its character From on, each the
// whole of its part and finite.
std::vector<double> Numbers(const std::string& Option, const std::string& Text, std::size_t From, char Separator,
                            std::size_t Least, std::size_t Most, const std::string& Accepts)
{
    // substr throws when it starts past the end of the text, so the start is held to the text's
    // length; an empty rest then has no parts and is refused by the count.
    const std::vector<std::string> Parts = Split(Text.substr(std::min(From, Text.size())), Separator);
    std::vector<double> Values;
    // A part that is no finite number is skipped here and shows up below as a difference between
    // the two counts. Callers get between Least and Most values, so those who ask for at least one
    // may use [0] without a test.
    for (const std::string& Part : Parts)
        if (const std::optional<double> Value = WholeNumber<double>(Part); Value && std::isfinite(*Value))
            Values.push_back(*Value);
    if (Parts.size() < Least || Parts.size() > Most || Values.size() != Parts.size())
        throw NotAccepted(Option, Text, Accepts);
    return Values;
}

// A whole number of frames, an FFT's length or a period: its range is the signal's to judge.
int Frames(const std::string& Option, const std::string& Text)
{
    // Refuses what cannot be a length at all. Being a power of two within the limits is left to
    // the signal's own check in ExecuteMeasurement, although the message here already names the
    // rule.
    const std::optional<int> Value = WholeNumber<int>(Text);
    if (!Value || *Value <= 0)
        throw NotAccepted(Option, Text,
                          "a power of two, " + Range(TMeasurementSignal::MinFft, TMeasurementSignal::MaxFft));
    return *Value;
}

// Entries may stand in any order although "300mVrms" also ends in "Vrms": the "300m" left over by
// that unit is not a number, so mVrms is the one reading that fits.
const std::vector<std::pair<const char*, TLevelUnit>> LevelUnits = {{"dBFS", TLevelUnit::Dbfs},
                                                                    {"dBu", TLevelUnit::Dbu},
                                                                    {"dBV", TLevelUnit::Dbv},
                                                                    {"Vrms", TLevelUnit::Vrms},
                                                                    {"mVrms", TLevelUnit::MVrms}};

const std::vector<std::pair<const char*, TDbfs>> DbfsNames = {{"rms", TDbfs::Rms}, {"aes17", TDbfs::Aes17}};

const std::vector<std::pair<const char*, TBurstWindow>> WindowNames = {{"hann", TBurstWindow::Hann},
                                                                       {"rect", TBurstWindow::Rect}};

// The name of a value among named ones.
template <typename T>
const char* NameOf(T Value, const std::vector<std::pair<const char*, T>>& Choices)
{
    // Compares by value and falls back to the first entry, so the list must not be empty.
    for (const auto& [Name, Each] : Choices)
        if (Each == Value)
            return Name;
    return Choices.front().first;
}

} // namespace

// FOut carries what was asked for: the help, the device list, the -i lines, or the sound itself
// with -o -. FErr carries the messages, and the -i lines when the sound goes to FOut.
TToneGenCommand::TToneGenCommand(std::ostream& Out, std::ostream& Err) : FOut(Out), FErr(Err) {}

std::string TToneGenCommand::ShortUsage()
{
    return "Usage: tonegen [OPTION]... (-o FILE | -p | -i)\n"
           "Try 'tonegen --help' for the options.\n";
}

// Each option once: its names, its value, its help, what the completion offers for its
// value, and what it does. The parser, --help and the completion are made from this table.
struct TToneGenCommand::TOption {
    // Without the leading dashes, which Parse, Usage and Completion each add.
    const char* Long;
    char Short;          // 0 when it has none
    // Whether this is null decides three things: if getopt_long demands a value, if the help shows
    // one, and if the completion gives the option a case of its own.
    const char* Value;   // the value's name in the help; none for a flag
    const char* Help;    // the help's lines, with the usage's {holes}
    // An empty string makes the completion offer nothing after the option; it must not be null, as
    // Completion builds a string from it.
    const char* Offers;  // the words the completion offers for the value; FILE or DEVICE
    const char* Section; // a heading the help gives before it, or none
    // Called once for each time the option is given, in command-line order. Option is the name for
    // messages, such as --frequency or -f, and Value is empty for a flag. It is a plain function
    // pointer, so the lambdas in the table capture nothing and reach the command through C.
    void (*Apply)(TToneGenCommand& C, const std::string& Option, const std::string& Value);
};

// Built on the first call and shared from then on. The order matters twice: the help lists the
// options in it, and Parse uses the index getopt_long reports as an index into this table.
const std::vector<TToneGenCommand::TOption>& TToneGenCommand::Options()
{
    using C = TToneGenCommand;
    using S = std::string;
    // Options that shape the component's tone append to FActions, since the generator is made
    // later in Execute; the others set members at once. Some actions hold a reference to Cmd and
    // are stored in Cmd itself, so the command must not be moved between Parse and Execute.
    static const std::vector<TOption> Table = {
        {"frequency", 'f', "HZ", "{Frequencies}, fractions too: 1000.5 (default {Frequency})", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Read at once, so that a bad number is reported while parsing. Just the setting of
             // the frequency waits for the generator.
             const double Hz = Hertz(Option, Text);
             Cmd.FToneOption = Option;
             Cmd.FActions.emplace_back([&Cmd, Hz, Option, Text](TToneGen& G) {
                 G.SetExactFrequency(Hz);
                 // Remembers a fraction as text for the message, and does so on replay: the last
                 // -f or -n decides, and -f 1000.5 followed by -f 1000 leaves it empty. Execute
                 // refuses a text left here once it knows that the classic synthesis was chosen.
                 Cmd.FFraction = Hz == std::floor(Hz) ? std::string() : Option + ": '" + Text + "'";
             });
         }},
        {"note", 'n', "NAME",
         "base frequency from a note name (A, c#, O3C#, >G, D-, N60, or\nC#4, midi:61: below); repeatable, the "
         "octave carries over",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Note) {
             Cmd.FToneOption = Option;
             // A note cannot be checked while parsing, because its octave may come from the note
             // before it. Bad names are therefore thrown from the replay in Execute and not from
             // Parse.
             Cmd.FActions.emplace_back([&Cmd, Note, Option](TToneGen& G) {
                 Cmd.FFraction.clear(); // the classic synthesis plays a note's nearest hertz, as it always has
                 if (G.SetNote(Note) != 0)
                     return;
                 // The names other tools use, where the component's own do not read it.
                 const double Hz = OtherNotationFrequency(Note);
                 if (Hz <= 0)
                     throw EUsage{Option + ": '" + Note + "' is not " + NotesAccepted(true)};
                 // Sets the nearest whole hertz and then the exact value. Adding 0.5 before the
                 // cast rounds to nearest: 261.626 becomes 262.
                 G.SetFrequency(std::int16_t(Hz + 0.5));
                 G.SetExactFrequency(Hz);
             });
         }},
        {"duration", 'd', "TIME",
         "{Shortest} ms to 24 h (default {Duration} ms): 250, 250ms, 2s, 1.5s, 10min,\n1h; the component's images "
         "last up to {Longest} ms",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Kept for every length, since Measuring and MeasurementSignal need it. The action is
             // added just for lengths the component can hold; beyond them the cast to 16 bits
             // would wrap, 40000 turning into -25536.
             Cmd.FDurationMs = Milliseconds(Option, Text);
             // Longer sounds than the component's images are measurement signals.
             if (Cmd.FDurationMs <= ToneSettings::Duration.Max)
                 Cmd.FActions.emplace_back([Ms = Cmd.FDurationMs](TToneGen& G) { G.SetDuration(std::int16_t(Ms)); });
         }},
        {"waveform", 'w', "NAME",
         "sine | square | triangle | sawtooth | noise, or the\nmeasurement noises white | pink | brown (below)",
         "sine square triangle sawtooth noise white pink brown", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // A colour and a wave exclude each other, so each branch resets the other's member. A
             // colour appends no action: it concerns the measurement signal alone.
             if (const auto It = ColourNames.find(Text); It != ColourNames.end()) {
                 Cmd.FColour = It->second;
                 Cmd.FWave.reset();
                 return;
             }
             // Tested first because at() below would throw std::out_of_range, which neither Run
             // nor Execute catches.
             if (WaveNames.count(Text) == 0)
                 throw NotAccepted(Option, Text, "sine, square, triangle, sawtooth, noise, white, pink or brown");
             const TTGWave W = WaveNames.at(Text);
             Cmd.FActions.emplace_back([W](TToneGen& G) { G.SetWaveform(W); });
             Cmd.FColour.reset();
             Cmd.FWave = W;
             // Includes the word given, so that a refusal reads "-w square: shapes a tone" and
             // names the exact culprit.
             Cmd.FToneOption = Option + " " + Text;
         }},
        {"bits", 'b', "8|16|24|32f",
         "sample width (default 16); 24 and 32f (float) for the\nmeasurement signals, 8 for the component's images",
         "16 24 32f 8", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // FBits keeps any width for the checks and the measurement signal. Just 16 and 8 are
             // also passed to the component, which has no other widths.
             Cmd.FBits = Named<TBits>(Option, Text, BitsNames);
             if (*Cmd.FBits == TBits::Sixteen || *Cmd.FBits == TBits::Eight) {
                 const TTGResolution R = *Cmd.FBits == TBits::Sixteen ? tg16Bit : tg8Bit;
                 Cmd.FActions.emplace_back([R](TToneGen& G) { G.SetResolution(R); });
             }
         }},
        {"rate", 'r', "RATE",
         "sample rate, 8000..192000 or 8k..192k (default 96000); the\ncomponent's images are made at 44100 or 96000",
         "44100 48000 88200 96000 176400 192000", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // 0 in FRate stands for "not given", which Rate can never return. The component has
             // two qualities, 96000 and 44100; any other rate appends no action and makes
             // Measuring() true.
             Cmd.FRate = Rate(Option, Text);
             if (Cmd.FRate == 96000 || Cmd.FRate == 44100) {
                 const TTGQuality Q = Cmd.FRate == 96000 ? tgHiQ : tgLoQ;
                 Cmd.FActions.emplace_back([Q](TToneGen& G) { G.SetQuality(Q); });
             }
         }},
        {"stereo", 's', nullptr, "two channels", "", nullptr,
         [](C& Cmd, const S&, const S&) {
             // Recorded twice: the action sets the generator, and the flag lets CheckCombinations
             // judge --route, --right-frequency and --phase before a generator exists.
             Cmd.FActions.emplace_back([](TToneGen& G) { G.SetStereo(true); });
             Cmd.FStereo = true;
         }},
        {"route", 0, "both|left|right|inverted",
         "with -s: the signal on both channels (the default), on one\nof them, or on both with the right one inverted",
         "both left right inverted", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Being given at all is what counts: --route both asks for the default route, yet
             // makes a measurement signal, because Measuring tests whether FRoute holds a value.
             Cmd.FRoute = Named<TChannelRoute>(Option, Text,
                                               {{"both", TChannelRoute::Both},
                                                {"left", TChannelRoute::Left},
                                                {"right", TChannelRoute::Right},
                                                {"inverted", TChannelRoute::Inverted}});
         }},
        {"am", 0, "N:SHARE:FREQ[:WAVE]",
         "AM entry N ({Entries}): share {Shares} percent, frequency as a\nmultiplier of the base (or Hz after "
         "--am-hz), waveform",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Three parts or four. In "1:50:2:square" the fourth is the wave, which is a sine
             // when left out.
             const std::vector<std::string> Parts = Split(Text, ':');
             if (Parts.size() < 3 || Parts.size() > 4)
                 throw NotAccepted(Option, Text, "N:SHARE:FREQ[:WAVE]");
             // Entries are counted from 1 on the command line and from 0 in TTGAMLevel, so entry 1
             // becomes level 0. The words added to the option's name tell the user which part was
             // wrong, as in "--am share".
             const auto Level =
                 static_cast<TTGAMLevel>(Integer(Option + " entry", Parts[0], 1, TToneGen::AMEntries) - 1);
             const int Share =
                 Integer(Option + " share", Parts[1], ToneSettings::AMAmplitude.Min, ToneSettings::AMAmplitude.Max);
             const float Frequency = Real(Option + " frequency", Parts[2], "a number 0 or above");
             const TTGWave W = Parts.size() == 4 ? Wave(Option + " waveform", Parts[3]) : tgSine;
             Cmd.FToneOption = Option;
             // Kept apart from FToneOption because a signal made of the tone accepts -f but no
             // partials: --burst 10 -f 1000 is fine, and --burst 10 with --am is refused.
             Cmd.FPartialsOption = Option;
             Cmd.FActions.emplace_back(
                 [=](TToneGen& G) { G.SetAMParameter(Level, std::int16_t(Share), Frequency, W); });
         }},
        {"am-hz", 0, nullptr, "AM frequencies in Hz instead of multipliers", "", nullptr,
         [](C& Cmd, const S&, const S&) {
             Cmd.FActions.emplace_back([](TToneGen& G) { G.SetAMUseMultiplier(false); });
         }},
        {"am-note", 0, "N:NAME", "AM entry N's frequency from a note name", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Split at the first colon and no further, so the rest goes to the component as one
             // name, whatever it holds.
             const std::size_t Colon = Text.find(':');
             if (Colon == std::string::npos)
                 throw NotAccepted(Option, Text, "N:NAME");
             const auto Level =
                 static_cast<TTGAMLevel>(Integer(Option + " entry", Text.substr(0, Colon), 1, TToneGen::AMEntries) - 1);
             const std::string Note = Text.substr(Colon + 1);
             Cmd.FToneOption = Option;
             Cmd.FPartialsOption = Option;
             // The note is read when the action runs, so a bad name is thrown from the replay. The
             // level and the text are copied into the action, as the locals are gone by then.
             Cmd.FActions.emplace_back([=](TToneGen& G) {
                 if (G.SetAMNote(Level, Note) == 0)
                     throw EUsage{Option + ": '" + Note + "' is not " + NotesAccepted(false)};
             });
         }},
        {"classic", 0, nullptr,
         "the classic synthesis on period tables, whole hertz only:\nfor images that must match earlier ones byte "
         "for byte",
         "", nullptr,
         [](C& Cmd, const S&, const S&) {
             // The action switches the generator, and the flag lets CheckCombinations refuse a
             // measurement signal beforehand. --precise sets both the other way, so the later of
             // the two options wins.
             Cmd.FActions.emplace_back([](TToneGen& G) { G.SetPrecise(false); });
             Cmd.FClassic = true;
         }},
        {"precise", 0, nullptr, "the precise synthesis, the default (accepted for scripts)", "", nullptr,
         [](C& Cmd, const S&, const S&) {
             Cmd.FActions.emplace_back([](TToneGen& G) { G.SetPrecise(true); });
             Cmd.FClassic = false;
         }},
        {"envelope", 0, "A,H,D,S,R",
         "shape with this envelope: attack, hold, decay, release in\npercent of the length, sustain in percent of "
         "full level",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::vector<std::string> Parts = Split(Text, ',');
             if (Parts.size() != EnvelopeParts.size())
                 throw NotAccepted(Option, Text, EnvelopeAccepted());
             std::array<int, EnvelopeParts.size()> P{};
             // P follows the order of EnvelopeParts, and the setters below take P[0] to P[4] in
             // that same order: attack, hold, decay, sustain, release. Changing one means changing
             // the other.
             for (std::size_t K = 0; K < EnvelopeParts.size(); ++K)
                 P[K] = Integer(Option, Parts[K], EnvelopeParts[K]->Min, EnvelopeParts[K]->Max, EnvelopeAccepted());
             Cmd.FActions.emplace_back([=](TToneGen& G) {
                 G.SetAttack(std::int16_t(P[0]));
                 G.SetHold(std::int16_t(P[1]));
                 G.SetDecay(std::int16_t(P[2]));
                 G.SetSustain(std::int16_t(P[3]));
                 G.SetRelease(std::int16_t(P[4]));
             });
             // Selects the shaped image in Execute. --adsr sets this flag alone, and so shapes
             // with whatever envelope the generator has.
             Cmd.FEnvelope = true;
         }},
        {"adsr", 0, nullptr, "shape with the component's current envelope ({Envelope})", "", nullptr,
         [](C& Cmd, const S&, const S&) { Cmd.FEnvelope = true; }},
        {"output", 'o', "FILE", "export the image to FILE (- for standard output)", "FILE", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // An empty FOutput means "no -o" in the rest of this class, so an empty name would be
             // taken for a missing option and has to be refused here.
             if (Text.empty())
                 throw EUsage{Option + ": expects a file name"};
             Cmd.FOutput = Text;
         }},
        {"type", 't', "wav|flac|aiff|w64",
         "the file's type (by default from FILE's extension, else\nwav); flac, aiff and w64 make a measurement "
         "signal",
         "wav flac aiff w64", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FType = Named<TFileType>(Option, Text, FileTypes); }},
        {"play", 'p', nullptr, "play it and wait until it ends", "", nullptr,
         [](C& Cmd, const S&, const S&) { Cmd.FPlay = true; }},
        {"loop", 0, nullptr, "with --play: play it looped until Ctrl-C", "", nullptr,
         [](C& Cmd, const S&, const S&) { Cmd.FLoop = true; }},
        {"no-fade", 0, nullptr,
         "with --play: start and end the sound abruptly (by default\nit fades in and out over 5 ms, longer below 50 "
         "Hz, so\nthat it does not click)",
         "", nullptr, [](C& Cmd, const S&, const S&) { Cmd.FFade = false; }},
        {"volume", 0, "L[,R]",
         "output volume for --play, {Volumes} percent (default {Volume}) or\ndecibels of full scale (-6dB is 50); "
         "not with -o",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::vector<std::string> Parts = Split(Text, ',');
             if (Parts.empty() || Parts.size() > 2)
                 throw NotAccepted(Option, Text, VolumesAccepted());
             Cmd.FLeftVolume = Volume(Option, Parts[0]);
             // One value serves both channels. "50," is not one value but two, the second empty,
             // and is refused by Volume.
             Cmd.FRightVolume = Parts.size() == 2 ? Volume(Option, Parts[1]) : Cmd.FLeftVolume;
             // The volumes have defaults, so their values cannot show whether the option was
             // given. CheckCombinations needs to know that to refuse it beside -o.
             Cmd.FVolumeGiven = true;
         }},
        {"list-devices", 0, nullptr, "list the sound outputs, one a line, the default first", "", nullptr,
         [](C& Cmd, const S&, const S&) { Cmd.FListDevices = true; }},
        {"device", 0, "NAME", "with --play: play on the output of this name", "DEVICE", nullptr,
         [](C& Cmd, const S&, const S& Text) { Cmd.FDevice = Text; }},
        {"info", 'i', nullptr,
         "print frequency, duration, waveform, bits, rate, channels,\ndata_size and image_size as key=value lines (on "
         "standard\nerror when the image goes to standard output)",
         "", nullptr, [](C& Cmd, const S&, const S&) { Cmd.FInfo = true; }},
        {"help", 'h', nullptr, "show this help", "", nullptr, [](C& Cmd, const S&, const S&) { Cmd.FHelp = true; }},
        {"version", 0, nullptr, "show the version", "", nullptr,
         [](C& Cmd, const S&, const S&) { Cmd.FVersion = true; }},
        {"sweep", 0, "F1:F2",
         "a sine sweep from F1 to F2 Hz (each {Sweeps}, up or down)\nover -d, starting at phase zero, at a constant "
         "level",
         "",
         "Measurement signals (with -w white|pink|brown: Gaussian noise flat in its colour\nfrom 20 Hz to 20 kHz, "
         "white, pink at -3 dB or brown at -6 dB per octave):",
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FSweep = SweepEnds(Option, Text); }},
        {"imd", 0, "smpte|din|ccif|F1:F2:RATIO",
         "two tones for intermodulation: smpte (60 Hz and 7 kHz, 4:1),\ndin (250 Hz and 8 kHz, 4:1), ccif (19 and "
         "20 kHz, 1:1), or F1\nand F2 Hz with F1 at RATIO times F2's amplitude",
         "smpte din ccif", nullptr, [](C& Cmd, const S& Option, const S& Text) { Cmd.FImd = Intermod(Option, Text); }},
        {"duty", 0, "P",
         "with -w square: a pulse wave, high for P percent of each\nperiod (1..99, default 50), band-limited", "",
         nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Takes "25%" as well as "25". The second form goes through Numbers with exactly one
             // part allowed, so [0] exists. The limits of 1 and 99 are not tested here.
             const std::optional<double> Percent = Measure(Text, "%");
             Cmd.FDuty = Percent ? *Percent : Numbers(Option, Text, 0, ':', 1, 1, "a percentage, 1..99")[0];
         }},
        {"burst", 0, "N[:M]|cea2010[:M]",
         "a tone burst: N cycles of the sine (0.5..100, in halves),\nthen silence until M cycles have passed, "
         "repeated;\nwithout M once. cea2010: 6.5 cycles under a Hann window",
         "cea2010", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::string Accepts = "N[:M] or cea2010[:M], N cycles of the tone and M from one burst to the next";
             // Searching backwards from position 0 can match there alone, so this asks whether the
             // text begins with the word.
             Cmd.FCea2010 = Text.rfind("cea2010", 0) == 0;
             const std::size_t Cea = std::string_view("cea2010:").size();
             // Lets through the bare word and the word with a colon and something after it.
             // "cea2010:" without a number and "cea2010x5" are refused.
             if (Cmd.FCea2010 && Text.size() != Cea - 1 && (Text.size() == Cea || Text[Cea - 1] != ':'))
                 throw NotAccepted(Option, Text, Accepts);
             // The first entry is the burst's length, the second, where there is one, the distance
             // between bursts. "10:100" gives 10 and 100, "10" gives just 10, and "cea2010:50"
             // keeps the fixed length and adds 50. Without a second entry FBurstPeriod is empty
             // and the burst sounds once.
             std::vector<double> Cycles = {TMeasurementSignal::Cea2010Cycles};
             if (!Cmd.FCea2010)
                 Cycles = Numbers(Option, Text, 0, ':', 1, 2, Accepts);
             else if (Text.size() > Cea)
                 Cycles.push_back(Numbers(Option, Text, Cea, ':', 1, 1, Accepts)[0]);
             Cmd.FBurstCycles = Cycles[0];
             Cmd.FBurstPeriod = Cycles.size() == 2 ? std::optional<double>(Cycles[1]) : std::nullopt;
         }},
        {"window", 0, "hann|rect", "with --burst: its window, hann (the default) or rect", "hann rect", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FWindow = Named<TBurstWindow>(Option, Text, WindowNames); }},
        {"multitone", 0, "F1:F2:N",
         "N tones (2..1000) spaced logarithmically from F1 to F2\nHz, at phases that keep the crest factor low", "",
         nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::vector<double> V = Numbers(Option, Text, 0, ':', 3, 3, "F1:F2:N, N tones from F1 to F2 Hz");
             // The count was read as a double like its neighbours. It must be whole, and the bound
             // of 1e9 keeps the cast to int below within range, as an out-of-range cast is
             // undefined.
             if (V[2] != std::floor(V[2]) || !(std::abs(V[2]) < 1e9))
                 throw NotAccepted(Option, Text, "a whole number of tones N in F1:F2:N");
             Cmd.FMultitone = TMultitoneAsked{V[0], V[1], int(V[2])};
         }},
        {"fft", 0, "L",
         "with --multitone: each tone on a bin of an L-point FFT\n(a power of two, 1024..1048576), the signal "
         "repeating\nevery L frames",
         "4096 16384 65536 262144", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FFft = Frames(Option, Text); }},
        {"periodic", 0, "L",
         "with -w white|pink|brown: noise repeating every L frames\n(a power of two, 1024..1048576), each bin of "
         "its L-point\nFFT at its colour's exact magnitude",
         "4096 16384 65536 262144", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FPeriodic = Frames(Option, Text); }},
        {"band", 0, "F1:F2", "with -w white|pink|brown: the noise from F1 to F2 Hz,\nnothing outside", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::vector<double> V = Numbers(Option, Text, 0, ':', 2, 2, "F1:F2, from F1 to F2 Hz");
             Cmd.FBand = std::pair{V[0], V[1]};
         }},
        {"jtest", 0, nullptr,
         "the J-test of the file's rate and bits: a tone at a\nquarter of the rate peaking at -3 dBFS, and a "
         "square\nwave of one step at 1/192 of the rate",
         "", nullptr, [](C& Cmd, const S&, const S&) { Cmd.FJTest = true; }},
        {"harmonics", 0, "K:DB[,K:DB...]",
         "add harmonic K (2 or higher) of the sine, DB decibels\nfrom the fundamental: 2:-40,3:-60", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::string Accepts = "K:DB[,K:DB...], such as 2:-40,3:-60";
             if (Text.empty())
                 throw NotAccepted(Option, Text, Accepts);
             // A second --harmonics replaces the first list instead of adding to it.
             Cmd.FHarmonics.clear();
             // First by commas, then each pair by its colon: "2:-40,3:-60" gives harmonic 2 at -40
             // and harmonic 3 at -60. A comma at the end leaves an empty pair, which has no
             // numbers and is refused.
             for (const std::string& Pair : Split(Text, ',')) {
                 const std::vector<double> V = Numbers(Option, Pair, 0, ':', 2, 2, Accepts);
                 // The same test as for the count of --multitone: whole, and small enough for the
                 // cast to int.
                 if (V[0] != std::floor(V[0]) || !(std::abs(V[0]) < 1e6))
                     throw NotAccepted(Option, Pair, "a whole harmonic number K in K:DB");
                 Cmd.FHarmonics.push_back({int(V[0]), V[1]});
             }
         }},
        {"mod", 0, "am:RATE:DEPTH|fm:RATE:DEV",
         "modulate the sine at RATE Hz: am, DEPTH percent deep\n(0..100); fm, swinging DEV Hz either way", "",
         nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             const std::string Accepts = "am:RATE:DEPTH or fm:RATE:DEV, in Hz and percent";
             // Without a colon find returns npos and Kind is the whole text, so equal sizes below
             // mean that the numbers are missing.
             const std::string Kind = Text.substr(0, Text.find(':'));
             if ((Kind != "am" && Kind != "fm") || Kind.size() == Text.size())
                 throw NotAccepted(Option, Text, Accepts);
             Cmd.FModulation = Kind == "am" ? TModulation::Am : TModulation::Fm;
             // Starts after the colon that ends Kind: for "fm:100:240" that is character 3, and
             // the numbers read are 100 and 240.
             const std::vector<double> V = Numbers(Option, Text, Kind.size() + 1, ':', 2, 2, Accepts);
             Cmd.FModulationRate = V[0];
             Cmd.FModulationAmount = V[1];
         }},
        {"right-frequency", 0, "HZ", "with -s: the right channel's sine at its own exact\nfrequency, {Frequencies} Hz",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FRightFrequency = Hertz(Option, Text); }},
        {"phase", 0, "DEG", "with -s: the right channel's phase against the left,\n-360..360 degrees", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             Cmd.FPhase = Numbers(Option, Text, 0, ':', 1, 1, "degrees, -360..360")[0];
         }},
        {"dither", 0, "tpdf|none",
         "tpdf: triangular dither of two steps peak to peak before\nthe 16- or 24-bit rounding; none, the default",
         "tpdf none", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // --dither none leaves the same state as no option at all, so unlike --route both it
             // does not turn the tone into a measurement signal.
             Cmd.FDither = Named<bool>(Option, Text, {{"tpdf", true}, {"none", false}});
         }},
        {"sweep-law", 0, "log|linear",
         "log (the default): the same time for every octave, the\nphase of an exponential sine sweep; linear: hertz "
         "per second",
         "log linear", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             Cmd.FSweepLaw =
                 Named<TSweepLaw>(Option, Text, {{"log", TSweepLaw::Exponential}, {"linear", TSweepLaw::Linear}});
         }},
        {"seed", 0, "N", "the same noise for the same N; without it every run differs", "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // The full 64-bit range is accepted, and an unsigned read refuses a minus sign. The
             // optional stays empty without the option, so that a seed of 0 differs from none.
             const std::optional<std::uint64_t> Seed = WholeNumber<std::uint64_t>(Text);
             if (!Seed)
                 throw NotAccepted(Option, Text, "a whole number 0 or above");
             Cmd.FSeed = Seed;
         }},
        {"level", 0, "LEVEL",
         "the signal's RMS: in dBFS, such as -20dBFS, or with --cal\nin dBu, dBV, Vrms or mVrms (0dBu, 300mVrms). A "
         "level\nthat would clip is refused (a sine's highest is\n-3.0103dBFS, -3.01 as rounded; noise's -15dBFS, "
         "less\nfor a file whose noise peaks higher). Without it a tone\nor sweep peaks at full scale and noise is at "
         "-20dBFS",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // Emptied first so that a second --level replaces an earlier one, and so that an
             // empty value after the loop can mean just one thing, that no unit fitted this text.
             Cmd.FLevel.reset();
             for (const auto& [Unit, Value] : LevelUnits)
                 if (const std::optional<double> Level = Measure(Text, Unit); Level && !Cmd.FLevel) {
                     Cmd.FLevel = Level;
                     Cmd.FLevelUnit = Value;
                 }
             if (!Cmd.FLevel)
                 throw NotAccepted(Option, Text, "dBFS RMS, such as -20dBFS, or dBu, dBV, Vrms or mVrms");
         }},
        {"cal", 0, "VRMS",
         "the RMS volts a full-scale sine gives at the output,\nsuch as 2Vrms or 775mVrms: for --level in dBu, dBV or "
         "volts",
         "", nullptr,
         [](C& Cmd, const S& Option, const S& Text) {
             // "775mVrms" also ends in "Vrms", but "775m" is no number, so the first reading stays
             // empty and the second gives 0.775. A bare number is taken as volts.
             std::optional<double> Volts = Measure(Text, "Vrms");
             if (const std::optional<double> Millivolts = Measure(Text, "mVrms"))
                 Volts = *Millivolts / 1000;
             if (!Volts)
                 Volts = WholeNumber<double>(Text);
             if (!Volts || !(*Volts > 0) || !std::isfinite(*Volts))
                 throw NotAccepted(Option, Text, "RMS volts above 0, such as 2Vrms or 775mVrms");
             Cmd.FCalibration = Volts;
         }},
        {"dbfs", 0, "rms|aes17",
         "what 0dBFS is for --level: rms, the default, the RMS of\na full-scale square wave (a full-scale sine is "
         "at\n-3.01dBFS); aes17, the RMS of a full-scale sine",
         "rms aes17", nullptr,
         [](C& Cmd, const S& Option, const S& Text) { Cmd.FDbfs = Named<TDbfs>(Option, Text, DbfsNames); }},
    };
    return Table;
}

// The help's numbers are the settings' own: each "{Name}" in its text is filled in.
std::string TToneGenCommand::Usage()
{
    namespace S = ToneSettings;
    // Joins the defaults in the order --envelope takes them, so that the text shown is itself a
    // valid value for that option.
    std::string Envelope;
    for (const TToneSetting* Part : EnvelopeParts) {
        if (!Envelope.empty())
            Envelope += ',';
        Envelope += Number(Part->Default);
    }
    // The braces belong to each key, which is why {Duration} and {Frequency} cannot match inside a
    // longer name.
    const std::pair<std::string_view, std::string> Values[] = {
        {"{Frequencies}", Range(S::Frequency)},
        {"{Frequency}", Number(S::Frequency.Default)},
        {"{Shortest}", Number(S::Duration.Min)},
        {"{Duration}", Number(S::Duration.Default)},
        {"{Longest}", Number(S::Duration.Max)},
        {"{Entries}", Range(1, TToneGen::AMEntries)},
        {"{Shares}", Range(S::AMAmplitude)},
        {"{Envelope}", Envelope},
        {"{Volumes}", Range(S::LeftVolume)},
        {"{Volume}", Number(S::LeftVolume.Default)},
        {"{Sweeps}", SweepRange()},
        {"{Numbers}", NoteNumbersAccepted()},
    };
    // Each option: its names in a column of 28, its help beside them, or below them when
    // they are longer.
    std::string Listed;
    for (const TOption& O : Options()) {
        if (O.Section != nullptr)
            Listed += std::string("\n") + O.Section + "\n";
        // Options without a letter get blanks in its place. Both beginnings are eight characters
        // long, so the long names line up.
        std::string Names = O.Short != 0 ? std::string("  -") + O.Short + ", --" : std::string("      --");
        Names += O.Long;
        if (O.Value != nullptr)
            Names += std::string(" ") + O.Value;
        const std::string Indent(28, ' ');
        // "  -o, --output FILE" has 19 characters and is filled up to 28. "      --am
        // N:SHARE:FREQ[:WAVE]" has 30, so its help starts on the next line. A length of exactly 28
        // also breaks, since no blank would be left in between.
        Listed += Names.size() < Indent.size() ? Names + std::string(Indent.size() - Names.size(), ' ')
                                               : Names + "\n" + Indent;
        // A line break inside a help text is followed by the same indent, which keeps later lines
        // in the help's column.
        for (const char C : std::string_view(O.Help))
            Listed += C == '\n' ? "\n" + Indent : std::string(1, C);
        Listed += '\n';
    }
    // The options' list is joined in before the holes are filled, so holes in the table's texts
    // and in the prose around it are filled by the same loop.
    std::string Text = R"(Usage: tonegen [OPTION]... (-o FILE | -p | -i)
Makes a tone as a WAV image: exports it, plays it, or describes it.
Options are applied in the order given. A value may follow its option (-f 1000) or be
attached to it (-f1000, --frequency=1000); flags go together (-sp); -- ends the options.

)" + Listed.substr(0, Listed.size()) +
                       R"(
Note names (--am-note takes the first two):
  the component's   A c# D- O3C# >G    octaves begin at A: O4A is 440 Hz, O3C is 261.626
  note numbers      {Numbers}           semitones above 27.5 Hz: N48 is 440 Hz, N60 880 Hz
  scientific pitch  C-1..G9 C#4 Bb3    octaves begin at C: A4 is 440 Hz, C4 is 261.626
  MIDI              midi:0..127        note numbers of MIDI: midi:69 is 440 Hz, midi:60 C4
A name is read as the component's where it can be: N60 is 880 Hz; MIDI note 60 is midi:60.
All within {Frequencies} Hz; the precise synthesis plays them equal-tempered, the classic one
at the nearest hertz.

A sweep, a noise colour, one of the analyser's signals above (--duty to --phase),
--level, --route, --dither tpdf, -b 24 or 32f, a rate other than 44100 and 96000, more
than {Longest} ms or a FLAC, AIFF or W64 file make a measurement signal of the precise
synthesis: written as it is made, in constant memory (RF64 past 4 GiB), and with --play
--loop endless (a sweep starts again). It does not take --classic, -b 8, an envelope or
-w noise. The signals made of the tone (--duty, --burst, --harmonics, --mod,
--right-frequency and --phase) take its -f or -n, one at a time.

The default synthesis is precise: exact frequencies, fractions of a hertz too, a true
sine, square, triangle and sawtooth built from their harmonics below half the sample
rate, and with --play --loop an endless sound that never repeats and never clicks.
--classic makes the images of the classic period tables byte for byte as before, at
the cost of their distortion: a 5000 Hz sine at about -20.5 dB THD+N and 440 Hz at
-41.5 dB (at 96000 Hz), every sine above about 14700 Hz silent at 44100 Hz, and a loop
that clicks at its seam when the image holds no whole number of periods.

Exit status: 0 done, 1 the export failed or there is no sound output, 2 a bad command line,
128 + the signal when Ctrl-C (130), kill (143) or a closed terminal (129) ends an export.
)";
    // The search goes on behind the value just put in. Text that came from a value is not searched
    // again for the same hole, so the loop ends even if a value held its own name.
    for (const auto& [Hole, Value] : Values)
        for (std::size_t At = Text.find(Hole); At != std::string::npos; At = Text.find(Hole, At + Value.size()))
            Text.replace(At, Hole.size(), Value);
    return Text;
}

// The bash completion: the options' names, and for a value the words its option offers,
// file names for -o and the sound outputs for --device.
std::string TToneGenCommand::Completion()
{
    // Cases collects the shell branches of options with something to offer, Quiet the names of
    // those whose value cannot be guessed, and All every name, for a word that is not a value.
    std::string Cases, Quiet, All;
    for (const TOption& O : Options()) {
        // Written as a shell case pattern, such as -f|--frequency, so that either spelling before
        // the cursor selects the branch.
        std::string Names = O.Short != 0 ? std::string{'-', O.Short, '|'} : std::string();
        Names.append("--").append(O.Long);
        if (!All.empty())
            All += ' ';
        if (O.Short != 0)
            All.append({'-', O.Short, ' '});
        All.append("--").append(O.Long);
        // A flag needs no branch: the word after it is a new option, which the script completes
        // from All.
        if (O.Value == nullptr)
            continue;
        const std::string Offers = O.Offers;
        // These share one branch that returns without any words. Without it the script would offer
        // option names where a number or a note is expected.
        if (Offers.empty())
            Quiet.append(Quiet.empty() ? "" : "|").append(Names);
        else if (Offers == "FILE")
            Cases += "        " + Names +
                     ")\n"
                     "            # The types it writes; directories end in a slash, for the name inside them.\n"
                     "            compopt -o filenames 2>/dev/null\n"
                     "            COMPREPLY=($(compgen -f -- \"$cur\" | grep -iE '\\.(wav|flac|aiff?|aifc|w64)$')"
                     " $(compgen -d -- \"$cur\"))\n"
                     "            [ \"$cur\" = - ] && COMPREPLY+=(-)\n"
                     "            return ;;\n";
        else if (Offers == "DEVICE")
            Cases += "        " + Names +
                     ")\n"
                     "            local IFS=$'\\n'\n"
                     "            COMPREPLY=($(compgen -W \"$(tonegen --list-devices 2>/dev/null)\" -- \"$cur\"))\n"
                     "            return ;;\n";
        else
            Cases += "        " + Names + ")\n            COMPREPLY=($(compgen -W '" + Offers +
                     "' -- \"$cur\"))\n            return ;;\n";
    }
    // Quiet becomes the pattern of the last branch, so it must not be empty, or the script would
    // hold a branch without a pattern. The script first works out which option the cursor's word
    // belongs to, also across an "=", and offers option names when no branch took it.
    return "# bash completion for tonegen, made from its table of options\n"
           "\n"
           "_tonegen()\n"
           "{\n"
           "    local cur prev\n"
           "    cur=${COMP_WORDS[COMP_CWORD]}\n"
           "    prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    # --option=value: bash splits the word at \"=\", into the option, \"=\" and the value.\n"
           "    if [ \"$cur\" = = ]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "        cur=\n"
           "    elif [ \"$prev\" = = ] && [ \"$COMP_CWORD\" -ge 2 ]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    fi\n"
           "    case $prev in\n" +
           Cases + "        " + Quiet +
           ")\n"
           "            return ;;\n"
           "    esac\n"
           "    COMPREPLY=($(compgen -W '" +
           All +
           "' -- \"$cur\"))\n"
           "}\n"
           "complete -F _tonegen tonegen\n";
}

// Hands the code back so that a caller can report and leave in one statement.
int TToneGenCommand::Fail(int Code, const std::string& Message)
{
    FErr << "tonegen: " << Message << '\n';
    return Code;
}

int TToneGenCommand::Stopped(int Signal)
{
    // A GNU function that gives the name without SIG, "INT" for 2, and null for a number it does
    // not know. The status follows the shell's convention: 128 + 2 = 130 for Ctrl-C.
    const char* Name = sigabbrev_np(Signal);
    const std::string What =
        FOutput == "-" ? "the signal on standard output is cut short" : "'" + FOutput + "' is left as it was";
    return Fail(128 + Signal, "stopped by SIG" + std::string(Name != nullptr ? Name : "?") + "; " + What);
}

// A closed pipe ends the export at once: the reader wants no more.
int TToneGenCommand::CannotWriteStandardOutput(int Errno)
{
    return Fail(ExitFailed, std::string("cannot write to standard output: ") + std::strerror(Errno));
}

// Interrupt is 0 until a signal asks for an end, and then holds that signal's number. It is read
// at several points while running, and Stopped turns it into the exit status.
int TToneGenCommand::Run(const std::vector<std::string>& Args, const std::atomic<int>& Interrupt)
{
    if (Args.empty()) {
        FErr << ShortUsage();
        return ExitUsage;
    }
    // Covers Parse alone. Execute has a handler of its own, because actions and measurement
    // signals throw EUsage as well.
    try {
        if (!Parse(Args))
            return ExitOk;
    } catch (const EUsage& E) {
        return Fail(ExitUsage, E.Message + " (see tonegen --help)");
    }
    return Execute(Interrupt);
}

// Returns false when help or the version was asked for and shown. getopt_long reads the
// command line as GNU tools do; the messages are our own.
bool TToneGenCommand::Parse(const std::vector<std::string>& Args)
{
    const std::vector<TOption>& Table = Options();
    // Filled in the table's order, one entry for each option, so that Index below is valid for
    // both.
    std::vector<option> Longs;
    Longs.reserve(Table.size() + 1);
    // Options only, no operands: the first word that is no option ends them, and is refused.
    // A missing value is told apart from an unknown option.
    std::string Shorts = "+:";
    for (const TOption& O : Table) {
        Longs.push_back({O.Long, O.Value != nullptr ? required_argument : no_argument, nullptr, O.Short});
        if (O.Short != 0)
            Shorts += std::string(1, O.Short) + (O.Value != nullptr ? ":" : "");
    }
    // getopt_long finds the end of the list by an entry of zeros.
    Longs.push_back({});
    // getopt_long skips the first word as the program's name, so one is put in front of the
    // arguments.
    std::vector<std::string> Words = {"tonegen"};
    Words.insert(Words.end(), Args.begin(), Args.end());
    // getopt_long wants writable char pointers, so they point into this function's own copies.
    // optarg points there too, so Words must not change while the loop runs. The extra element is
    // the null that ends an argv.
    std::vector<char*> Argv(Words.size() + 1, nullptr);
    std::transform(Words.begin(), Words.end(), Argv.begin(), [](std::string& Word) { return Word.data(); });
    const int Argc = int(Words.size());

    // getopt_long keeps its place in globals: from the start for each command line.
    optind = 0;
    // Keeps getopt_long from printing messages of its own beside the ones thrown here.
    opterr = 0;
    for (;;) {
        // The word it reads from, for the messages.
        const auto At = std::size_t(std::max(optind, 1));
        // Taken before the call, because getopt_long moves optind on to the next word. The bound
        // covers the last round, when no word is left.
        const std::string Word = At < Words.size() ? Words[At] : std::string();
        int Index = -1;
        const int Got = getopt_long(Argc, Argv.data(), Shorts.c_str(), Longs.data(), &Index);
        if (Got == -1)
            break;
        const bool Long = Word.rfind("--", 0) == 0;
        // A long option is cut at its "=", so "--loop=1" is reported as --loop. For letters the
        // word may hold several, as in -spx, and optopt says which one failed.
        const std::string Written = Long ? Word.substr(0, Word.find('=')) : std::string{'-', char(optopt)};
        if (Got == ':')
            throw EUsage{Written + ": a value is missing"};
        if (Got == '?') {
            // A flag given a value is an option getopt_long knows.
            const bool Known = Long && Word.find('=') != std::string::npos &&
                               std::count_if(Table.begin(), Table.end(), [&](const TOption& O) {
                                   // getopt_long accepts shortened names where just one option
                                   // fits, so beginnings are compared here as well. "--inf=1" fits
                                   // info alone and is told that it takes no value; "--f=1" fits
                                   // both frequency and fft and is reported as unknown.
                                   return std::string_view(O.Long).substr(0, Written.size() - 2) ==
                                          std::string_view(Written).substr(2);
                               }) == 1;
            throw EUsage{Known ? Written + ": takes no value" : "unknown option '" + Written + "'"};
        }
        // Index stays -1 for a letter, which is then looked up in the table. For a long name the
        // index decides and Got is not used, since it is 0 for options without a letter.
        const auto It =
            Index >= 0 ? Table.begin() + Index
                       : std::find_if(Table.begin(), Table.end(), [Got](const TOption& O) { return O.Short == Got; });
        // Built from the table and not from the word typed, so a shortened name appears in full in
        // later messages.
        const std::string Option = Index >= 0 ? std::string("--").append(It->Long) : std::string{'-', It->Short};
        It->Apply(*this, Option, optarg != nullptr ? std::string(optarg) : std::string());
        // Tested after each option, so help or the version is shown at once and the words behind
        // it are not read: "-h --nonsense" prints the help. An error before it has already been
        // thrown.
        if (FHelp) {
            FOut << Usage();
            return false;
        }
        if (FVersion) {
            FOut << "tonegen " << SoundgenVersion << "\n";
            return false;
        }
    }
    if (optind < Argc)
        throw EUsage{"unknown option '" + Words[std::size_t(optind)] + "'"}; // as before: there are no operands
    // These checks wait until the loop is over, since options may come in any order and --loop may
    // stand before --play.
    if (FLoop && !FPlay)
        throw EUsage{"--loop: goes with --play"};
    if (!FFade && !FPlay)
        throw EUsage{"--no-fade: goes with --play"};
    // --list-devices is enough by itself, which the message does not mention.
    if (FOutput.empty() && !FPlay && !FInfo && !FListDevices)
        throw EUsage{"one of -o, -p or -i is required"};
    if (FType && FOutput.empty())
        throw EUsage{"-t: goes with -o"};
    if (FType && *FType != TFileType::Wav && FOutput == "-")
        throw EUsage{std::string("-t ") + FileTypeName(*FType) +
                     ": standard output carries WAV only; give -o a file for this type"};
    // The extension counts only without -t. This has to follow the test of -t against -o above,
    // which would otherwise see a type nobody asked for. With standard output FType stays empty,
    // and that is later taken as WAV.
    if (!FType && !FOutput.empty() && FOutput != "-")
        FType = TypeOfName(FOutput);
    // Last, because Measuring looks at the file type that was just worked out.
    CheckCombinations();
    return true;
}

// The widths beyond the component's images.
bool TToneGenCommand::WideBits() const { return FBits == TBits::TwentyFour || FBits == TBits::Float; }

// A file of another type than the component's WAV images.
bool TToneGenCommand::OtherType() const { return FType && *FType != TFileType::Wav; }

// The measurement signals: a sweep, coloured noise, an analyser's signal, a level, a route,
// dither, or a format, length or file type beyond the component's images.
bool TToneGenCommand::Measuring() const
{
    // The one test that separates the two ways through Execute. A rate of 0 means that -r was not
    // given, so it does not count as another rate. -b 16 and -o x.wav leave the component's way in
    // place.
    return !Signals().empty() || FLevel || FRoute || FDither || (FRate != 0 && FRate != 44100 && FRate != 96000) ||
           WideBits() || FDurationMs > ToneSettings::Duration.Max || OtherType();
}

// The signals asked for, each as the option that asks for it, in one order for the messages;
// those after --jtest are made of the tone.
std::vector<std::string> TToneGenCommand::Signals() const
{
    // Each entry is built whether its option was given or not, so the names need a stand-by value
    // for an empty option. --right-frequency and --phase share one entry because they may be
    // combined and count as one signal.
    const std::pair<bool, std::string> Each[] = {
        {FImd.has_value(), "--imd"},
        {FSweep.has_value(), "--sweep"},
        {FColour.has_value(), std::string("-w ") + ColourName(FColour.value_or(TNoiseColour::White))},
        {FMultitone.has_value(), "--multitone"},
        {FJTest, "--jtest"},
        {FDuty.has_value(), "--duty"},
        {FBurstCycles.has_value(), "--burst"},
        {!FHarmonics.empty(), "--harmonics"},
        {FModulation.has_value(), "--mod"},
        {FRightFrequency || FPhase, FRightFrequency ? "--right-frequency" : "--phase"},
    };
    std::vector<std::string> Asked;
    for (const auto& [Given, Option] : Each)
        if (Given)
            Asked.push_back(Option);
    return Asked;
}

// A signal made of the tone's frequency, which -f and -n give.
bool TToneGenCommand::OfATone() const
{
    // Excluding the five signals that bring their own frequencies leaves --duty, --burst,
    // --harmonics, --mod and the right channel's options.
    return !FImd && !FSweep && !FColour && !FMultitone && !FJTest && !Signals().empty();
}

// Options that make no sense together are refused rather than one of them ignored.
void TToneGenCommand::CheckCombinations() const
{
    // The first conflict found is thrown and the rest go unreported, so the order of the tests
    // decides which message a user sees.
    if (FVolumeGiven && !FOutput.empty())
        throw EUsage{"--volume: sets the playback volume, and an exported file has none; set the signal's level "
                     "with --level"};
    if (FDevice && !FPlay)
        throw EUsage{"--device: goes with --play"};
    if (FSweepLaw && !FSweep)
        throw EUsage{"--sweep-law: goes with --sweep"};
    // Each condition describes the refused case. An empty optional equals no value, so FWave !=
    // tgSquare is also true when -w was not given, and --duty has to be accompanied by -w square
    // even though other signals do with the default wave.
    const std::pair<bool, const char*> Needs[] = {
        {FSeed && !FColour, "--seed: goes with -w white, pink or brown"},
        {FPeriodic && !FColour, "--periodic: goes with -w white, pink or brown"},
        {FBand && !FColour, "--band: goes with -w white, pink or brown"},
        {FFft && !FMultitone, "--fft: goes with --multitone"},
        {FWindow && !FBurstCycles, "--window: goes with --burst"},
        {FWindow == TBurstWindow::Rect && FCea2010, "--window rect: the CEA-2010 burst has its Hann window"},
        {FDuty && FWave != tgSquare, "--duty: goes with -w square"},
        {FRoute && !FStereo, "--route: needs two channels (-s)"},
        {FRightFrequency && !FStereo, "--right-frequency: needs two channels (-s)"},
        {FPhase && !FStereo, "--phase: needs two channels (-s)"},
        {FCalibration && !(FLevel && FLevelUnit != TLevelUnit::Dbfs),
         "--cal: goes with a --level in dBu, dBV, Vrms or mVrms"},
        {FLevel && FLevelUnit != TLevelUnit::Dbfs && !FCalibration,
         "--level: a level in dBu, dBV or volts needs --cal, the RMS volts a full-scale sine gives at the output"},
        {FDbfs && !(FLevel && FLevelUnit == TLevelUnit::Dbfs), "--dbfs: goes with a --level in dBFS"},
    };
    for (const auto& [Refused, Message] : Needs)
        if (Refused)
            throw EUsage{Message};
    const std::vector<std::string> Asked = Signals();
    // Two signals cannot be made at once. With three or more, the first two in the order of
    // Signals are named.
    if (Asked.size() > 1)
        throw EUsage{Asked[0] + " and " + Asked[1] + " are two signals; give one"};
    const std::string Signal = Asked.empty() ? std::string() : Asked[0];
    // --sweep with -f is refused, as a sweep has its own frequencies, while --burst with -f
    // passes, as OfATone is true for it.
    if (!Signal.empty() && !FToneOption.empty() && !OfATone())
        throw EUsage{FToneOption + ": shapes a tone, and " + Signal + " makes another signal; give one"};
    if (OfATone() && !FPartialsOption.empty())
        throw EUsage{FPartialsOption + ": adds a partial to the tone, and " + Signal +
                     " makes a signal of one tone; give one"};
    // -w may be repeated alongside such a signal as long as it names the wave the signal uses:
    // square for --duty, sine for the others. An empty FWave passes.
    if (OfATone() && FWave && *FWave != (FDuty ? tgSquare : tgSine))
        throw EUsage{Signal + ": is made of a sine, and -w " + WaveName(*FWave) + " makes another wave; give one"};
    // The conflicts below concern measurement signals alone. --classic, -b 8 and an envelope are
    // all fine for the component's images.
    if (!Measuring())
        return;
    // What asks for a measurement signal, for the messages.
    const std::string Why = !Signal.empty() ? Signal
                            : FDither       ? "--dither tpdf"
                            : FLevel        ? "--level"
                            : FRoute        ? "--route"
                            : WideBits()    ? std::string("-b ") + BitsName(*FBits)
                            : FDurationMs > ToneSettings::Duration.Max
                                ? "-d over " + Number(ToneSettings::Duration.Max) + " ms"
                            : OtherType() ? std::string("a ") + FileTypeName(*FType) + " file"
                                          : "-r " + std::to_string(FRate);
    const std::string Legacy = " the component's images (8 or 16 bits, 44100 or 96000 Hz, up to " +
                               Number(ToneSettings::Duration.Max) + " ms)";
    if (FClassic)
        throw EUsage{"--classic: makes" + Legacy + " only, and " + Why + " needs the precise synthesis"};
    if (FBits == TBits::Eight)
        throw EUsage{"-b 8: is for" + Legacy + "; " + Why + " takes -b 16, 24 or 32f"};
    if (FEnvelope)
        throw EUsage{"--envelope and --adsr: shape" + Legacy + " only, not " + Why};
}

int TToneGenCommand::Execute(const std::atomic<int>& Interrupt)
{
    // Listing does not end the run when -o, -p or -i was given as well: the names come first and
    // the other work follows.
    if (FListDevices) {
        for (const std::string& Name : ProcessOutput().Outputs())
            FOut << Name << '\n';
        if (FOutput.empty() && !FPlay && !FInfo)
            return ExitOk;
    }
    // The output is chosen before the generator below is given it. An unknown name ends the run
    // here, before any sound is made or file written.
    if (FDevice) {
        if (!ProcessOutput().Knows(*FDevice))
            return Fail(ExitFailed, "--device: there is no sound output named '" + *FDevice +
                                        "'; tonegen --list-devices lists them");
        ProcessOutput().UseOutput(*FDevice);
    }

    // A run that only writes files leaves the sound server alone.
    TSilentOutput Silent;
    // Silent is declared before Gen and so is destroyed after it, which keeps the reference Gen
    // was given valid to the end. The cast gives both branches of the choice the common type
    // TSoundOutput.
    TToneGen Gen(nullptr, FPlay ? static_cast<TSoundOutput&>(ProcessOutput()) : Silent);
    // The component's own default stays the classic synthesis, for the forms that store it.
    Gen.SetPrecise(true);
    try {
        // The precise synthesis was set before this loop, so that --classic can still change it.
        // Later actions act on what earlier ones left, which is what makes the order of options
        // count.
        for (const TAction& Action : FActions)
            Action(Gen);
        // Known only once every option is in: --classic may come before or after -f.
        if (!Gen.Precise() && !FFraction.empty())
            throw EUsage{FFraction + " has a fraction of a hertz, and the classic synthesis (--classic) "
                                     "plays whole hertz only"};
        // Called inside the try because it throws EUsage for settings the signal itself refuses.
        if (Measuring())
            return ExecuteMeasurement(Gen, Interrupt);
    } catch (const EUsage& E) {
        return Fail(ExitUsage, E.Message + " (see tonegen --help)");
    }

    const bool Made = FEnvelope ? Gen.PrepareADSR() : Gen.Prepare();
    if (!Made)
        return Fail(ExitFailed, "not enough memory for the image");
    // A warning and no failure: the silent image is still exported or played and the exit status
    // does not change. It has to come after the image was made, whose samples it reads.
    if (SilentDespiteShares(Gen, FEnvelope))
        FErr << "tonegen: the image is silent although a component has a share: the classic synthesis "
                "needs three samples a period (up to 14700 Hz at 44100 Hz); leave out --classic or use "
                "--rate 96000\n";

    // Standard output carries the image alone when it is the export's target.
    const bool ToStdout = FOutput == "-";
    if (FInfo) {
        const TImageFormat Format = Gen.ImageFormat();
        std::ostream& Info = ToStdout ? FErr : FOut;
        Info << "frequency=" << PlayedFrequency(Gen) << '\n'
             << "duration=" << Gen.Duration() << '\n'
             << "waveform=" << WaveName(Gen.Waveform()) << '\n'
             << "bits=" << Format.Bits() << '\n'
             << "rate=" << Format.Rate << '\n'
             << "channels=" << Format.Channels << '\n'
             << "data_size=" << Format.DataSize << '\n'
             << "image_size=" << Gen.WaveDataSize() << '\n';
    }
    // The image's export is given no way to stop midway, so a signal that came while the image was
    // made is honoured here, before the file is touched.
    if (!FOutput.empty() && Interrupt)
        return Stopped(Interrupt);
    if (ToStdout) {
        // A stream reports failure without a reason, so errno is cleared first; what it holds
        // after the failure then comes from this output and not from an earlier call.
        errno = 0;
        FOut.write(reinterpret_cast<const char*>(Gen.GetDataBuffer()), Gen.WaveDataSize());
        // Written bytes may still sit in the stream's buffer, so a full disk or a closed pipe can
        // first show itself when flushing.
        if (!FOut.flush())
            return CannotWriteStandardOutput(errno);
    } else if (std::error_code Error; !FOutput.empty() && !Gen.ExportFile(FOutput, Error)) {
        return Fail(ExitFailed, "cannot write '" + FOutput + "': " + Error.message());
    }

    if (FPlay) {
        PlayOn(Gen);
        // An interruption during the export, which has finished by now, just cancels the playing,
        // so the status is success.
        if (Interrupt)
            return ExitOk;
        if (FEnvelope)
            Gen.PlayADSR();
        else
            Gen.Play();
        // Ctrl-C ends the rest at once; a lost output is looked for once a second.
        while (FLoop && !Interrupt && Gen.SoundFault().empty())
            Gen.Output().Rest(std::chrono::seconds(1));
        // A sound cut off by the user ends well; one the output lost or never started does not.
        const std::string Fault = Interrupt ? std::string() : Gen.SoundFault();
        // Ends a looped sound, which would not end by itself. The fault was read before this, so
        // the report describes the state while it played.
        Gen.Stop();
        if (!Fault.empty())
            return Fail(ExitFailed, Fault);
    }
    return ExitOk;
}

// The playback settings: volume, looping, fades.
void TToneGenCommand::PlayOn(TToneGen& Gen)
{
    Gen.SetLeftVolume(std::int16_t(FLeftVolume));
    Gen.SetRightVolume(std::int16_t(FRightVolume));
    Gen.SetLoop(FLoop);
    // Without looping, Play itself waits for the sound's end. A looped sound has no end, so Play
    // must return at once and leave the waiting to the loop in Execute, which watches Interrupt.
    Gen.SetAsync(FLoop);
    Gen.Output().SetFading(FFade);
}

// The signal the options ask for, and the lines -i describes it with before its format's.
TMeasurementSignal TToneGenCommand::MeasurementSignal(const TToneGen& Gen, std::string& Described) const
{
    TMeasurementSignal Signal;
    // Without -r the component's own rate is used, so that a tone with just --level added keeps
    // the rate it had before.
    Signal.Format.Rate = FRate != 0 ? FRate : Gen.ImageFormat().Rate;
    // 8 bits cannot arrive here, as CheckCombinations refuses them, so what is left besides 24 and
    // 32f is 16, given or by default.
    Signal.Format.Encoding = FBits == TBits::TwentyFour ? TSampleEncoding::Pcm24
                             : FBits == TBits::Float    ? TSampleEncoding::Float32
                                                        : TSampleEncoding::Pcm16;
    Signal.Format.Channels = Gen.Stereo() ? 2 : 1;
    Signal.Format.Route = FRoute.value_or(TChannelRoute::Both);
    // FDurationMs is 0 when -d was not given, and the component's default then applies. It is
    // asked first because a duration beyond the component's range never reached Gen. 1500 ms
    // becomes 1.5 seconds.
    Signal.Seconds = double(FDurationMs != 0 ? FDurationMs : Gen.Duration()) / 1000;
    Signal.Level = FLevel;
    Signal.LevelUnit = FLevelUnit;
    Signal.Calibration = FCalibration;
    Signal.Convention = FDbfs.value_or(TDbfs::Rms);
    Signal.Dither = FDither;
    // Collected in the same branches that fill in the signal, so the description names the values
    // that are really used.
    std::ostringstream Text;
    Text.precision(12); // a J-test's 229.6875 Hz, a fraction's every digit
    // CheckCombinations has made sure that at most one of these branches can apply, so their order
    // carries no meaning. The last branch takes a plain tone and the signals made of one.
    if (FSweep) {
        Signal.Kind = TSignalKind::Sweep;
        std::tie(Signal.From, Signal.To) = *FSweep;
        Signal.Law = FSweepLaw.value_or(TSweepLaw::Exponential);
        Text << "sweep=" << Signal.From << ':' << Signal.To
             << "\nsweep_law=" << (Signal.Law == TSweepLaw::Linear ? "linear" : "log") << '\n';
    } else if (FImd) {
        Signal.Kind = TSignalKind::Intermod;
        Signal.Intermod = *FImd;
        Text << "imd=" << FImd->Low << ':' << FImd->High << ':' << FImd->Ratio << '\n';
    } else if (FColour) {
        Signal.Kind = TSignalKind::Noise;
        Signal.Colour = *FColour;
        Signal.Seed = FSeed;
        Signal.Period = FPeriodic;
        Signal.Band = FBand;
        Text << "waveform=" << ColourName(*FColour) << '\n';
        if (FPeriodic)
            Text << "periodic=" << *FPeriodic << '\n';
        if (FBand)
            Text << "band=" << FBand->first << ':' << FBand->second << '\n';
    } else if (FMultitone) {
        Signal.Kind = TSignalKind::Multitone;
        Signal.MultitoneFrom = FMultitone->From;
        Signal.MultitoneTo = FMultitone->To;
        Signal.MultitoneCount = FMultitone->Count;
        Signal.Fft = FFft;
        Text << "multitone=" << FMultitone->From << ':' << FMultitone->To << ':' << FMultitone->Count << '\n';
        if (FFft)
            Text << "fft=" << *FFft << '\n';
    } else if (FJTest) {
        Signal.Kind = TSignalKind::JTest;
        // For 44100 Hz this prints 11025 and 229.6875, the two frequencies that follow from the
        // rate.
        Text << "jtest=" << Signal.Format.Rate / 4.0 << ':' << Signal.Format.Rate / 192.0 << '\n';
    } else {
        // The base tone with its AM entries, as a tone with --level or -b 24 needs them. For a
        // signal of one tone they are replaced below, and just the first frequency is kept.
        Signal.Parts = Gen.PreciseParts(Signal.Format.Rate);
        // Relies on noise coming after sawtooth in TTGWave. A part with a share of 0 is not heard,
        // so its wave does not matter.
        for (const TTonePart& Part : Signal.Parts)
            if (Part.Share > 0 && Part.Wave > tgSawtooth)
                throw EUsage{"-w noise: the component's noise is for its own images; for a measurement signal "
                             "use -w white, pink or brown"};
        Text << "frequency=" << PlayedFrequency(Gen) << "\nwaveform=" << WaveName(Gen.Waveform()) << '\n';
    }
    if (OfATone()) {
        // One tone at full scale: the component's partials were refused with --am.
        Signal.Parts = {{100, Signal.Parts.front().Frequency, tgSine}};
        // Only a pulse and a burst change Kind. Harmonics, modulation and the right channel's
        // settings are added to the tone and leave it as it is.
        if (FDuty) {
            Signal.Kind = TSignalKind::Pulse;
            Signal.Duty = *FDuty;
            Text << "duty=" << *FDuty << '\n';
        } else if (FBurstCycles) {
            Signal.Kind = TSignalKind::Burst;
            Signal.BurstCycles = *FBurstCycles;
            Signal.BurstPeriod = FBurstPeriod;
            Signal.Window = FWindow.value_or(TBurstWindow::Hann);
            Text << "burst=" << *FBurstCycles;
            if (FBurstPeriod)
                Text << ':' << *FBurstPeriod;
            Text << "\nwindow=" << NameOf(Signal.Window, WindowNames) << '\n';
        }
        Signal.Harmonics = FHarmonics;
        // Puts the name before the first entry, a comma before each other one and a line end after
        // the last: "harmonics=2:-40,3:-60". An empty list prints nothing, not even the name.
        for (std::size_t I = 0; I < FHarmonics.size(); ++I)
            Text << (I == 0 ? "harmonics=" : ",") << FHarmonics[I].Number << ':' << FHarmonics[I].Db
                 << (I + 1 == FHarmonics.size() ? "\n" : "");
        if (FModulation) {
            Signal.Modulation = *FModulation;
            Signal.ModulationRate = FModulationRate;
            Signal.ModulationAmount = FModulationAmount;
            Text << "mod=" << (*FModulation == TModulation::Am ? "am:" : "fm:") << FModulationRate << ':'
                 << FModulationAmount << '\n';
        }
        Signal.RightFrequency = FRightFrequency;
        Signal.Phase = FPhase.value_or(0);
        if (FRightFrequency)
            Text << "right_frequency=" << *FRightFrequency << '\n';
        if (FPhase)
            Text << "phase=" << *FPhase << '\n';
    }
    if (FDither)
        Text << "dither=tpdf\n";
    Described = Text.str();
    return Signal;
}

int TToneGenCommand::ExecuteMeasurement(TToneGen& Gen, const std::atomic<int>& Interrupt)
{
    std::string Described;
    TMeasurementSignal Signal = MeasurementSignal(Gen, Described);
    Signal.Type = FType.value_or(TFileType::Wav);
    // Settings that cannot work are refused before any time is spent measuring noise. The same
    // check is repeated after the measurement, when the true peak is known and may change the
    // answer.
    if (const std::string Fault = Signal.Fault(); !Fault.empty())
        throw EUsage{Fault};
    // A noise file is measured whole before it is written: its exact peak may refuse it.
    const TStopAsked Stop = [&Interrupt] { return Interrupt != 0; };
    // False means that it was stopped. Playing alone skips the measurement, as it could hold up
    // the start and matters just for a file.
    if (!FOutput.empty() && !Signal.MeasureNoise(Stop))
        return Stopped(Interrupt);
    if (const std::string Fault = Signal.Fault(); !Fault.empty())
        throw EUsage{Fault};

    const bool ToStdout = FOutput == "-";
    // Printed before the signal is written, so these lines appear even when the export then fails
    // or is interrupted.
    if (FInfo) {
        std::ostream& Info = ToStdout ? FErr : FOut;
        Info << Described << "duration=" << std::llround(Signal.Seconds * 1000) << '\n'
             << "bits=" << (FBits == TBits::Float ? "32f" : std::to_string(Signal.Format.Bits())) << '\n'
             << "rate=" << Signal.Format.Rate << '\n'
             << "channels=" << Signal.Format.Channels << '\n'
             << "data_size=" << Signal.DataSize() << '\n';
        if (Signal.Type == TFileType::Wav)
            Info << "image_size=" << Signal.FileSize() << '\n';
    }
    if (ToStdout) {
        errno = 0;
        // Write gives false both for a failure and for a stop it was asked to make, and Interrupt
        // tells them apart. The same holds for Export below.
        if (!Signal.Write(FOut, Stop))
            return Interrupt ? Stopped(Interrupt) : CannotWriteStandardOutput(errno);
    } else if (std::error_code Error; !FOutput.empty() && !Signal.Export(FOutput, Error, Stop)) {
        return Interrupt ? Stopped(Interrupt) : Fail(ExitFailed, "cannot write '" + FOutput + "': " + Error.message());
    }
    if (!FPlay || Interrupt)
        return ExitOk;

    PlayOn(Gen);
    // Needs the volumes PlayOn has just stored. The stream is handed straight to the output below
    // and not through Gen.Play, so the volume is set separately here.
    Gen.PresetVolume();
    TSoundOutput& Output = Gen.Output();
    // The output may play at another rate than the file's. The stream is made at this one and the
    // frames are counted in it, so -r does not change how long the sound lasts.
    const int Rate = Output.PlaybackRate(Signal.Format.Rate);
    // Played once, it ends when the device has taken its frames.
    auto Source = std::make_unique<TLiveSource>(Signal.MakeStream(Rate, FLoop), TChannelGains{});
    // Has to be taken before Source is moved into the output. The shared pointer keeps the control
    // usable for the loop below, whatever becomes of the source.
    const std::shared_ptr<TLiveSource::TControl> Played = Source->Control();
    // 1.5 seconds at 48000 Hz are 72000 frames. A looped sound is given no end, since its stream
    // was made endless.
    const std::int64_t Frames = std::llround(Signal.Seconds * Rate);
    if (!FLoop)
        Played->EndAfter(Frames, FFade);
    if (!Output.PlayStream(std::move(Source)))
        return Fail(ExitFailed, Output.Fault().empty() ? "the sound output did not take the sound" : Output.Fault());
    // Ctrl-C ends the rest at once; a lost output is looked for once a second, and one that
    // takes nothing for the stall's time has failed.
    std::string Fault;
    // No count of frames can equal -1, so the first round counts as progress and starts the
    // stall's clock anew.
    std::int64_t Made = -1;
    auto Progressed = std::chrono::steady_clock::now();
    // The fault is stored by the condition itself, so whatever ended the loop is still at hand
    // afterwards. A sound that ended by itself leaves it empty, and that means success.
    while (!Interrupt && (Fault = Output.Fault()).empty() && !Played->Ended()) {
        // The stall is measured from the last change in the number of frames taken, not from the
        // start, so a long sound does not count as stalled while the device keeps taking samples.
        if (const std::int64_t Now = Played->Made(); Now != Made) {
            Made = Now;
            Progressed = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - Progressed >= TDeviceOutput::StallTimeout) {
            Fault = "sound output stalled: the device took no samples for " +
                    std::to_string(TDeviceOutput::StallTimeout.count()) + " s";
            break;
        }
        // The time the remaining frames need, and 5 ms more. With 72000 frames, 48000 of them made
        // and 48000 Hz, that is 1000 * 24000 / 48000 + 5 = 505 ms. The maximum keeps it positive
        // when more frames were made than the sound has.
        const auto Left = std::chrono::milliseconds(1000 * std::max<std::int64_t>(Frames - Made, 0) / Rate + 5);
        // Never rests longer than a second, so a fault or a stall is noticed in time, and near the
        // end of a single sound just as long as is left, so the program does not linger after it.
        Output.Rest(FLoop ? std::chrono::milliseconds(1000) : std::min(Left, std::chrono::milliseconds(1000)));
    }
    // Stopping the sound is the user's wish, so a fault noticed at the same moment is not reported
    // and the status stays 0.
    if (Interrupt)
        Fault.clear();
    Output.Stop();
    return Fault.empty() ? ExitOk : Fail(ExitFailed, Fault);
}
