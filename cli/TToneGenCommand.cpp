#include "TToneGenCommand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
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
#include "TSoundOutput.h"
#include "TToneGen.h"
#include "TToneSetting.h"
#include "Version.h"

namespace {

// A bad command line: the message names the option and what it accepts.
struct EUsage {
    std::string Message;
};

const std::map<std::string, TTGWave> WaveNames = {
    {"sine", tgSine}, {"square", tgSquare}, {"triangle", tgTriangle}, {"sawtooth", tgSawtooth}, {"noise", tgNoise}};

const char* WaveName(TTGWave Wave)
{
    for (const auto& [Name, Value] : WaveNames)
        if (Value == Wave)
            return Name.c_str();
    return "noise";
}

std::vector<std::string> Split(const std::string& Text, char Separator)
{
    std::vector<std::string> Parts;
    std::istringstream In(Text);
    for (std::string Part; std::getline(In, Part, Separator);)
        Parts.push_back(Part);
    if (!Text.empty() && Text.back() == Separator)
        Parts.emplace_back();
    return Parts;
}

// A number as the messages and the help write it: 20000, 0.5.
std::string Number(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.15g", Value);
    return Text;
}

// A range as the messages and the help write it: 20..20000.
std::string Range(double Lo, double Hi) { return Number(Lo) + ".." + Number(Hi); }
std::string Range(const TToneSetting& Setting) { return Range(Setting.Min, Setting.Max); }
std::string SweepRange() { return Range(TMeasurementSignal::MinSweepHz, TMeasurementSignal::MaxSweepHz); }

int Integer(const std::string& Option, const std::string& Text, int Lo, int Hi, const std::string& Accepts)
{
    int Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < Lo || Value > Hi)
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Accepts};
    return Value;
}

int Integer(const std::string& Option, const std::string& Text, int Lo, int Hi)
{
    return Integer(Option, Text, Lo, Hi, Range(Lo, Hi));
}

float Real(const std::string& Option, const std::string& Text, const std::string& Accepts)
{
    float Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || !(Value >= 0) ||
        !std::isfinite(Value))
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Accepts};
    return Value;
}

// A number with an optional unit suffix, the whole text read; nullopt when it is not one.
std::optional<double> Measure(const std::string& Text, const std::string& Unit)
{
    if (Text.size() < Unit.size() || Text.compare(Text.size() - Unit.size(), Unit.size(), Unit) != 0)
        return std::nullopt;
    const char* const End = Text.data() + Text.size() - Unit.size();
    double Value = 0;
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
    if (Text.size() == Unit.size() || Error != std::errc() || Stop != End || !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

// A duration in whole milliseconds: 250, 250ms, 2s, 1.5s, 10min or 1h; from the component's
// shortest image up to 24 h.
std::int64_t Milliseconds(const std::string& Option, const std::string& Text)
{
    std::optional<double> Ms = Measure(Text, "ms");
    if (!Ms)
        Ms = Measure(Text, "");
    const std::pair<const char*, double> Units[] = {{"s", 1e3}, {"min", 6e4}, {"h", 3.6e6}};
    for (const auto& [Unit, Factor] : Units)
        if (const std::optional<double> Value = Measure(Text, Unit); !Ms && Value)
            Ms = *Value * Factor;
    // Seconds times 1000 may miss the whole number by a rounding error.
    const double Whole = Ms ? std::round(*Ms) : 0;
    if (!Ms || std::abs(*Ms - Whole) > 1e-6 || Whole < ToneSettings::Duration.Min ||
        Whole > TMeasurementSignal::MaxSeconds * 1000)
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Number(ToneSettings::Duration.Min) +
                     " ms to 24 h (250, 250ms, 2s, 1.5s, 10min, 1h)"};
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
    const std::string Accepts = VolumesAccepted();
    if (const std::optional<double> Decibels = Measure(Text, "dB")) {
        if (*Decibels > 0)
            throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Accepts + " up to 0dB"};
        return int(std::lround(100 * std::pow(10.0, *Decibels / 20)));
    }
    return Integer(Option, Text, ToneSettings::LeftVolume.Min, ToneSettings::LeftVolume.Max, Accepts);
}

TTGWave Wave(const std::string& Option, const std::string& Text)
{
    const auto It = WaveNames.find(Text);
    if (It == WaveNames.end())
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects sine, square, triangle, sawtooth or noise"};
    return It->second;
}

const std::map<std::string, TNoiseColour> ColourNames = {
    {"white", TNoiseColour::White}, {"pink", TNoiseColour::Pink}, {"brown", TNoiseColour::Brown}};

const char* ColourName(TNoiseColour Colour)
{
    for (const auto& [Name, Value] : ColourNames)
        if (Value == Colour)
            return Name.c_str();
    return "white";
}

// A choice among named values, for the options that take one word.
template <typename T>
T Named(const std::string& Option, const std::string& Text, const std::vector<std::pair<const char*, T>>& Choices)
{
    std::string Accepts;
    for (const auto& [Name, Value] : Choices) {
        if (Text == Name)
            return Value;
        if (!Accepts.empty())
            Accepts += '|';
        Accepts += Name;
    }
    throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Accepts};
}

// A sweep's ends: F1:F2, each from TMeasurementSignal::MinSweepHz to MaxSweepHz.
std::pair<double, double> SweepEnds(const std::string& Option, const std::string& Text)
{
    const std::vector<std::string> Ends = Split(Text, ':');
    double Hz[2] = {};
    bool Ok = Ends.size() == 2;
    for (std::size_t I = 0; Ok && I < 2; ++I) {
        const auto [End, Error] = std::from_chars(Ends[I].data(), Ends[I].data() + Ends[I].size(), Hz[I]);
        Ok = !Ends[I].empty() && Error == std::errc() && End == Ends[I].data() + Ends[I].size() &&
             Hz[I] >= TMeasurementSignal::MinSweepHz && Hz[I] <= TMeasurementSignal::MaxSweepHz;
    }
    if (!Ok) {
        const TMeasurementSignal Default;
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects F1:F2, each " + SweepRange() + " Hz (" +
                     Number(Default.From) + ':' + Number(Default.To) + ")"};
    }
    return {Hz[0], Hz[1]};
}

// A frequency in hertz within the component's range, fractions allowed.
double Hertz(const std::string& Option, const std::string& Text)
{
    double Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    const TToneSetting& Frequency = ToneSettings::Frequency;
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() ||
        !(Value >= Frequency.Min && Value <= Frequency.Max))
        throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + Range(Frequency) +
                     " (fractions too: 1000.5)"};
    return Value;
}

// What a note name must come to, for the messages: the component's frequencies.
std::string NotesAccepted()
{
    return "a note name from " + Number(ToneSettings::Frequency.Min) + " to " + Number(ToneSettings::Frequency.Max) +
           " Hz";
}

// The note numbers whose notes are in the component's range: N0..N114.
std::string NoteNumbersAccepted()
{
    int Lo = -1, Hi = -1;
    for (int N = 0; N <= MaxNoteNumber; ++N) {
        std::int32_t Octave = 0;
        if (NoteToFrequency("N" + std::to_string(N), Octave) != 0) {
            Lo = Lo < 0 ? N : Lo;
            Hi = N;
        }
    }
    return "N" + std::to_string(Lo) + "..N" + std::to_string(Hi);
}

// The envelope's parts in the order --envelope takes them. They share one range, which the
// messages name once.
constexpr std::array<const TToneSetting*, 5> EnvelopeParts = {
    &ToneSettings::Attack, &ToneSettings::Hold, &ToneSettings::Decay, &ToneSettings::Sustain, &ToneSettings::Release};
static_assert(std::all_of(EnvelopeParts.begin(), EnvelopeParts.end(), [](const TToneSetting* Part) {
    return Part->Min == ToneSettings::Attack.Min && Part->Max == ToneSettings::Attack.Max;
}));
std::string EnvelopeAccepted() { return "A,H,D,S,R, each " + Range(ToneSettings::Attack); }

// The frequency that is played: whole hertz as -i has always printed them, and the
// precise synthesis's fraction to a microhertz.
std::string PlayedFrequency(const TToneGen& Gen)
{
    if (!Gen.Precise())
        return std::to_string(Gen.Frequency());
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.6f", Gen.ExactFrequency());
    std::string Hz = Text;
    Hz.erase(Hz.find_last_not_of('0') + 1);
    if (Hz.back() == '.')
        Hz.pop_back();
    return Hz;
}

// The classic synthesis makes a sine with fewer than three samples a period all silence.
// An envelope with no attack, hold or decay and a sustain of 0 silences on purpose.
bool SilentDespiteShares(const TToneGen& Gen, bool WithEnvelope)
{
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
    const std::uint8_t Silence = Gen.ImageFormat().Silence;
    const std::uint8_t* Data = Gen.GetDataBuffer() + TToneGen::HeaderSize;
    const std::uint8_t* End = Gen.GetDataBuffer() + Gen.WaveDataSize() - TToneGen::MarginSize;
    return std::all_of(Data, End, [Silence](std::uint8_t B) { return B == Silence; });
}

} // namespace

TToneGenCommand::TToneGenCommand(std::ostream& Out, std::ostream& Err) : FOut(Out), FErr(Err) {}

std::string TToneGenCommand::ShortUsage()
{
    return "Usage: tonegen [OPTION]... (-o FILE | -p | -i)\n"
           "Try 'tonegen --help' for the options.\n";
}

// The help's numbers are the settings' own: each "{Name}" in its text is filled in.
std::string TToneGenCommand::Usage()
{
    namespace S = ToneSettings;
    std::string Envelope;
    for (const TToneSetting* Part : EnvelopeParts) {
        if (!Envelope.empty())
            Envelope += ',';
        Envelope += Number(Part->Default);
    }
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
    };
    std::string Text = R"(Usage: tonegen [OPTION]... (-o FILE | -p | -i)
Makes a tone as a WAV image: exports it, plays it, or describes it.
Options are applied in the order given.

  -f, --frequency HZ        {Frequencies}, fractions too: 1000.5 (default {Frequency})
  -n, --note NAME           base frequency from a note name (A, c#, O3C#, >G, D-, N60);
                            repeatable, the octave carries over
  -d, --duration TIME       {Shortest} ms to 24 h (default {Duration} ms): 250, 250ms, 2s, 1.5s, 10min,
                            1h; the component's images last up to {Longest} ms
  -w, --waveform NAME       sine | square | triangle | sawtooth | noise, or the
                            measurement noises white | pink | brown (below)
  -b, --bits 8|16|24|32f    sample width (default 16); 24 and 32f (float) for the
                            measurement signals, 8 for the component's images
  -r, --rate RATE           sample rate, 8000..192000 (default 96000); the component's
                            images are made at 44100 or 96000
  -s, --stereo              two channels
      --route both|left|right|inverted
                            with -s: the signal on both channels (the default), on one
                            of them, or on both with the right one inverted
      --am N:SHARE:FREQ[:WAVE]
                            AM entry N ({Entries}): share {Shares} percent, frequency as a
                            multiplier of the base (or Hz after --am-hz), waveform
      --am-hz               AM frequencies in Hz instead of multipliers
      --am-note N:NAME      AM entry N's frequency from a note name
      --classic             the classic synthesis on period tables, whole hertz only:
                            for images that must match earlier ones byte for byte
      --precise             the precise synthesis, the default (accepted for scripts)
      --envelope A,H,D,S,R  shape with this envelope: attack, hold, decay, release in
                            percent of the length, sustain in percent of full level
      --adsr                shape with the component's current envelope ({Envelope})
  -o, --output FILE         export the image to FILE (- for standard output)
  -p, --play                play it and wait until it ends
      --loop                with --play: play it looped until Ctrl-C
      --no-fade             with --play: start and end the sound abruptly (by default
                            it fades in and out over 5 ms, longer below 50 Hz, so
                            that it does not click)
      --volume L[,R]        output volume for --play, {Volumes} percent (default {Volume}) or
                            decibels of full scale (-6dB is 50); not with -o
      --list-devices        list the sound outputs, one a line, the default first
      --device NAME         with --play: play on the output of this name
  -i, --info                print frequency, duration, waveform, bits, rate, channels,
                            data_size and image_size as key=value lines (on standard
                            error when the image goes to standard output)
  -h, --help                show this help
      --version             show the version

Measurement signals:
      --sweep F1:F2         a sine sweep from F1 to F2 Hz (each {Sweeps}, up or down)
                            over -d, starting at phase zero, at a constant level
      --sweep-law log|linear
                            log (the default): the same time for every octave, the
                            phase of an exponential sine sweep; linear: hertz per second
  -w white|pink|brown       Gaussian noise flat in its colour from 20 Hz to 20 kHz:
                            white, pink (-3 dB per octave) or brown (-6 dB per octave)
      --seed N              the same noise for the same N; without it every run differs
      --level LdBFS         the signal's RMS in dBFS, such as -20dBFS; a level that
                            would clip is refused (a sine's highest is -3.01dBFS, noise's
                            -15dBFS). Without it a tone or sweep peaks at full scale and
                            noise is at -20dBFS
A sweep, a noise colour, --level, --route, -b 24 or 32f, a rate other than 44100 and
96000 or more than {Longest} ms make a measurement signal of the precise synthesis: written
as it is made, in constant memory (RF64 past 4 GiB), and with --play --loop endless (a
sweep starts again). It does not take --classic, -b 8, an envelope or -w noise.

The default synthesis is precise: exact frequencies, fractions of a hertz too, a true
sine, square, triangle and sawtooth built from their harmonics below half the sample
rate, and with --play --loop an endless sound that never repeats and never clicks.
--classic makes the images of the classic period tables byte for byte as before, at
the cost of their distortion: a 5000 Hz sine at about -20.5 dB THD+N and 440 Hz at
-41.5 dB (at 96000 Hz), every sine above about 14700 Hz silent at 44100 Hz, and a loop
that clicks at its seam when the image holds no whole number of periods.

Exit status: 0 done, 1 the export failed or there is no sound output, 2 a bad command line.
)";
    for (const auto& [Hole, Value] : Values)
        for (std::size_t At = Text.find(Hole); At != std::string::npos; At = Text.find(Hole, At + Value.size()))
            Text.replace(At, Hole.size(), Value);
    return Text;
}

int TToneGenCommand::Fail(int Code, const std::string& Message)
{
    FErr << "tonegen: " << Message << '\n';
    return Code;
}

int TToneGenCommand::Run(const std::vector<std::string>& Args, const std::atomic<bool>& Interrupt)
{
    if (Args.empty()) {
        FErr << ShortUsage();
        return ExitUsage;
    }
    try {
        if (!Parse(Args))
            return ExitOk;
    } catch (const EUsage& E) {
        return Fail(ExitUsage, E.Message + " (see tonegen --help)");
    }
    return Execute(Interrupt);
}

// Returns false when help or the version was asked for and shown.
bool TToneGenCommand::Parse(const std::vector<std::string>& Args)
{
    for (std::size_t I = 0; I < Args.size(); ++I) {
        std::string Option = Args[I];
        std::optional<std::string> Inline;
        if (Option.rfind("--", 0) == 0 && Option.find('=') != std::string::npos) {
            Inline = Option.substr(Option.find('=') + 1);
            Option = Option.substr(0, Option.find('='));
        }
        auto Value = [&]() -> std::string {
            if (Inline)
                return *std::exchange(Inline, std::nullopt);
            if (I + 1 >= Args.size())
                throw EUsage{Option + ": a value is missing"};
            return Args[++I];
        };

        if (Option == "-h" || Option == "--help") {
            FOut << Usage();
            return false;
        } else if (Option == "--version") {
            FOut << "tonegen " << SoundgenVersion << "\n";
            return false;
        } else if (Option == "-f" || Option == "--frequency") {
            const std::string Text = Value();
            const double Hz = Hertz(Option, Text);
            FToneOption = Option;
            FActions.emplace_back([this, Hz, Option, Text](TToneGen& G) {
                G.SetExactFrequency(Hz);
                FFraction = Hz == std::floor(Hz) ? std::string() : Option + ": '" + Text + "'";
            });
        } else if (Option == "-n" || Option == "--note") {
            const std::string Note = Value();
            FToneOption = Option;
            FActions.emplace_back([this, Note, Option](TToneGen& G) {
                FFraction.clear(); // the classic synthesis plays a note's nearest hertz, as it always has
                if (G.SetNote(Note) == 0)
                    throw EUsage{Option + ": '" + Note + "' is not " + NotesAccepted() +
                                 "; expects A..G with # or -, after O0..O9 or < and >, or " + NoteNumbersAccepted()};
            });
        } else if (Option == "-d" || Option == "--duration") {
            FDurationMs = Milliseconds(Option, Value());
            // Longer sounds than the component's images are measurement signals.
            if (FDurationMs <= ToneSettings::Duration.Max)
                FActions.emplace_back([Ms = FDurationMs](TToneGen& G) { G.SetDuration(std::int16_t(Ms)); });
        } else if (Option == "-w" || Option == "--waveform") {
            const std::string Text = Value();
            if (const auto It = ColourNames.find(Text); It != ColourNames.end()) {
                FColour = It->second;
            } else {
                if (WaveNames.count(Text) == 0)
                    throw EUsage{Option + ": '" + Text +
                                 "' is not accepted; expects sine, square, triangle, "
                                 "sawtooth, noise, white, pink or brown"};
                const TTGWave W = WaveNames.at(Text);
                FActions.emplace_back([W](TToneGen& G) { G.SetWaveform(W); });
                FColour.reset();
                FToneOption = Option + " " + Text;
            }
        } else if (Option == "-b" || Option == "--bits") {
            FBits = Named<std::string>(Option, Value(), {{"16", "16"}, {"24", "24"}, {"32f", "32f"}, {"8", "8"}});
            if (FBits == "16" || FBits == "8") {
                const TTGResolution R = FBits == "16" ? tg16Bit : tg8Bit;
                FActions.emplace_back([R](TToneGen& G) { G.SetResolution(R); });
            }
        } else if (Option == "-r" || Option == "--rate") {
            FRate = Integer(Option, Value(), TSignalFormat::MinRate, TSignalFormat::MaxRate);
            if (FRate == 96000 || FRate == 44100) {
                const TTGQuality Q = FRate == 96000 ? tgHiQ : tgLoQ;
                FActions.emplace_back([Q](TToneGen& G) { G.SetQuality(Q); });
            }
        } else if (Option == "-s" || Option == "--stereo") {
            FActions.emplace_back([](TToneGen& G) { G.SetStereo(true); });
            FStereo = true;
        } else if (Option == "--sweep") {
            FSweep = SweepEnds(Option, Value());
        } else if (Option == "--sweep-law") {
            FSweepLaw =
                Named<TSweepLaw>(Option, Value(), {{"log", TSweepLaw::Exponential}, {"linear", TSweepLaw::Linear}});
        } else if (Option == "--seed") {
            const std::string Text = Value();
            std::uint64_t Seed = 0;
            const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Seed);
            if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects a whole number 0 or above"};
            FSeed = Seed;
        } else if (Option == "--level") {
            const std::string Text = Value();
            FLevel = Measure(Text, "dBFS");
            if (!FLevel)
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects dBFS RMS, such as -20dBFS"};
        } else if (Option == "--route") {
            FRoute = Named<TChannelRoute>(Option, Value(),
                                          {{"both", TChannelRoute::Both},
                                           {"left", TChannelRoute::Left},
                                           {"right", TChannelRoute::Right},
                                           {"inverted", TChannelRoute::Inverted}});
        } else if (Option == "--list-devices") {
            FListDevices = true;
        } else if (Option == "--device") {
            FDevice = Value();
        } else if (Option == "--am") {
            const std::string Text = Value();
            const std::vector<std::string> Parts = Split(Text, ':');
            if (Parts.size() < 3 || Parts.size() > 4)
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects N:SHARE:FREQ[:WAVE]"};
            const auto Level =
                static_cast<TTGAMLevel>(Integer(Option + " entry", Parts[0], 1, TToneGen::AMEntries) - 1);
            const int Share =
                Integer(Option + " share", Parts[1], ToneSettings::AMAmplitude.Min, ToneSettings::AMAmplitude.Max);
            const float Frequency = Real(Option + " frequency", Parts[2], "a number 0 or above");
            const TTGWave W = Parts.size() == 4 ? Wave(Option + " waveform", Parts[3]) : tgSine;
            FToneOption = Option;
            FActions.emplace_back([=](TToneGen& G) { G.SetAMParameter(Level, std::int16_t(Share), Frequency, W); });
        } else if (Option == "--am-hz") {
            FActions.emplace_back([](TToneGen& G) { G.SetAMUseMultiplier(false); });
        } else if (Option == "--am-note") {
            const std::string Text = Value();
            const std::size_t Colon = Text.find(':');
            if (Colon == std::string::npos)
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects N:NAME"};
            const auto Level =
                static_cast<TTGAMLevel>(Integer(Option + " entry", Text.substr(0, Colon), 1, TToneGen::AMEntries) - 1);
            const std::string Note = Text.substr(Colon + 1);
            FToneOption = Option;
            FActions.emplace_back([=](TToneGen& G) {
                if (G.SetAMNote(Level, Note) == 0)
                    throw EUsage{Option + ": '" + Note + "' is not " + NotesAccepted()};
            });
        } else if (Option == "--precise") {
            FActions.emplace_back([](TToneGen& G) { G.SetPrecise(true); });
            FClassic = false;
        } else if (Option == "--classic") {
            FActions.emplace_back([](TToneGen& G) { G.SetPrecise(false); });
            FClassic = true;
        } else if (Option == "--envelope") {
            const std::string Text = Value();
            const std::vector<std::string> Parts = Split(Text, ',');
            if (Parts.size() != EnvelopeParts.size())
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + EnvelopeAccepted()};
            int P[EnvelopeParts.size()];
            for (std::size_t K = 0; K < EnvelopeParts.size(); ++K)
                P[K] = Integer(Option, Parts[K], EnvelopeParts[K]->Min, EnvelopeParts[K]->Max, EnvelopeAccepted());
            FActions.emplace_back([=](TToneGen& G) {
                G.SetAttack(std::int16_t(P[0]));
                G.SetHold(std::int16_t(P[1]));
                G.SetDecay(std::int16_t(P[2]));
                G.SetSustain(std::int16_t(P[3]));
                G.SetRelease(std::int16_t(P[4]));
            });
            FEnvelope = true;
        } else if (Option == "--adsr") {
            FEnvelope = true;
        } else if (Option == "-o" || Option == "--output") {
            FOutput = Value();
            if (FOutput.empty())
                throw EUsage{Option + ": expects a file name"};
        } else if (Option == "-p" || Option == "--play") {
            FPlay = true;
        } else if (Option == "--loop") {
            FLoop = true;
        } else if (Option == "--no-fade") {
            FFade = false;
        } else if (Option == "--volume") {
            const std::string Text = Value();
            const std::vector<std::string> Parts = Split(Text, ',');
            if (Parts.empty() || Parts.size() > 2)
                throw EUsage{Option + ": '" + Text + "' is not accepted; expects " + VolumesAccepted()};
            FLeftVolume = Volume(Option, Parts[0]);
            FRightVolume = Parts.size() == 2 ? Volume(Option, Parts[1]) : FLeftVolume;
            FVolumeGiven = true;
        } else if (Option == "-i" || Option == "--info") {
            FInfo = true;
        } else {
            throw EUsage{"unknown option '" + Args[I] + "'"};
        }
        if (Inline)
            throw EUsage{Option + ": takes no value"};
    }
    if (FLoop && !FPlay)
        throw EUsage{"--loop: goes with --play"};
    if (!FFade && !FPlay)
        throw EUsage{"--no-fade: goes with --play"};
    if (FOutput.empty() && !FPlay && !FInfo && !FListDevices)
        throw EUsage{"one of -o, -p or -i is required"};
    CheckCombinations();
    return true;
}

// The measurement signals: a sweep, coloured noise, a level, a route, or a format or length
// beyond the component's images.
bool TToneGenCommand::Measuring() const
{
    return FSweep || FColour || FLevel || FRoute || (FRate != 0 && FRate != 44100 && FRate != 96000) || FBits == "24" ||
           FBits == "32f" || FDurationMs > ToneSettings::Duration.Max;
}

// Options that make no sense together are refused rather than one of them ignored.
void TToneGenCommand::CheckCombinations() const
{
    if (FVolumeGiven && !FOutput.empty())
        throw EUsage{"--volume: sets the playback volume, and an exported file has none; set the signal's level "
                     "with --level"};
    if (FDevice && !FPlay)
        throw EUsage{"--device: goes with --play"};
    if (FSweepLaw && !FSweep)
        throw EUsage{"--sweep-law: goes with --sweep"};
    if (FSeed && !FColour)
        throw EUsage{"--seed: goes with -w white, pink or brown"};
    if (FRoute && !FStereo)
        throw EUsage{"--route: needs two channels (-s)"};
    const std::string Signal = FSweep ? "--sweep" : FColour ? std::string("-w ") + ColourName(*FColour) : "";
    if (FSweep && FColour)
        throw EUsage{std::string("--sweep and -w ") + ColourName(*FColour) + " are two signals; give one"};
    if (!Signal.empty() && !FToneOption.empty())
        throw EUsage{FToneOption + ": shapes a tone, and " + Signal + " makes another signal; give one"};
    if (!Measuring())
        return;
    // What asks for a measurement signal, for the messages.
    const std::string Asked = !Signal.empty()                   ? Signal
                              : FLevel                          ? "--level"
                              : FRoute                          ? "--route"
                              : FBits == "24" || FBits == "32f" ? "-b " + FBits
                              : FDurationMs > ToneSettings::Duration.Max
                                  ? "-d over " + Number(ToneSettings::Duration.Max) + " ms"
                                  : "-r " + std::to_string(FRate);
    const std::string Legacy = " the component's images (8 or 16 bits, 44100 or 96000 Hz, up to " +
                               Number(ToneSettings::Duration.Max) + " ms)";
    if (FClassic)
        throw EUsage{"--classic: makes" + Legacy + " only, and " + Asked + " needs the precise synthesis"};
    if (FBits == "8")
        throw EUsage{"-b 8: is for" + Legacy + "; " + Asked + " takes -b 16, 24 or 32f"};
    if (FEnvelope)
        throw EUsage{"--envelope and --adsr: shape" + Legacy + " only, not " + Asked};
}

int TToneGenCommand::Execute(const std::atomic<bool>& Interrupt)
{
    TDeviceOutput& Sound = ProcessOutput();
    if (FListDevices) {
        for (const std::string& Name : Sound.Outputs())
            FOut << Name << '\n';
        if (FOutput.empty() && !FPlay && !FInfo)
            return ExitOk;
    }
    if (FDevice) {
        if (!Sound.Knows(*FDevice))
            return Fail(ExitFailed, "--device: there is no sound output named '" + *FDevice +
                                        "'; tonegen --list-devices lists them");
        Sound.UseOutput(*FDevice);
    }

    TToneGen Gen(nullptr);
    // The component's own default stays the classic synthesis, for the forms that store it.
    Gen.SetPrecise(true);
    try {
        for (const TAction& Action : FActions)
            Action(Gen);
        // Known only once every option is in: --classic may come before or after -f.
        if (!Gen.Precise() && !FFraction.empty())
            throw EUsage{FFraction + " has a fraction of a hertz, and the classic synthesis (--classic) "
                                     "plays whole hertz only"};
        if (Measuring())
            return ExecuteMeasurement(Gen, Interrupt);
    } catch (const EUsage& E) {
        return Fail(ExitUsage, E.Message + " (see tonegen --help)");
    }

    const bool Made = FEnvelope ? Gen.PrepareADSR() : Gen.Prepare();
    if (!Made)
        return Fail(ExitFailed, "not enough memory for the image");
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
    if (ToStdout) {
        FOut.write(reinterpret_cast<const char*>(Gen.GetDataBuffer()), Gen.WaveDataSize());
        if (!FOut.flush())
            return Fail(ExitFailed, "cannot write the image to standard output");
    } else if (std::error_code Error; !FOutput.empty() && !Gen.ExportFile(FOutput, Error)) {
        return Fail(ExitFailed, "cannot write '" + FOutput + "': " + Error.message());
    }

    if (FPlay) {
        PlayOn(Gen);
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
    Gen.SetAsync(FLoop);
    Gen.Output().SetFading(FFade);
}

int TToneGenCommand::ExecuteMeasurement(TToneGen& Gen, const std::atomic<bool>& Interrupt)
{
    TMeasurementSignal Signal;
    Signal.Format.Rate = FRate != 0 ? FRate : Gen.ImageFormat().Rate;
    Signal.Format.Encoding = FBits == "24"    ? TSampleEncoding::Pcm24
                             : FBits == "32f" ? TSampleEncoding::Float32
                                              : TSampleEncoding::Pcm16;
    Signal.Format.Channels = Gen.Stereo() ? 2 : 1;
    Signal.Format.Route = FRoute.value_or(TChannelRoute::Both);
    Signal.Seconds = double(FDurationMs != 0 ? FDurationMs : Gen.Duration()) / 1000;
    Signal.Level = FLevel;
    std::string Described;
    if (FSweep) {
        Signal.Kind = TSignalKind::Sweep;
        std::tie(Signal.From, Signal.To) = *FSweep;
        Signal.Law = FSweepLaw.value_or(TSweepLaw::Exponential);
        std::ostringstream Text;
        Text << "sweep=" << Signal.From << ':' << Signal.To
             << "\nsweep_law=" << (Signal.Law == TSweepLaw::Linear ? "linear" : "log") << '\n';
        Described = Text.str();
    } else if (FColour) {
        Signal.Kind = TSignalKind::Noise;
        Signal.Colour = *FColour;
        Signal.Seed = FSeed;
        Described = std::string("waveform=") + ColourName(*FColour) + '\n';
    } else {
        Signal.Parts = Gen.PreciseParts(Signal.Format.Rate);
        for (const TTonePart& Part : Signal.Parts)
            if (Part.Share > 0 && Part.Wave > tgSawtooth)
                throw EUsage{"-w noise: the component's noise is for its own images; for a measurement signal "
                             "use -w white, pink or brown"};
        Described = "frequency=" + PlayedFrequency(Gen) + "\nwaveform=" + WaveName(Gen.Waveform()) + '\n';
    }
    if (const std::string Fault = Signal.Fault(); !Fault.empty())
        throw EUsage{Fault};

    const bool ToStdout = FOutput == "-";
    if (FInfo) {
        std::ostream& Info = ToStdout ? FErr : FOut;
        Info << Described << "duration=" << std::llround(Signal.Seconds * 1000) << '\n'
             << "bits=" << (FBits == "32f" ? "32f" : std::to_string(Signal.Format.Bits())) << '\n'
             << "rate=" << Signal.Format.Rate << '\n'
             << "channels=" << Signal.Format.Channels << '\n'
             << "data_size=" << Signal.DataSize() << '\n'
             << "image_size=" << Signal.FileSize() << '\n';
    }
    if (ToStdout) {
        if (!Signal.Write(FOut))
            return Fail(ExitFailed, "cannot write the signal to standard output");
    } else if (std::error_code Error; !FOutput.empty() && !Signal.Export(FOutput, Error)) {
        return Fail(ExitFailed, "cannot write '" + FOutput + "': " + Error.message());
    }
    if (!FPlay || Interrupt)
        return ExitOk;

    PlayOn(Gen);
    Gen.PresetVolume();
    TSoundOutput& Output = Gen.Output();
    // Made at the rate the device runs at, so that nothing converts it on the way.
    const int Native = Output.NativeRate();
    if (!Output.PlayStream(Signal.MakeStream(Native > 0 ? Native : Signal.Format.Rate, FLoop)))
        return Fail(ExitFailed, Output.Fault().empty() ? "the sound output did not take the sound" : Output.Fault());
    // Ctrl-C ends the rest at once; a lost output is looked for once a second.
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::llround(Signal.Seconds * 1000));
    while (!Interrupt && Output.Fault().empty()) {
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(End - std::chrono::steady_clock::now());
        if (!FLoop && Left.count() <= 0)
            break;
        Output.Rest(FLoop ? std::chrono::milliseconds(1000) : std::min(Left, std::chrono::milliseconds(1000)));
    }
    const std::string Fault = Interrupt ? std::string() : Output.Fault();
    Output.Stop();
    return Fault.empty() ? ExitOk : Fail(ExitFailed, Fault);
}
