/*
 * Runs the tonegen command inside the test process and judges it by what a user would see: exit
 * status, the text on both streams, the bytes it writes, and the state it leaves in the sound
 * service. Most tests pass an argument list through one helper that builds a fresh command, runs
 * it to the end and returns status and texts; tests that need a signal to arrive build the command
 * themselves so they can hold the interrupt flag. Exported images are compared with one made
 * directly on a TToneGen, or read back as WAV and measured with the Measure functions, so
 * expectations come from arithmetic and signal theory and not from stored files. Files go to a
 * temporary directory made and removed around each test, while the sound service is one instance
 * shared by the whole process, so what a test sets there can reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "SignalMeasures.h"
#include "TSoundService.h"
#include "TToneGen.h"
#include "TToneGenCommand.h"
#include "TToneSetting.h"
#include "TWaveFields.h"
#include "TWaveFile.h"
#include "Version.h"

namespace fs = std::filesystem;

namespace {

// What one finished run leaves behind. Out can be a whole WAV image when the run had "-o -", so it
// may hold zero bytes and must be handled by its size, not as a C string.
struct TResult {
    int Code;
    std::string Out, Err;
};

// Runs one command line, given without the program name, and collects the result. The interrupt
// flag stays 0 for the whole call, so the run ends by itself; a line with --loop and -p would not
// return from here.
TResult Tonegen(const std::vector<std::string>& Args)
{
    std::ostringstream Out, Err;
    std::atomic<int> Interrupt{0};
    // A new command object for each run: options gather in its members as they are parsed, so a
    // reused one would carry the settings of the line before into the next.
    const int Code = TToneGenCommand(Out, Err).Run(Args, Interrupt);
    return {Code, Out.str(), Err.str()};
}

// The image a component makes with these settings, as "-o -" writes it.
std::string Image(bool Precise, const std::function<void(TToneGen&)>& Settings)
{
    // Lives only in this function, which is why the image is copied into the returned string and
    // not handed out as a pointer into the component's buffer.
    TToneGen Gen(nullptr);
    Gen.SetPrecise(Precise);
    Settings(Gen);
    // Makes the image, so it has to come after the settings and before the buffer and its size are
    // read. It is an EXPECT because googletest's ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_TRUE(Gen.Prepare());
    // The length is passed along with the pointer because a WAV image is full of zero bytes: a
    // string built from the pointer alone would stop at the first of them.
    return {reinterpret_cast<const char*>(Gen.GetDataBuffer()), std::size_t(Gen.WaveDataSize())};
}

// The 16-bit mono samples of a WAV image.
std::vector<double> Samples(const std::string& Image)
{
    // Relies on the plain 44-byte WAV header: the size of the data stands in the four bytes at
    // offset 40 and the samples start at 44. Another header layout, or samples of another width,
    // would be misread here without any error.
    std::uint32_t DataSize = 0;
    std::memcpy(&DataSize, Image.data() + 40, 4);
    // The size is taken from the header and not from the image's length, because more bytes follow
    // the samples. An odd size loses its last byte: 1499 bytes give 749 samples.
    std::vector<double> Signal(DataSize / 2);
    for (std::size_t I = 0; I < Signal.size(); ++I) {
        std::int16_t Sample = 0;
        std::memcpy(&Sample, Image.data() + 44 + 2 * I, 2);
        // Kept in sample steps, -32768..32767, not scaled to a full scale of 1.
        Signal[I] = Sample;
    }
    return Signal;
}

// Gives each test a directory of its own. googletest builds a new fixture object for each test, so
// SetUp and TearDown bracket every one of them and a file left by one test cannot satisfy or spoil
// an existence check in another.
class CommandTest : public ::testing::Test {
protected:
    // The process id keeps two test processes that run at the same time out of each other's files.
    fs::path Dir = fs::temp_directory_path() / ("tonegen-cli-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(Dir); }
    void TearDown() override { fs::remove_all(Dir); }
    // Only forms the path; it does not create the file, so a refused export can be checked by the
    // file's absence.
    std::string File(const char* Name) { return (Dir / Name).string(); }
};

// Checks the description as a whole, so the order of its lines counts too. The length is 44100
// frames * 2 bytes * 17 ms / 1000 = 1499.4, cut to 1499 bytes, which is odd and so not a whole
// number of 16-bit samples. The image is 76 bytes longer than its data.
TEST_F(CommandTest, InfoDescribesTheImage)
{
    const TResult R = Tonegen({"-f", "1000", "-d", "17", "-w", "square", "-b", "16", "-r", "44100", "-i"});
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Out, "frequency=1000\nduration=17\nwaveform=square\nbits=16\nrate=44100\nchannels=1\n"
                     "data_size=1499\nimage_size=1575\n");
    // Shows that options act on one component in the order given: each ">A" goes an octave up from
    // where the note before it left off, 440 to 880 to 1760 Hz. The 15 characters compared are the
    // first line with its line break.
    EXPECT_EQ(Tonegen({"--note", ">A", "--note=>A", "-i"}).Out.substr(0, 15), "frequency=1760\n");
}

// A number without a unit is milliseconds. Each expected line ends in its line break, so that
// "duration=250" cannot be found inside a longer number such as 2500.
TEST_F(CommandTest, DurationsTakeUnits)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"250", "duration=250\n"},   {"250ms", "duration=250\n"}, {"2s", "duration=2000\n"},
        {"1.5s", "duration=1500\n"}, {"0.01s", "duration=10\n"},  {"32.767s", "duration=32767\n"},
    };
    for (const auto& [Text, Line] : Cases) {
        const TResult R = Tonegen({"-d", Text, "-i"});
        EXPECT_EQ(R.Code, 0) << Text << R.Err;
        EXPECT_NE(R.Out.find(Line), std::string::npos) << Text << R.Out;
    }
}

// Exports 8-bit stereo noise with a partial and an envelope to a file, and checks the file's size
// and first bytes.
TEST_F(CommandTest, ExportWritesTheComponentsImage)
{
    const TResult R = Tonegen(
        {"-w", "noise", "-b", "8", "-s", "--am", "1:20:2:square", "--envelope", "5,0,10,80,20", "-o", File("a.wav")});
    // Stops the test here on a failure, since the file read below would be missing or incomplete.
    ASSERT_EQ(R.Code, 0) << R.Err;
    std::ifstream In(File("a.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    // Header, samples and the part after them: the default 100 ms at the default 96000 Hz is 9600
    // frames, times two channels of one byte makes 19200, and 32 bytes follow the data.
    ASSERT_EQ(Bytes.size(), 44u + 19200 + 32);
    EXPECT_EQ(Bytes.substr(0, 4), "RIFF");
    // 8-bit WAV samples are unsigned, so silence is the middle value 128 and not 0. The cast is
    // needed because a plain char may be signed, and 128 would then read as -128.
    EXPECT_EQ(static_cast<unsigned char>(Bytes[44]), 128); // the envelope starts from silence
}

// One command line that must be refused. Args leaves out the output option, which ExpectRefused
// adds, and Says is a fragment looked for anywhere on standard error, so it may be just the part
// that matters.
struct TBadCase {
    std::vector<std::string> Args;
    std::string Says;
};

// A command line that exports to Out is refused with what the case says, and writes nothing.
void ExpectRefused(const TBadCase& C, const std::string& Out)
{
    // The output option goes in front on purpose. Some cases end with an option whose value is
    // missing, such as a lone "-f": with "-o" after it, "-f" would take "-o" as its value and the
    // case would test something else. Likewise nothing may follow the "--" cases.
    std::vector<std::string> Args = {"-o", Out};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TResult R = Tonegen(Args);
    // These are EXPECTs, so one wrong case is reported and the remaining ones still run.
    EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage) << C.Says;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists(Out)) << C.Says;
}

// Each row breaks one rule of the option syntax or of a value's range and expects the message to
// name the option as it was typed: "-f" in one row, "--frequency" in another.
TEST_F(CommandTest, BadCommandLinesNameTheOptionAndWriteNothing)
{
    // One path serves all the rows, which works because a refused line leaves no file. If a row
    // did write it, the rows after it would fail their existence check as well, so the first
    // failure is the one to look at.
    const std::string Out = File("never.wav");
    // Some rows sit just past a limit. 86400001 is one millisecond over 24 h; 1.0005s is 1000.5
    // ms, not a whole millisecond; 1e39 is an ordinary double but larger than a float can hold.
    // "O9G#" is a well-formed name whose pitch is too high: it is MIDI note 140, 440 * 2^(71/12),
    // about 26580 Hz and so above 20000.
    const TBadCase Cases[] = {
        {{"-f", "5"}, "-f: '5' is not accepted; expects 20..20000"},
        {{"--frequency", "abc"}, "--frequency: 'abc'"},
        {{"-d", "86400001"}, "expects 10 ms to 24 h"},
        {{"-w", "saw"}, "expects sine, square, triangle, sawtooth, noise, white, pink or brown"},
        {{"-b", "12"}, "-b: '12' is not accepted; expects 16|24|32f|8"},
        {{"-r", "4000"}, "-r: '4000' is not accepted; expects 8000..192000"},
        {{"--am", "9:10:1"}, "--am entry: '9'"},
        {{"--am", "1:101:1"}, "--am share"},
        {{"--am", "1:10"}, "expects N:SHARE:FREQ[:WAVE]"},
        {{"--am", "1:10:x"}, "--am frequency"},
        {{"--am", "1:100:nan"}, "--am frequency: 'nan'"},
        {{"--am", "1:100:1e39"}, "--am frequency: '1e39'"},
        {{"--am", "1:100:inf"}, "--am frequency: 'inf'"},
        {{"-n", "N-$FFFFFFFF"}, "-n: 'N-$FFFFFFFF' is not a note name"},
        {{"--am-note", "2:H"}, "--am-note: 'H' is not a note name"},
        {{"-n", "B#"}, "-n: 'B#' is not a note name"},
        {{"-n", "O9G#"}, "'O9G#' is not a note name within 20..20000 Hz"},
        {{"--envelope", "1,2,3"}, "expects A,H,D,S,R"},
        {{"--volume", "50,101"}, "--volume"},
        {{"--volume", "3dB"}, "--volume: '3dB' is not accepted; expects L or L,R, each 0..100 or -NdB up to 0dB"},
        {{"--volume", "-6dB,x"}, "--volume: 'x' is not accepted"},
        {{"--volume", "dB"}, "--volume: 'dB' is not accepted"},
        {{"-d", "5ms"}, "-d: '5ms' is not accepted; expects 10 ms to 24 h (250, 250ms, 2s, 1.5s, 10min, 1h)"},
        {{"-d", "25h"}, "-d: '25h' is not accepted"},
        {{"-d", "1.0005s"}, "-d: '1.0005s' is not accepted"},
        {{"-d", "2sec"}, "-d: '2sec' is not accepted"},
        {{"-d", "infs"}, "-d: 'infs' is not accepted"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-f"}, "-f: a value is missing"},
        {{"--stereo=yes"}, "--stereo: takes no value"},
        {{"--no-fade"}, "--no-fade: goes with --play"},
    };
    for (const TBadCase& C : Cases)
        ExpectRefused(C, Out);
    // Called directly and not through ExpectRefused, whose added "-o" would give the command
    // something to do and make this line valid.
    EXPECT_EQ(Tonegen({"-f", "440"}).Code, TToneGenCommand::ExitUsage); // nothing to do
    // A description is something to do, but it does not count as the playback that --loop belongs
    // to.
    EXPECT_EQ(Tonegen({"--loop", "-i"}).Code, TToneGenCommand::ExitUsage);
}

// Note names in every notation against the equal temperament (A4 = MIDI 69 = 440 Hz): the
// precise synthesis plays the exact frequency, the classic one its nearest hertz, halves
// upward. The component's names keep their meaning where a name could be read both ways.
TEST_F(CommandTest, NoteNamesOfEveryNotationAreEqualTempered)
{
    struct TCase {
        const char* Name;
        int Midi; // the note, as MIDI numbers it
    };
    // The notations count octaves differently. In scientific pitch the octave changes at C, so Cb4
    // is B3, MIDI 59, and E#4 is F4, 65. In the component's O names it changes at A: O3A is 57 and
    // O3C# lies four semitones up, at 61. N numbers are MIDI numbers less 21, so N60 is 81.
    // Without an octave the names fall in the one of A = 440 Hz: "D-" is D5 lowered to 73, and
    // "<C" is C5 an octave down, 60.
    const TCase Cases[] = {
        {"A4", 69},      {"C4", 60},        {"C#4", 61},  {"Db4", 61},   {"Bb3", 58},     {"b3", 59},
        {"Cb4", 59},     {"E#4", 65},       {"E0", 16},   {"G9", 127},   {"midi:60", 60}, {"MIDI:69", 69},
        {"midi:16", 16}, {"midi:127", 127}, {"O3C#", 61}, {"O4A", 69},   {"N60", 81},     {"N0", 21},
        {"A", 69},       {"<C", 60},        {"D-", 73},   {"N114", 135},
    };
    for (const auto& [Name, Midi] : Cases) {
        // Twelve equal steps to the octave from A4: MIDI 60 gives 440 * 2^(-9/12) = 261.6256 Hz.
        const double Hz = 440 * std::pow(2.0, (Midi - 69) / 12.0);
        char Exact[64], Classic[64];
        std::snprintf(Exact, sizeof Exact, "frequency=%.6f", Hz);
        // Adding a half before the cut to int rounds to the nearest hertz with halves upward:
        // 277.18 gives 277 and 261.63 gives 262.
        std::snprintf(Classic, sizeof Classic, "frequency=%d\n", int(Hz + 0.5));
        std::string Precise = Exact;
        // Removes the zeros that %.6f adds, since the command prints none. The decimal point stops
        // the search, so zeros of the whole part survive: "440.000000" becomes "440." here and
        // "440" once the point is dropped below.
        Precise.erase(Precise.find_last_not_of('0') + 1);
        if (Precise.back() == '.')
            Precise.pop_back();
        // The same name with each synthesis: the precise one is the default and --classic asks for
        // the other.
        const TResult R = Tonegen({"-n", Name, "-i"}), Whole = Tonegen({"--classic", "-n", Name, "-i"});
        EXPECT_EQ(R.Out.substr(0, R.Out.find('\n')), Precise) << Name << R.Err;
        // Here the line break is part of both sides, so a classic frequency followed by decimals
        // would not pass. With no output at all, npos + 1 wraps to 0, the substring is empty and
        // the check fails as it should.
        EXPECT_EQ(Whole.Out.substr(0, Whole.Out.find('\n') + 1), Classic) << Name << Whole.Err;
    }
    // A name outside the range, or of no notation, is refused with the notations there are.
    for (const char* Name : {"C-1", "E-1", "midi:15", "midi:128", "C10", "H4", "A4#", "midi:", "midi:-1", "Bb"}) {
        // Well-formed names are among these. C-1 is about 8.2 Hz and midi:15 about 19.4 Hz, both
        // below the 20 Hz limit, while midi:16 at 20.6 Hz is the lowest note accepted in the table
        // above. C10 is past G9, the last of its notation, and "Bb" has no octave number.
        const TResult R = Tonegen({"-n", Name, "-i"});
        EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage) << Name;
        // Whatever notation the bad name resembles, the message must offer all four.
        for (const char* Notation : {"O0..O9", "N0..N114", "scientific pitch C-1..G9", "midi:0..127"})
            EXPECT_NE(R.Err.find(Notation), std::string::npos) << Name << ": " << R.Err;
    }
}

// The GNU spellings of a command line mean what its plain spelling means: attached values,
// bundled flags, --opt=value, shortened long options, --, rates in kilohertz.
TEST_F(CommandTest, GnuSpellingsMeanWhatThePlainOnesDo)
{
    // Each pair holds the GNU spelling and its plain form, and both must describe the same image.
    // In "-sib24" the flags s and i are taken one by one until b, which needs a value and takes
    // the rest, 24. "--freq", "--dur" and "--ste" work because only one long option begins that
    // way.
    const std::pair<std::vector<std::string>, std::vector<std::string>> Cases[] = {
        {{"-f1000", "-d1s", "-i"}, {"-f", "1000", "-d", "1s", "-i"}},
        {{"-si", "-f", "500"}, {"-s", "-i", "-f", "500"}},
        {{"-sib24", "-r48000"}, {"-s", "-i", "-b", "24", "-r", "48000"}},
        {{"--frequency=1000.5", "--note=>A", "--waveform=square", "-i"},
         {"--frequency", "1000.5", "--note", ">A", "--waveform", "square", "-i"}},
        {{"--freq", "700", "--dur=2s", "--ste", "-i"}, {"-f", "700", "-d", "2s", "-s", "-i"}},
        {{"-r", "48k", "-b", "24", "-i"}, {"-r", "48000", "-b", "24", "-i"}},
        {{"-r", "44.1k", "-i"}, {"-r", "44100", "-i"}},
        {{"--rate=192k", "--sweep=20:20000", "-i", "--"}, {"-r", "192000", "--sweep", "20:20000", "-i"}},
        {{"--level", "-20dBFS", "-w", "pink", "-i"}, {"--level=-20dBFS", "-wpink", "-i"}},
    };
    for (const auto& [Gnu, Plain] : Cases) {
        const TResult R = Tonegen(Gnu), Expected = Tonegen(Plain);
        EXPECT_EQ(R.Code, 0) << Gnu[0] << ": " << R.Err;
        EXPECT_EQ(R.Out, Expected.Out) << Gnu[0];
        // Without this a pair in which both spellings printed nothing would count as equal.
        EXPECT_FALSE(R.Out.empty()) << Gnu[0];
    }
    // In a bundle the message names the letter at fault and not the whole word: "-sx" complains of
    // -x, and "-sb" of -b without its value. Rates in kilohertz must come to a whole number of
    // hertz within the range: 7.9k is 7900, below 8000, and 44.1005k is 44100.5.
    const TBadCase Refused[] = {
        {{"--", "-i"}, "unknown option '-i'"}, // after --, no option: and tonegen takes nothing else
        {{"-i", "tone.wav"}, "unknown option 'tone.wav'"},
        {{"-sx"}, "unknown option '-x'"},
        {{"--s"}, "unknown option '--s'"}, // stereo, sweep, seed...
        {{"--loop=1", "-p"}, "--loop: takes no value"},
        {{"--sweep"}, "--sweep: a value is missing"},
        {{"-sb"}, "-b: a value is missing"},
        {{"-r", "48kk"}, "-r: '48kk' is not accepted; expects 8000..192000 (or 8k..192k)"},
        {{"-r", "7.9k"}, "-r: '7.9k' is not accepted"},
        {{"-r", "44.1005k"}, "-r: '44.1005k' is not accepted"},
    };
    for (const TBadCase& C : Refused)
        ExpectRefused(C, File("never.wav"));
}

// The manual pages say the sound server's latencies that the programs ask for.
TEST_F(CommandTest, ManualPagesSayTheLatenciesInUse)
{
    // Binds each page to the constants of the sound service, so that changing a latency without
    // changing its page fails here. The pages are read from MANUAL_DIR, which the build has to
    // define.
    const std::pair<const char*, const TSoundService::TBuffering&> Pages[] = {
        {"tonegen.1", TSoundService::Steady}, {"soundgen.1", TSoundService::Responsive}};
    for (const auto& [Page, Buffering] : Pages) {
        std::ifstream In(fs::path(MANUAL_DIR) / Page);
        const std::string Text{std::istreambuf_iterator<char>(In), {}};
        const std::size_t At = Text.find(".It Ev PULSE_LATENCY_MSEC\n");
        ASSERT_NE(At, std::string::npos) << Page;
        // Cuts out this variable's entry alone, up to the next line that opens with a dot, as an
        // mdoc macro does. Otherwise the same words in another entry could satisfy the check.
        const std::string Said = Text.substr(At, Text.find("\n.", At + 1) - At);
        EXPECT_NE(Said.find(std::string("; ") + Buffering.PulseLatencyMs + " unless it is set"), std::string::npos)
            << Page << ": " << Said;
    }
}

// The measurement signals' spellings, as -i describes what they make.
TEST_F(CommandTest, MeasurementSignalsTakeTheirSpellings)
{
    // Each expected text is a run of neighbouring lines searched for in the description, so the
    // order of the lines is checked too. Sizes are frames times bytes: 10 s at 48000 Hz in 24 bits
    // is 480000 * 3 = 1440000. The 24-hour case comes to 192000 * 2 * 4 * 86400 = 132710400000
    // bytes, far beyond 32 bits, and is only described here. The J-test's two frequencies are the
    // rate over 4 and over 192: 44100 gives 11025 and 229.6875.
    const std::pair<std::vector<std::string>, const char*> Cases[] = {
        {{"--sweep", "20:20000", "-d", "10s", "-r", "48000", "-b", "24"},
         "sweep=20:20000\nsweep_law=log\nduration=10000\nbits=24\nrate=48000\nchannels=1\ndata_size=1440000\n"
         "image_size=1440080\n"},
        {{"--sweep", "20000:1", "--sweep-law", "linear", "-d", "1s", "-r", "44100"},
         "sweep=20000:1\nsweep_law=linear\nduration=1000\nbits=16\nrate=44100\n"},
        {{"--sweep=100:1000", "--sweep-law=log", "-d", "1.5min", "-r", "8000"}, "sweep_law=log\nduration=90000\n"},
        {{"-w", "pink", "--seed", "7", "-d", "10min", "-r", "48000", "-b", "24", "-s"},
         "waveform=pink\nduration=600000\nbits=24\nrate=48000\nchannels=2\ndata_size=172800000\n"},
        {{"-w", "brown", "-d", "24h", "-b", "32f", "-r", "192000", "-s"},
         "waveform=brown\nduration=86400000\nbits=32f\nrate=192000\nchannels=2\ndata_size=132710400000\n"
         "image_size=132710400094\n"},
        {{"-w", "white", "--level", "-30dBFS"}, "waveform=white\nduration=100\nbits=16\nrate=96000\n"},
        {{"--imd", "smpte", "-d", "1s", "-r", "48000"}, "imd=60:7000:4\nduration=1000\nbits=16\nrate=48000\n"},
        {{"--imd=din"}, "imd=250:8000:4\n"},
        {{"--imd", "ccif", "-b", "32f", "-r", "48000"}, "imd=19000:20000:1\n"},
        {{"--imd", "1000:1100.5:2", "--level", "-20dBFS"}, "imd=1000:1100.5:2\n"},
        {{"-f", "997", "--level", "-20dBFS", "-r", "48000", "-b", "24"}, "frequency=997\nwaveform=sine\n"},
        {{"-f", "1000", "-s", "--route", "inverted"}, "channels=2\n"},
        {{"-f", "1000", "-d", "40000"}, "duration=40000\nbits=16\nrate=96000\nchannels=1\ndata_size=7680000\n"},
        {{"-w", "pink", "-w", "sine", "-f", "500", "-b", "24"}, "frequency=500\nwaveform=sine\n"},
        {{"-w", "square", "--duty=25%", "-f", "1000"}, "frequency=1000\nwaveform=square\nduty=25\n"},
        {{"--burst=10:100", "--window=rect"}, "waveform=sine\nburst=10:100\nwindow=rect\nduration=100\n"},
        {{"--burst", "cea2010"}, "burst=6.5\nwindow=hann\n"},
        {{"--burst", "cea2010:200", "-f", "50"}, "frequency=50\nwaveform=sine\nburst=6.5:200\n"},
        {{"--multitone", "20:20000:31", "--fft", "65536", "-d", "2s", "-r", "48k"},
         "multitone=20:20000:31\nfft=65536\nduration=2000\n"},
        {{"--multitone=100:1000:5"}, "multitone=100:1000:5\nduration=100\n"},
        {{"-wpink", "--periodic=4096", "--band=100:10000", "--seed", "2"},
         "waveform=pink\nperiodic=4096\nband=100:10000\nduration=100\n"},
        {{"--jtest", "-r", "44.1k", "-b", "24"}, "jtest=11025:229.6875\nduration=100\nbits=24\n"},
        {{"--harmonics", "2:-40,3:-60.5"}, "waveform=sine\nharmonics=2:-40,3:-60.5\nduration=100\n"},
        {{"--mod=fm:100:240.48", "-f", "1000"}, "frequency=1000\nwaveform=sine\nmod=fm:100:240.48\n"},
        {{"--mod", "am:100:50"}, "mod=am:100:50\n"},
        {{"-s", "--right-frequency", "1004", "--phase", "-90"}, "right_frequency=1004\nphase=-90\nduration=100\n"},
        {{"--dither", "tpdf", "-b", "24"}, "dither=tpdf\nduration=100\nbits=24\n"},
        // No dither is the component's own image, as -i describes those.
        {{"--dither", "none", "-r", "44100"}, "frequency=440\nduration=100\nwaveform=sine\nbits=16\nrate=44100\n"},
        {{"--level", "0dBu", "--cal", "2Vrms"}, "frequency=440\nwaveform=sine\nduration=100\n"},
        {{"--level=-20dBFS", "--dbfs=aes17"}, "frequency=440\nwaveform=sine\nduration=100\n"},
    };
    for (const auto& [Options, Lines] : Cases) {
        std::vector<std::string> Args = Options;
        Args.emplace_back("-i");
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, 0) << Options[0] << R.Err;
        EXPECT_NE(R.Out.find(Lines), std::string::npos) << Options[0] << "\n" << R.Out;
    }
}

// What the command exports, measured from its samples.
TEST_F(CommandTest, MeasurementSignalsAreWhatTheyAsk)
{
    // Takes the arguments by value so that it can add the output option to its own copy. The image
    // comes back in R.Out and is parsed from memory, so no file is involved.
    const auto Export = [](std::vector<std::string> Args) {
        Args.insert(Args.end(), {"-o", "-"});
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, 0) << R.Err;
        return TWaveFile::FromBytes(R.Out);
    };
    const TWaveFile Sweep = Export({"--sweep", "20:20000", "-d", "4s", "-r", "48000", "-b", "24"});
    // The samples are indexed next, so a missing channel has to end the test here.
    ASSERT_EQ(Sweep.Channels.size(), 1u);
    EXPECT_EQ(Sweep.Channels[0][0], 0.0);
    // The natural logarithm of the ratio between the sweep's ends, 20000 / 20 = 1000: about 6.908.
    // The frequency grows by the factor e raised to this over the whole sweep.
    const double Octaves = std::log(1000.0);
    // The cycles a logarithmic sweep has run through at time T, which is the integral of its
    // frequency 20 * exp(T / 4 * Octaves). It is 0 at the start and about 11570 after the four
    // seconds, and its slope rises from 20 to 20000 Hz. expm1 keeps precision near T = 0, where
    // the exponential is close to 1.
    const auto Law = [Octaves](double T) { return 20 * 4 / Octaves * std::expm1(T / 4 * Octaves); };
    EXPECT_LT(Measure::CheckSweep(Sweep.Channels[0], 48000, Law).FrequencyError, 0.0005);

    // One second holds 997 whole periods, so no part of a period tilts the RMS. The level asked
    // for is an RMS level, which is why RMS is measured here and not the peak.
    const TWaveFile Tone = Export({"-f", "997", "--level", "-20dBFS", "-r", "48000", "-b", "32f", "-d", "1s"});
    EXPECT_TRUE(Tone.Float);
    EXPECT_NEAR(Measure::RmsDb(Tone.Channels[0]), -20, 0.05);

    const TWaveFile Inverted = Export({"-f", "1000", "-s", "--route", "inverted", "-b", "24", "-r", "48000"});
    ASSERT_EQ(Inverted.Channels.size(), 2u);
    // Compared exactly, sample by sample, since an inverted channel is the same numbers with the
    // other sign. ASSERT stops at the first difference, so a wrong channel does not print
    // thousands of lines.
    for (std::size_t I = 0; I < Inverted.Channels[0].size(); ++I)
        ASSERT_EQ(Inverted.Channels[1][I], -Inverted.Channels[0][I]) << I;

    // Two separate runs must agree in every sample: the seed alone decides the noise, and nothing
    // of an earlier run enters into it.
    const std::vector<std::string> Seeded = {"-w", "pink", "--seed", "3", "-d", "200", "-r", "48000"};
    EXPECT_EQ(Export(Seeded).Channels, Export(Seeded).Channels);
}

// What -i says of a measurement signal is what -o writes, read back from the file: the
// sample format asked (16 by default), the channels and rate, data_size and image_size.
TEST_F(CommandTest, MeasurementFilesAreWhatInfoSays)
{
    // The cases vary what changes a WAV header: float or integer samples, one or two channels, the
    // rate, and an odd data size. In the second, 441 frames * 3 bytes = 1323, which RIFF pads to
    // an even length.
    const std::vector<std::string> Cases[] = {
        {"-f", "1000", "-b", "32f"},                             // a float file by -b alone
        {"-f", "1000", "-b", "24", "-d", "10ms", "-r", "44100"}, // the shortest: 441 frames, odd data, a pad byte
        {"--sweep", "20:20000", "-b", "24", "-s", "-r", "48000", "-d", "0.5s"},
        {"-w", "pink", "--seed", "4", "-r", "48000", "-d", "250"},
        {"-f", "440", "-s", "--route", "left", "-b", "32f", "-r", "8000", "-d", "1s"},
    };
    for (const std::vector<std::string>& Options : Cases) {
        std::string Line;
        for (const std::string& Option : Options)
            Line += Option + ' ';
        SCOPED_TRACE(Line);
        std::vector<std::string> Args = Options;
        // Description and file come from one run, so they speak of the same signal. With a file as
        // the output the description goes to standard output, where it is read below.
        Args.insert(Args.end(), {"-i", "-o", File("m.wav")});
        const TResult R = Tonegen(Args);
        ASSERT_EQ(R.Code, 0) << R.Err;
        std::map<std::string, std::string> Info;
        std::istringstream Lines(R.Out);
        // Splits each line at its first '=', which leaves a value that contains one whole.
        for (std::string Pair; std::getline(Lines, Pair);)
            Info[Pair.substr(0, Pair.find('='))] = Pair.substr(Pair.find('=') + 1);
        // Finds the width that was asked for. A line without "-b" must describe and write 16 bits.
        const auto Bits = std::find(Options.begin(), Options.end(), "-b");
        const std::string Asked = Bits != Options.end() ? *(Bits + 1) : "16";
        EXPECT_EQ(Info["bits"], Asked);

        std::ifstream In(File("m.wav"), std::ios::binary);
        const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
        const TWaveFields W = TWaveFields::Read(Bytes);
        EXPECT_EQ(W.Faults(Bytes.size()), "");
        EXPECT_EQ(W.Encoding, Asked == "32f" ? TWaveFields::Float : TWaveFields::Pcm);
        EXPECT_EQ(W.Bits, Asked == "32f" ? 32 : std::stoi(Asked));
        // The header's numbers are compared as text with the description, so its formatting has to
        // be that of a bare number.
        EXPECT_EQ(std::to_string(W.Channels), Info["channels"]);
        EXPECT_EQ(std::to_string(W.Rate), Info["rate"]);
        EXPECT_EQ(std::to_string(W.DataSize), Info["data_size"]);
        // The whole file's length, header and any padding included, where data_size above counts
        // the samples only.
        EXPECT_EQ(std::to_string(Bytes.size()), Info["image_size"]);
    }
}

// The analyser's signals as files, read back and measured: each row a command line, what is
// measured of its file, and the range the measure must lie in.
TEST_F(CommandTest, AnalyserSignalsAreWhatTheyAsk)
{
    using Measure::Phasor, Measure::Rms, Measure::Largest, Measure::Bins, Measure::OutsideDb;
    using std::numbers::pi;
    // The written return type makes this a reference; without it each call would copy the whole
    // channel. Left and Right must also stay without captures, since Share takes them as plain
    // function pointers. at() throws when the channel is missing, which fails the test instead of
    // reading past the end.
    const auto Left = [](const TWaveFile& W) -> const std::vector<double>& { return W.Channels.at(0); };
    const auto Right = [](const TWaveFile& W) -> const std::vector<double>& { return W.Channels.at(1); };
    const auto Db = [](double Ratio) { return 20 * std::log10(Ratio); };
    // The percentage of the samples above the middle of their span.
    const auto Duty = [&](const TWaveFile& W) {
        // Measured against the middle of the span and not against zero, so a constant offset in
        // the pulse does not change the result.
        const auto [Low, High] = std::minmax_element(Left(W).begin(), Left(W).end());
        const double Half = (*Low + *High) / 2;
        return 100.0 * double(std::count_if(Left(W).begin(), Left(W).end(), [&](double V) { return V > Half; })) /
               double(Left(W).size());
    };
    // The first burst's frames, from the zero before its first sample to the zero after
    // its last; and the frames from its start to the next one's, after a silence.
    const auto Bursts = [&](const TWaveFile& W) {
        // Gathers stretches of sound, each as the indexes of its first and last sample that is not
        // zero. A sine also passes through exact zeros inside a burst, so a stretch ends only
        // after 100 zeros in a row.
        const std::vector<double>& X = Left(W);
        std::vector<std::pair<std::size_t, std::size_t>> Runs; // first and last sample that is not 0
        // Starts high enough to count as a silence already passed, so the first sample that is not
        // zero opens a stretch wherever it stands. With that, Runs is not empty when its last
        // entry is updated below, as long as the signal has at least 100 samples.
        std::size_t Zeros = X.size();
        for (std::size_t N = 0; N < X.size(); ++N) {
            if (X[N] == 0) {
                ++Zeros;
                continue;
            }
            if (Zeros >= 100)
                Runs.emplace_back(N, N);
            Runs.back().second = N;
            Zeros = 0;
        }
        return Runs;
    };
    const auto BurstFrames = [&](const TWaveFile& W) {
        const auto Runs = Bursts(W);
        // The burst begins and ends on a zero that the stretch leaves out, hence the 2. Ten cycles
        // of 1 kHz at 48 kHz are 480 frames, of which 1 to 479 are in the stretch: 479 - 1 + 2 =
        // 480.
        return Runs.empty() ? 0.0 : double(Runs[0].second - Runs[0].first + 2);
    };
    const auto BurstSpacing = [&](const TWaveFile& W) {
        const auto Runs = Bursts(W);
        // Measured from start to start. Fewer than two bursts give 0, which is the value the row
        // with a single burst expects.
        return Runs.size() < 2 ? 0.0 : double(Runs[1].first - Runs[0].first);
    };
    // A 1 kHz burst at 48 kHz: its first cycle's peak against the whole burst's.
    const auto FirstCycle = [&](const TWaveFile& W) {
        // 48 frames are one cycle of 1 kHz at 48 kHz. Under a rectangular window the first cycle
        // is as high as the others and the ratio is 1; under a Hann window it is much lower.
        const std::vector<double> First(Left(W).begin(), Left(W).begin() + 48);
        return Largest(First) / Largest(Left(W));
    };
    // The same of a Hann window over ten cycles, from its definition.
    double HannFirst = 0, HannPeak = 0;
    // Works out the ratio the Hann rows expect from the window sin^2(pi N / 480) times the sine,
    // sampled at the same 480 frames as the signal. The first cycle peaks at about 0.059 of the
    // burst's own peak, which tells it clearly from the rectangular window's 1.
    for (int N = 0; N < 480; ++N) {
        const double V = std::pow(std::sin(pi * N / 480), 2) * std::abs(std::sin(2 * pi * N / 48));
        HannPeak = std::max(HannPeak, V);
        HannFirst = N < 48 ? std::max(HannFirst, V) : HannFirst;
    }
    // Returns a measure for one length. L is captured by value because it ends with this call
    // while the returned function is stored in a row and run later; the helpers taken by reference
    // last until the test ends. The other factories below follow the same pattern.
    const auto Repeats = [&](std::size_t L) {
        return [&, L](const TWaveFile& W) { return Measure::Repeats(Left(W), L); };
    };
    // The power outside the Count largest bins of an L-point FFT, dB.
    const auto Leakage = [&](std::size_t L, std::size_t Count) {
        return [&, L, Count](const TWaveFile& W) {
            std::vector<double> P = Bins(Left(W), L);
            std::vector<double> Sorted = P;
            // Puts the Count-th largest value at index Count - 1 without sorting the rest. It
            // works on a copy, because P must keep its order: a bin's index is its frequency.
            // Count has to be at least 1 and no more than the number of bins.
            std::nth_element(Sorted.begin(), Sorted.begin() + std::ptrdiff_t(Count - 1), Sorted.end(),
                             std::greater<>());
            const double Least = Sorted[Count - 1];
            // Bins at or above that value belong to the tones and what remains is leakage. A
            // periodic multitone puts each of its 31 tones in one bin, so next to nothing should
            // be left outside.
            return OutsideDb(P, [&](std::size_t K) { return P[K] >= Least; });
        };
    };
    // Peak over RMS in decibels; a sine alone would give 3.01.
    const auto Crest = [&](const TWaveFile& W) { return Db(Largest(Left(W)) / Rms(Left(W))); };
    // The slope tells which spectrum counts as even: the rows pass 0 for white noise, whose bins
    // should be level, and 1 for pink, whose power should fall as 1/f.
    const auto Spread = [&](int Slope) {
        return [&, Slope](const TWaveFile& W) { return Measure::BinSpread(Left(W), 65536, Slope); };
    };
    const auto Banded = [&](const TWaveFile& W) { return Measure::OutsideBandDb(Left(W), W.Rate, 100, 10000); };
    // A tone's amplitude against another's, dB.
    const auto Against = [&](double Hz, double Reference) {
        // Both amplitudes are taken from the same channel, so the result does not depend on the
        // level the signal was exported at.
        return [&, Hz, Reference](const TWaveFile& W) {
            return Measure::Db(Phasor(Left(W), Hz, W.Rate), Phasor(Left(W), Reference, W.Rate));
        };
    };
    // A tone's amplitude, dB of full scale.
    const auto Tone = [&](double Hz) {
        return [&, Hz](const TWaveFile& W) { return Db(std::abs(Phasor(Left(W), Hz, W.Rate))); };
    };
    // A tone's share of the whole signal's RMS, dB.
    const auto Share = [&](const std::vector<double>& (*Channel)(const TWaveFile&), double Hz) {
        // The amplitude is divided by the square root of 2 to give the tone's RMS, so a channel
        // that holds this tone and nothing else comes out at 0 dB, and one without it far below.
        return [Channel, Hz, Db](const TWaveFile& W) {
            return Db(std::abs(Phasor(Channel(W), Hz, W.Rate)) / std::sqrt(2.0) / Rms(Channel(W)));
        };
    };
    // Dividing the two phasors subtracts their angles, so a delay common to both channels cancels
    // out. The angle lies within -180..180 degrees, and a row has to state its phase in that
    // range.
    const auto Phase = [&](const TWaveFile& W) {
        return std::arg(Phasor(Right(W), 1000, W.Rate) / Phasor(Left(W), 1000, W.Rate)) * 180 / pi;
    };
    // The square wave's fundamental at 1/192 of the rate, in steps of the 24-bit samples.
    const auto JTestSquare = [&](const TWaveFile& W) {
        // 8388608 is 2^23, full scale in 24-bit steps. A square wave between two neighbouring
        // codes swings half a step to either side of its middle, and its fundamental is 4 / pi
        // times that half: 2 / pi, about 0.637 steps, which the row expects at 48000 / 192 = 250
        // Hz.
        return std::abs(Phasor(Left(W), W.Rate / 192.0, W.Rate)) * 8388608;
    };
    // What is left once the sine at 1 kHz is fitted away, in steps of the 16-bit samples.
    const auto Noise = [&](const TWaveFile& W) {
        // Triangular dither adds a variance of 2/12 of a squared step to the 1/12 of the rounding
        // itself. Together that is 1/4, an RMS of half a step, and it is what the row for this
        // measure expects. 32768 is full scale in 16-bit steps.
        return Rms(Measure::FitSine(Left(W), 1000, W.Rate).Residual) * 32768;
    };
    // The RMS against a full-scale sine's, dB.
    const auto Level = [&](const TWaveFile& W) { return Db(Rms(Left(W)) * std::sqrt(2.0)); };
    const auto Peak = [&](const TWaveFile& W) { return Largest(Left(W)); };
    // References for the rows. AM of 50 % depth puts 0.5 / 2 = 0.25 of the carrier's amplitude in
    // each sideband, -12.04 dB. 0 dBu is the square root of 0.6, about 0.7746 V.
    const double Sideband = Db(0.25), Dbu = std::sqrt(0.6), PointOneDb = std::pow(10.0, 0.01);

    // One signal and one measure of it. The same command line may fill several rows, each
    // exporting it again and looking at another property.
    struct TRow {
        std::vector<std::string> Args; // at 48 kHz in float but where a row says otherwise
        const char* Measured;
        std::function<double(const TWaveFile&)> Measure;
        double Low, High;
    };
    // Where the limits come from: an FM deviation of 240.48 Hz at a rate of 100 Hz is an index of
    // 2.4048, the first zero of the Bessel function J0, so the carrier vanishes. With full scale
    // at 2 Vrms, 0 dBu is 0.7746 / 2, or -8.24 dB. Under aes17 a sine at -20 dBFS peaks at 0.1,
    // while under rms it lies 3.01 dB higher. The CEA-2010 burst at 50 Hz is 6.5 cycles of 960
    // frames, 6240.
    const TRow Rows[] = {
        {{"-w", "square", "--duty", "25", "-f", "997"}, "time above half its span, %", Duty, 24.8, 25.2},
        {{"-w", "square", "--duty=10%", "-f", "997"}, "time above half its span, %", Duty, 9.8, 10.2},
        {{"--burst", "10:100", "-f", "1000"}, "frames of a burst", BurstFrames, 480, 480},
        {{"--burst", "10:100", "-f", "1000"}, "frames from burst to burst", BurstSpacing, 4800, 4800},
        {{"--burst", "10:100", "-f", "1000"},
         "the first cycle's peak, of the burst's",
         FirstCycle,
         HannFirst / HannPeak - 1e-4,
         HannFirst / HannPeak + 1e-4},
        {{"--burst", "10:100", "--window", "rect", "-f", "1000"},
         "the first cycle's peak, of the burst's",
         FirstCycle,
         1 - 1e-6,
         1 + 1e-6},
        {{"--burst", "10", "-f", "1000", "-d", "1s"}, "bursts: one (none to space)", BurstSpacing, 0, 0},
        {{"--burst", "cea2010:100", "-f", "50", "-d", "3s"}, "frames of the CEA-2010 burst", BurstFrames, 6240, 6240},
        {{"--burst", "cea2010:100", "-f", "50", "-d", "3s"}, "frames from burst to burst", BurstSpacing, 96000, 96000},
        {{"--multitone", "20:20000:31", "--fft", "65536", "-d", "3s"},
         "largest change over 65536 frames",
         Repeats(65536),
         0,
         0},
        {{"--multitone", "20:20000:31", "--fft", "65536", "-d", "3s"},
         "outside the 31 largest bins, dB",
         Leakage(65536, 31),
         -400,
         -140},
        {{"--multitone", "20:20000:31", "--fft", "65536", "-d", "3s"}, "crest factor, dB", Crest, 0, 11.5},
        {{"-w", "white", "--periodic", "65536", "-d", "3s"}, "largest change over 65536 frames", Repeats(65536), 0, 0},
        {{"-w", "white", "--periodic", "65536", "-d", "3s"}, "bins off their mean, dB", Spread(0), 0, 0.01},
        {{"-w", "pink", "--periodic", "65536", "-d", "3s"}, "bins off the 1/f line, dB", Spread(1), 0, 0.01},
        {{"-w", "pink", "--band", "100:10000", "-d", "5s"}, "outside 100..10000 Hz, dB", Banded, -400, -100},
        {{"--jtest", "-b", "24"}, "the 12 kHz tone, dBFS", Tone(12000), -3.0001, -2.9999},
        {{"--jtest", "-b", "24"}, "the square wave's fundamental, steps", JTestSquare, 2 / pi * 0.999, 2 / pi * 1.001},
        {{"-f", "1000", "--harmonics", "2:-40,3:-60"}, "the second harmonic, dB", Against(2000, 1000), -40.01, -39.99},
        {{"-f", "1000", "--harmonics", "2:-40,3:-60"}, "the third harmonic, dB", Against(3000, 1000), -60.01, -59.99},
        {{"-f", "1000", "--mod", "am:100:50"},
         "900 Hz of the carrier, dB",
         Against(900, 1000),
         Sideband - 0.01,
         Sideband + 0.01},
        {{"-f", "1000", "--mod", "am:100:50"},
         "1100 Hz of the carrier, dB",
         Against(1100, 1000),
         Sideband - 0.01,
         Sideband + 0.01},
        {{"-f", "1000", "--mod", "fm:100:240.48"}, "the carrier of the whole, dB", Share(Left, 1000), -400, -80},
        {{"-s", "-f", "1000", "--phase", "90"}, "the right channel's phase, degrees", Phase, 89.999, 90.001},
        {{"-s", "-f", "1000", "--phase=-45.5"}, "the right channel's phase, degrees", Phase, -45.501, -45.499},
        {{"-s", "-f", "1000", "--right-frequency", "1004"}, "1000 Hz of the left, dB", Share(Left, 1000), -1e-6, 1e-6},
        {{"-s", "-f", "1000", "--right-frequency", "1004"},
         "1004 Hz of the right, dB",
         Share(Right, 1004),
         -1e-6,
         1e-6},
        {{"-f", "1000", "--level", "-90dBFS", "--dither", "tpdf", "-b", "16", "-d", "2s"},
         "noise, steps",
         Noise,
         0.5 / PointOneDb / PointOneDb,
         0.5 * PointOneDb * PointOneDb},
        {{"-f", "1000", "--cal", "2Vrms", "--level", "0dBu"},
         "RMS, dB of a full-scale sine's",
         Level,
         Db(Dbu / 2) - 0.001,
         Db(Dbu / 2) + 0.001},
        {{"-f", "1000", "--cal=775mVrms", "--level=-10dBV"},
         "RMS, dB of a full-scale sine's",
         Level,
         Db(std::sqrt(0.1) / 0.775) - 0.001,
         Db(std::sqrt(0.1) / 0.775) + 0.001},
        {{"-f", "1000", "--cal", "2", "--level", "1Vrms"},
         "RMS, dB of a full-scale sine's",
         Level,
         Db(0.5) - 0.001,
         Db(0.5) + 0.001},
        {{"-f", "1000", "--cal", "2Vrms", "--level", "300mVrms"},
         "RMS, dB of a full-scale sine's",
         Level,
         Db(0.15) - 0.001,
         Db(0.15) + 0.001},
        {{"-f", "1000", "--dbfs", "aes17", "--level", "-20dBFS"}, "peak", Peak, 0.1 - 1e-6, 0.1 + 1e-6},
        {{"-f", "1000", "--dbfs", "rms", "--level", "-20dBFS"},
         "RMS, dB of a full-scale sine's",
         Level,
         -20 + Db(std::sqrt(2.0)) - 0.001,
         -20 + Db(std::sqrt(2.0)) + 0.001},
    };
    for (const TRow& Row : Rows) {
        std::vector<std::string> Args = {"-r", "48000", "-b", "32f", "-d", "1s"};
        // The row's options come after the defaults because the later of two equal options counts:
        // a row's "-d 3s" replaces the "-d 1s" in front of it.
        Args.insert(Args.end(), Row.Args.begin(), Row.Args.end());
        Args.insert(Args.end(), {"-o", "-"});
        std::string Line;
        for (const std::string& Arg : Row.Args)
            Line += Arg + ' ';
        // Puts the command line and the measure's name into each failure below, which would
        // otherwise show two bare numbers.
        SCOPED_TRACE(Line + ": " + Row.Measured);
        const TResult R = Tonegen(Args);
        // Without an image there is nothing to measure, so the whole test ends here, later rows
        // included.
        ASSERT_EQ(R.Code, 0) << R.Err;
        const double Measured = Row.Measure(TWaveFile::FromBytes(R.Out));
        // Both limits are inclusive, so a row with equal limits, such as 480 and 480, asks for an
        // exact result. A measure that is not a number fails both comparisons.
        EXPECT_GE(Measured, Row.Low);
        EXPECT_LE(Measured, Row.High);
    }
}

// Played, each reads the stream it exports.
TEST_F(CommandTest, AnalyserSignalsPlay)
{
    // One signal of each kind that has a stream of its own. The 4096-frame periods are chosen to
    // fit the 50 ms played: at the default 96000 Hz they last 42.7 ms, and a period longer than
    // the signal is refused.
    const std::vector<std::string> Signals[] = {
        {"--burst", "10:100", "-f", "1000"},
        {"--multitone", "100:10000:5", "--fft", "4096"},
        {"-w", "white", "--periodic", "4096", "--band", "100:1000"},
        {"-f", "1000", "--level", "-60dBFS", "--dither", "tpdf"},
        {"--jtest", "-s"},
    };
    for (std::vector<std::string> Args : Signals) {
        // Only the exit status and error text are checked, so this shows that each plays through
        // to its end, not how it sounds.
        Args.insert(Args.end(), {"-d", "50", "-p"});
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, 0) << Args[0] << ": " << R.Err;
    }
}

// What cannot be made is refused with the reason, by the option where the option alone
// says it; and an option that shapes another signal than the one asked is refused too.
TEST_F(CommandTest, AnalyserSignalsRefuseWhatCannotBeMade)
{
    // Numbers in the messages follow from the options: 65536 frames at 48000 Hz last 1.36533 s,
    // and harmonic 3 of 10 kHz is 30 kHz, above half of 48000. A 1024-point FFT at that rate has
    // bins 46.875 Hz apart, too wide to part the lowest tones from 20 Hz up. With full scale at 1
    // Vrms a sine takes at most 20 * log10(1 / 0.7746) = 2.2184 dBu.
    const TBadCase Cases[] = {
        {{"--duty", "25"}, "--duty: goes with -w square"},
        {{"-w", "sine", "--duty", "25"}, "--duty: goes with -w square"},
        {{"-w", "square", "--duty", "0"}, "a pulse's duty cycle must be 1 to 99 %"},
        {{"-w", "square", "--duty", "99.5"}, "a pulse's duty cycle must be 1 to 99 %"},
        {{"-w", "square", "--duty", "half"}, "--duty: 'half' is not accepted; expects a percentage, 1..99"},
        {{"--burst", "0.3"}, "a burst must be 0.5 to 100 cycles, in whole or half cycles"},
        {{"--burst", "10.25"}, "a burst must be 0.5 to 100 cycles, in whole or half cycles"},
        {{"--burst", "10:5"}, "a burst of 10 cycles is longer than its period of 5 cycles"},
        {{"--burst", "10:100:1000"}, "--burst: '10:100:1000' is not accepted; expects N[:M] or cea2010[:M]"},
        {{"--burst", "cea2010:"}, "--burst: 'cea2010:' is not accepted"},
        {{"--burst", "cea2010x"}, "--burst: 'cea2010x' is not accepted"},
        {{"--burst", "cea2010", "--window", "rect"}, "--window rect: the CEA-2010 burst has its Hann window"},
        {{"--burst", "10", "--window", "blackman"}, "--window: 'blackman' is not accepted; expects hann|rect"},
        {{"--window", "rect"}, "--window: goes with --burst"},
        {{"-f", "30000"}, "-f: '30000' is not accepted"},
        {{"--burst", "10", "-f", "15000", "-r", "22050"}, "a burst of 15000 Hz needs a rate above twice that"},
        {{"--multitone", "20:20000"}, "--multitone: '20:20000' is not accepted; expects F1:F2:N"},
        {{"--multitone", "20:20000:31.5"}, "expects a whole number of tones N in F1:F2:N"},
        {{"--multitone", "20:20000:1"}, "a multitone must have 2 to 1000 tones"},
        {{"--multitone", "2000:200:5"}, "a multitone's tones must rise from above 0 Hz"},
        {{"--multitone", "20:30000:31", "-r", "48000"}, "a tone of 30000 Hz needs a rate above twice that"},
        {{"--multitone", "20:20000:31", "--fft", "1000"}, "an FFT length must be a power of two from 1024 to 1048576"},
        {{"--multitone", "20:20000:31", "--fft", "65536", "-r", "48000", "-d", "1s"},
         "an FFT of 65536 frames needs a length of at least 1.36533 s"},
        {{"--multitone", "20:20000:31", "--fft", "1024", "-r", "48000"},
         "31 tones from 20 Hz fall two on one bin of a 1024-point FFT"},
        {{"--fft", "65536"}, "--fft: goes with --multitone"},
        {{"--multitone", "20:20000:31", "--fft", "-4"}, "--fft: '-4' is not accepted; expects a power of two"},
        {{"--periodic", "65536"}, "--periodic: goes with -w white, pink or brown"},
        {{"-w", "white", "--periodic", "3000"}, "a noise's period must be a power of two from 1024 to 1048576 frames"},
        {{"-w", "white", "--periodic", "65536", "-d", "1s", "-r", "48000"},
         "a period of 65536 frames needs a length of at least 1.36533 s"},
        {{"--band", "100:1000"}, "--band: goes with -w white, pink or brown"},
        {{"-w", "pink", "--band", "1000:100"}, "a noise's band must rise from above 0 Hz to below half the rate"},
        {{"-w", "pink", "--band", "100:30000", "-r", "48000"}, "a noise's band must rise"},
        {{"-w", "pink", "--band", "100"}, "--band: '100' is not accepted; expects F1:F2"},
        {{"--jtest", "--level", "-10dBFS"}, "the J-test has its own level"},
        {{"--jtest", "--dither", "tpdf"}, "the J-test is exact in its samples' codes"},
        {{"--harmonics", "1:-40"}, "an added harmonic is the second or higher"},
        {{"--harmonics", "2:-40,3"}, "--harmonics: '3' is not accepted; expects K:DB[,K:DB...]"},
        {{"--harmonics="}, "--harmonics: '' is not accepted; expects K:DB[,K:DB...]"},
        {{"--harmonics", "2:-40,"}, "--harmonics: '' is not accepted"},
        {{"--harmonics", "2.5:-40"}, "--harmonics: '2.5:-40' is not accepted; expects a whole harmonic number"},
        {{"-f", "10000", "--harmonics", "3:-40", "-r", "48000"},
         "harmonic 3 of 30000 Hz needs a rate above twice that, not 48000 Hz"},
        {{"-f", "1000", "--harmonics", "2:0", "--level", "-3.01dBFS"}, "would clip"},
        {{"--mod", "pm:100:1"}, "--mod: 'pm:100:1' is not accepted; expects am:RATE:DEPTH or fm:RATE:DEV"},
        {{"--mod", "am:100"}, "--mod: 'am:100' is not accepted"},
        {{"--mod", "am"}, "--mod: 'am' is not accepted"},
        {{"-f", "1000", "--mod", "am:100:150"}, "an AM depth must be 0 to 100 %"},
        {{"-f", "1000", "--mod", "am:2000:50"}, "a modulation's rate must lie above 0 Hz and below the tone's"},
        {{"-f", "1000", "--mod", "fm:100:1500"}, "an FM's rate must be above 0 Hz, its deviation above 0 Hz and below"},
        {{"-f", "15000", "--mod", "fm:1000:5000", "-r", "48000"}, "an FM's band of 30000 Hz needs a rate above"},
        {{"--right-frequency", "1004"}, "--right-frequency: needs two channels (-s)"},
        {{"--phase", "90"}, "--phase: needs two channels (-s)"},
        {{"-s", "--right-frequency", "30000"}, "--right-frequency: '30000' is not accepted; expects 20..20000"},
        {{"-s", "--phase", "400"}, "a phase must be -360 to 360 degrees"},
        {{"-s", "--phase", "90", "--route", "left"}, "a right channel of its own takes no channel route"},
        {{"--dither", "rpdf"}, "--dither: 'rpdf' is not accepted; expects tpdf|none"},
        {{"--dither", "tpdf", "-b", "32f"}, "dither is for 16- and 24-bit samples: float has no step to hide"},
        {{"--dither", "tpdf", "-b", "8"}, "-b 8: is for the component's images"},
        {{"--level", "0dBu"}, "--level: a level in dBu, dBV or volts needs --cal"},
        {{"--level", "-10dBV", "--dbfs", "aes17", "--cal", "1Vrms"}, "--dbfs: goes with a --level in dBFS"},
        {{"--level", "0dB"},
         "--level: '0dB' is not accepted; expects dBFS RMS, such as -20dBFS, or dBu, dBV, Vrms or mVrms"},
        {{"--cal", "2Vrms"}, "--cal: goes with a --level in dBu, dBV, Vrms or mVrms"},
        {{"--cal", "0Vrms", "--level", "0dBu"}, "--cal: '0Vrms' is not accepted; expects RMS volts above 0"},
        {{"--cal", "2V", "--level", "0dBu"}, "--cal: '2V' is not accepted"},
        {{"--cal", "1Vrms", "--level", "0Vrms"}, "a level in volts must be above 0"},
        {{"--cal", "1Vrms", "--level", "10dBu"},
         "a level of 10.00 dBu RMS would clip: this signal's peaks lie 3.01 dB above its RMS, so it takes at most "
         "2.2184 "
         "dBu"},
        {{"--cal", "2Vrms", "--level", "2.1Vrms"}, "so it takes at most 2 V"},
        {{"--dbfs", "aes17", "--level", "0.1dBFS"}, "so it takes at most 0 dBFS (AES17)"},
        {{"--dbfs", "aes17"}, "--dbfs: goes with a --level in dBFS"},
        {{"--dbfs", "peak", "--level", "-20dBFS"}, "--dbfs: 'peak' is not accepted; expects rms|aes17"},
        // One signal at a time.
        {{"--burst", "10", "--imd", "smpte"}, "--imd and --burst are two signals; give one"},
        {{"--harmonics", "2:-40", "--mod", "am:100:50"}, "--harmonics and --mod are two signals; give one"},
        {{"--jtest", "-w", "pink"}, "-w pink and --jtest are two signals; give one"},
        {{"-w", "square", "--duty", "25", "--burst", "10"}, "--duty and --burst are two signals; give one"},
        {{"-s", "--phase", "90", "--multitone", "20:20000:31"}, "--multitone and --phase are two signals; give one"},
        {{"-f", "1000", "--multitone", "20:20000:31"}, "-f: shapes a tone, and --multitone makes another signal"},
        {{"-n", "A", "--jtest"}, "-n: shapes a tone, and --jtest makes another signal"},
        {{"--am", "1:20:2", "--burst", "10"},
         "--am: adds a partial to the tone, and --burst makes a signal of one tone"},
        {{"-w", "triangle", "--mod", "am:100:50"}, "--mod: is made of a sine, and -w triangle makes another wave"},
        {{"-w", "square", "--duty", "25", "--classic"}, "--classic: makes the component's images"},
    };
    for (const TBadCase& C : Cases)
        ExpectRefused(C, File("never.wav"));
}

// Refusals where each option is valid in itself but the combination is not: a level that would
// clip, a rate too low for the frequencies, two signals at once, or an option of the component's
// images used with a measurement signal.
TEST_F(CommandTest, MeasurementSignalsRefuseWhatMakesNoSense)
{
    const std::string Out = File("never.wav");
    // The clipping limits are crest factors. A sine's peak lies 3.01 dB above its RMS, so -1 dBFS
    // is too much. The smpte pair has amplitudes 4 and 1: its peak is 5, its RMS the square root
    // of 17 / 2, about 2.915, and their ratio 4.685 dB, hence "at most -4.6853 dBFS". The ccif
    // tones fail at 32000 Hz because 19000 Hz needs more than 38000.
    const TBadCase Cases[] = {
        {{"-f", "1000", "--level", "-1dBFS"}, "a level of -1.00 dBFS RMS would clip"},
        {{"-w", "pink", "--level", "-10dBFS"}, "would clip"},
        {{"--level", "-20"}, "--level: '-20' is not accepted; expects dBFS RMS, such as -20dBFS"},
        {{"--volume", "50"}, "--volume: sets the playback volume, and an exported file has none"},
        {{"--sweep", "20"}, "--sweep: '20' is not accepted; expects F1:F2, each 1..20000 Hz"},
        {{"--sweep", "0:20000"}, "--sweep: '0:20000' is not accepted"},
        {{"--sweep", "20:30000"}, "--sweep: '20:30000' is not accepted"},
        {{"--sweep", "20:20000", "-r", "32000"}, "a sweep up to 20000 Hz needs a rate above twice that, not 32000 Hz"},
        {{"--sweep", "20:200", "--sweep-law", "cubic"}, "--sweep-law: 'cubic' is not accepted; expects log|linear"},
        {{"--sweep-law", "linear"}, "--sweep-law: goes with --sweep"},
        {{"--imd", "smpt"}, "--imd: 'smpt' is not accepted; expects smpte, din, ccif or F1:F2:RATIO, each above 0"},
        {{"--imd", "60:7000"}, "--imd: '60:7000' is not accepted"},
        {{"--imd", "60:7000:0"}, "--imd: '60:7000:0' is not accepted"},
        {{"--imd", "ccif", "-r", "32000"}, "a tone of 19000 Hz needs a rate above twice that, not 32000 Hz"},
        {{"--imd", "smpte", "--level", "-3dBFS"},
         "would clip: this signal's peaks lie 4.69 dB above its RMS, so it takes at most -4.6853 dBFS"},
        {{"--imd", "smpte", "-w", "pink"}, "--imd and -w pink are two signals; give one"},
        {{"--imd", "smpte", "--sweep", "20:200"}, "--imd and --sweep are two signals; give one"},
        {{"--seed", "5"}, "--seed: goes with -w white, pink or brown"},
        {{"-w", "pink", "--seed", "-1"}, "--seed: '-1' is not accepted"},
        {{"--route", "left"}, "--route: needs two channels (-s)"},
        {{"-s", "--route", "up"}, "expects both|left|right|inverted"},
        {{"--sweep", "20:200", "-w", "pink"}, "--sweep and -w pink are two signals; give one"},
        {{"-f", "1000", "--sweep", "20:200"}, "-f: shapes a tone, and --sweep makes another signal"},
        {{"-w", "pink", "--classic"}, "--classic: makes the component's images"},
        {{"-b", "8", "-r", "48000"}, "-b 8: is for the component's images"},
        {{"--envelope", "1,2,3,4,5", "-b", "24"}, "--envelope and --adsr: shape the component's images"},
        {{"-w", "noise", "-r", "48000"}, "-w noise: the component's noise is for its own images"},
        {{"--device", "x"}, "--device: goes with --play"},
    };
    for (const TBadCase& C : Cases)
        ExpectRefused(C, Out);
}

// The dummy driver has one output of its own name; any other is not there.
TEST_F(CommandTest, DevicesAreListedAndChosenByName)
{
    const TResult List = Tonegen({"--list-devices"});
    EXPECT_EQ(List.Code, 0) << List.Err;
    ASSERT_FALSE(List.Out.empty());
    // The list has one name to a line, and the first is passed back as it stands, so the test does
    // not depend on what the driver calls its output.
    const std::string First = List.Out.substr(0, List.Out.find('\n'));
    const TResult Played = Tonegen({"-d", "20", "-p", "--device", First});
    EXPECT_EQ(Played.Code, 0) << Played.Err;
    // Repeated with a measurement signal, since the named output has to serve both kinds of
    // playback.
    const TResult Sweep = Tonegen({"--sweep", "100:1000", "-r", "48000", "-d", "50", "-p", "--device", First});
    EXPECT_EQ(Sweep.Code, 0) << Sweep.Err;
    const TResult Unknown = Tonegen({"-d", "20", "-p", "--device", "nonesuch"});
    // The command line is well formed and only the machine lacks the output, so the status is 1
    // and not the 2 of a usage error. The message is compared whole because it also tells where to
    // find the names.
    EXPECT_EQ(Unknown.Code, TToneGenCommand::ExitFailed);
    EXPECT_EQ(Unknown.Err, "tonegen: --device: there is no sound output named 'nonesuch'; tonegen --list-devices "
                           "lists them\n");
    // The service is shared by all the tests in this process, so this one finishes by replacing
    // the output name its commands chose.
    TSoundService::Instance().UseOutput("");
}

TEST_F(CommandTest, FailedExportExitsWithOne)
{
    // The message gives the system's reason.
    const TResult R = Tonegen({"-o", File("missing/dir/a.wav")});
    EXPECT_EQ(R.Code, TToneGenCommand::ExitFailed);
    EXPECT_NE(R.Err.find("cannot write '" + File("missing/dir/a.wav") + "': No such file or directory"),
              std::string::npos)
        << R.Err;
    // /dev/full is the Linux device that opens normally and fails each write for lack of space, so
    // this reaches the failure during writing, where the case above fails before the first byte.
    const TResult Full = Tonegen({"-o", "/dev/full"});
    EXPECT_EQ(Full.Code, TToneGenCommand::ExitFailed);
    EXPECT_NE(Full.Err.find("No space left on device"), std::string::npos) << Full.Err;
    // A file that exists where no file can be made beside it to replace it with.
    const TResult Proc = Tonegen({"-o", "/proc/version"});
    EXPECT_EQ(Proc.Code, TToneGenCommand::ExitFailed);
    // The target is replaced by a temporary file made beside it, and /proc takes no new files. The
    // message has to blame the temporary file and not the target, which exists and can be read.
    EXPECT_EQ(Proc.Err, "tonegen: cannot write '/proc/version': no temporary file can be made beside it (No such "
                        "file or directory)\n");
}

TEST_F(CommandTest, NoiseThatWouldClipInItsFileIsRefusedBeforeItIsWritten)
{
    // This noise's exact peak lies 15.68 dB above its RMS: refused at -15 dBFS in a file or
    // on standard output, with the level it takes; played or described, it keeps the usual
    // crest of 15 dB.
    const std::vector<std::string> Noise = {"-w", "white", "--seed", "1324", "-r", "192000", "-d", "1s", "-b", "32f"};
    // Both outputs matter: a file could still be dropped at the end, but bytes sent to standard
    // output cannot be taken back, so the peak must be known before the first one goes out.
    for (const std::string& Output : {File("loud.wav"), std::string("-")}) {
        std::vector<std::string> Args = Noise;
        Args.insert(Args.end(), {"--level", "-15dBFS", "-o", Output});
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage);
        EXPECT_NE(R.Err.find("would clip"), std::string::npos) << R.Err;
        EXPECT_NE(R.Err.find("so it takes at most -15.67"), std::string::npos) << R.Err;
        // Not even a header may have been written when the level is refused.
        EXPECT_EQ(R.Out, "");
        EXPECT_FALSE(fs::exists(File("loud.wav")));
    }
    std::vector<std::string> Described = Noise;
    Described.insert(Described.end(), {"--level", "-15dBFS", "-i"});
    // The same level passes when the signal is only described.
    EXPECT_EQ(Tonegen(Described).Code, TToneGenCommand::ExitOk);
    std::vector<std::string> Taken = Noise;
    // Just under the limit of -15.67... that the message offers, so following the advice must
    // work.
    Taken.insert(Taken.end(), {"--level", "-15.68dBFS", "-o", File("loud.wav")});
    EXPECT_EQ(Tonegen(Taken).Code, TToneGenCommand::ExitOk);
}

TEST_F(CommandTest, ASilentImageNamesTheWaysOut)
{
    // The classic synthesis has fewer than three samples a period for a 15 kHz sine here.
    const TResult Silent = Tonegen({"-r", "44100", "-f", "15000", "--classic", "-o", File("silent.wav")});
    // A silent image is still a valid export: the command warns on standard error and reports
    // success.
    EXPECT_EQ(Silent.Code, 0);
    // One line break means one line of warning, though it names two ways out: the precise
    // synthesis, or a higher rate.
    EXPECT_EQ(std::count(Silent.Err.begin(), Silent.Err.end(), '\n'), 1) << Silent.Err;
    EXPECT_NE(Silent.Err.find("leave out --classic"), std::string::npos) << Silent.Err;
    EXPECT_NE(Silent.Err.find("--rate 96000"), std::string::npos) << Silent.Err;

    // Lines that must not warn. 96000 / 15000 is 6.4 samples a period; 44100 / 14700 is exactly 3,
    // the edge that still sounds, against 2.94 for the 15 kHz above. The last row uses the precise
    // synthesis and also writes the file examined after the loop.
    const std::vector<std::string> Quiet[] = {
        {"-r", "96000", "-f", "15000", "--classic"},
        {"-r", "44100", "-f", "14700", "--classic"},
        {"-r", "44100", "-f", "15000", "--classic", "--envelope", "0,0,0,0,0"}, // silenced on purpose
        {"-r", "44100", "-f", "15000", "-o", File("precise.wav")}};
    for (std::vector<std::string> Args : Quiet) {
        Args.emplace_back("-i");
        EXPECT_EQ(Tonegen(Args).Err, "") << Args[3];
    }
    std::ifstream In(File("precise.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    // Keeps the iterator at offset 44 below within the buffer.
    ASSERT_GT(Bytes.size(), 44u);
    EXPECT_TRUE(std::any_of(Bytes.begin() + 44, Bytes.end(), [](char B) { return B != 0; }));
}

// Compares the command's bytes with those of a component set up by hand, once for each synthesis,
// so any drift between an option and the setter it stands for shows up.
TEST_F(CommandTest, PreciseByDefaultClassicByteForByte)
{
    // Each row: the command line, and the settings that make the same image on a component.
    struct TCase {
        std::vector<std::string> Args;
        bool Precise;
        std::function<void(TToneGen&)> Settings;
    };
    // The quality set here is the component's counterpart of "-r 44100" in the rows that use it;
    // the duration and the rest stay at the defaults on both sides.
    const auto Square = [](TToneGen& G) {
        G.SetFrequency(1000);
        G.SetWaveform(tgSquare);
        G.SetQuality(tgLoQ);
    };
    const auto Note = [](TToneGen& G) {
        G.SetNote("O3C#");
        G.SetStereo(true);
        G.SetResolution(tg8Bit);
        // The setter calls that match "--am 1:30:2:triangle": first level, a share of 30, a
        // frequency of 2, a triangle wave.
        G.SetAMParameter(tgAMLevel1, 30, 2, tgTriangle);
    };
    // Between --classic and --precise the later one counts, while their place among the other
    // options makes no difference.
    const TCase Cases[] = {
        {{"-f", "1000", "-w", "square", "-r", "44100"}, true, Square},
        {{"-f", "1000", "-w", "square", "-r", "44100", "--precise"}, true, Square},
        {{"--classic", "-f", "1000", "-w", "square", "-r", "44100"}, false, Square},
        {{"-f", "1000", "-w", "square", "-r", "44100", "--classic"}, false, Square},
        {{"--classic", "-f", "1000", "-w", "square", "-r", "44100", "--precise"}, true, Square},
        {{"-n", "O3C#", "-s", "-b", "8", "--am", "1:30:2:triangle"}, true, Note},
        {{"-n", "O3C#", "-s", "-b", "8", "--am", "1:30:2:triangle", "--classic"}, false, Note},
        {{"--classic", "-f", "15000", "-r", "44100", "-d", "1s"},
         false,
         [](TToneGen& G) {
             G.SetFrequency(15000);
             G.SetQuality(tgLoQ);
             G.SetDuration(1000);
         }},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args = C.Args;
        Args.insert(Args.end(), {"-o", "-"});
        const TResult R = Tonegen(Args);
        ASSERT_EQ(R.Code, 0) << R.Err;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary images in full
        // when they differ.
        EXPECT_TRUE(R.Out == Image(C.Precise, C.Settings)) << Args[0] << " ... " << C.Args.back();
        // The other synthesis must give other bytes. Without this check the rows would pass even
        // if the switch between the two did nothing.
        EXPECT_FALSE(R.Out == Image(!C.Precise, C.Settings)) << Args[0] << " ... " << C.Args.back();
    }
}

TEST_F(CommandTest, FractionsOfAHertzAreForThePreciseSynthesis)
{
    // A fraction matters only while its -f is still in force and the classic synthesis is the one
    // finally chosen. 1000.0 has none in value; a later --precise lifts the limit; a later -n
    // replaces the frequency, and the note's 277.18 Hz is rounded to 277 without complaint.
    const std::pair<std::vector<std::string>, const char*> Played[] = {
        {{"-f", "1000.5"}, "frequency=1000.5\n"},
        {{"-f", "1000.0", "--classic"}, "frequency=1000\n"},
        {{"-f", "1000.5", "--classic", "--precise"}, "frequency=1000.5\n"},
        {{"-f", "1000.5", "-n", "O3C#", "--classic"}, "frequency=277\n"}, // a note rounds as it always has
        {{"-n", "O3C#"}, "frequency=277.182631\n"},
        {{"-f", "20000"}, "frequency=20000\n"},
    };
    for (const auto& [Options, Line] : Played) {
        std::vector<std::string> Args = Options;
        Args.emplace_back("-i");
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, 0) << Line << R.Err;
        EXPECT_EQ(R.Out.substr(0, R.Out.find('\n') + 1), Line) << R.Err;
    }

    // The same conflict with --classic after and before -f, so the refusal cannot depend on the
    // order. In the last row -f follows a note, and its fraction is then the one in force.
    const std::vector<std::string> Refused[] = {
        {"-f", "1000.5", "--classic"}, {"--classic", "-f", "1000.5"}, {"-n", "A", "-f", "440.25", "--classic"}};
    for (std::vector<std::string> Args : Refused) {
        Args.insert(Args.end(), {"-o", File("never.wav")});
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage) << Args[1];
        EXPECT_NE(R.Err.find("has a fraction of a hertz, and the classic synthesis (--classic) plays whole hertz "
                             "only"),
                  std::string::npos)
            << R.Err;
        EXPECT_FALSE(fs::exists(File("never.wav")));
    }
    // Just under the limit: the range applies to the value as typed, not to one rounded to 20
    // first.
    EXPECT_NE(Tonegen({"-f", "19.99", "-i"}).Err.find("-f: '19.99' is not accepted; expects 20..20000"),
              std::string::npos);
}

// A measurement of the exported samples, as anyone checking the generator would make it.
TEST_F(CommandTest, ExportsTheAskedFrequencyWithinHalfAMillihertz)
{
    // N48 is A at 440 Hz, so N3 is 440 * 2^(-45/12), about 32.70 Hz, and N40 is 277.18 Hz, the
    // O3C# of the row below it.
    const auto NoteHz = [](int N) { return 440.0 * std::pow(2.0, (N - 48) / 12.0); };
    const std::pair<std::vector<std::string>, double> Cases[] = {
        {{"-f", "1000.5"}, 1000.5},
        {{"-f", "440.25"}, 440.25},
        {{"-n", "N3"}, NoteHz(3)},
        {{"-n", "O3C#"}, NoteHz(40)}, // four semitones above O3A, 220 Hz
        {{"-f", "15000.3", "-r", "44100"}, 15000.3},
    };
    for (const auto& [Options, Hz] : Cases) {
        std::vector<std::string> Args = Options;
        Args.insert(Args.end(), {"-d", "4s", "-o", "-"});
        const TResult R = Tonegen(Args);
        ASSERT_EQ(R.Code, 0) << R.Err;
        // Only the row that ends with the rate has another than the default, so a new row with a
        // rate of its own must keep the rate last and needs a branch here.
        const double Rate = Options.back() == "44100" ? 44100 : 96000;
        const double Measured = Measure::EstimateFrequency(Samples(R.Out), Hz, Rate);
        // Half a millihertz is much less than the distance to the nearest whole hertz, so a
        // frequency rounded by the synthesis would fail the rows with a fraction.
        EXPECT_NEAR(Measured, Hz, 0.0005) << Options[1];
    }
}

TEST_F(CommandTest, PlaysAndReturns)
{
    // Percent and decibels, for both channels or one each, and the two mixed in one value. -200dB
    // is an amplitude of 10^-10 and has to be accepted as well as 0dB.
    for (const char* Volume : {"30,60", "-6dB,-12dB", "0dB", "-200dB,100"}) {
        const TResult R = Tonegen({"-d", "20", "-p", "--volume", Volume});
        EXPECT_EQ(R.Code, 0) << Volume << R.Err;
    }
}

TEST_F(CommandTest, TheVolumeReachesTheOutputInPercentOfFullScale)
{
    // Decibels are of amplitude: -6dB is half of it. The component gives the device its
    // own volume back when the command ends, so the volume is read while the tone plays.
    struct TCase {
        const char* Volume;
        int Left, Right; // percent
    };
    TSoundService& Sound = TSoundService::Instance();
    // 10^(-6/20) is 0.501, 10^(-12/20) is 0.251 and 10^(-20/20) is 0.1, hence 50, 25 and 10
    // percent. A single value sets both channels.
    for (const TCase& C : {TCase{"-6dB,-12dB", 50, 25}, TCase{"-20dB", 10, 10}, TCase{"30,60", 30, 60}}) {
        SCOPED_TRACE(C.Volume);
        std::ostringstream Out, Err;
        std::atomic<int> Interrupt{0};
        std::uint32_t Word = 0;
        // Waits on a second thread for the sound to start, reads the volume and then raises the
        // interrupt, which is what ends the looped playback and lets Run return.
        std::thread Listener([&] {
            // If no sound starts within 20 seconds the wait gives up and the interrupt is still
            // set, so the test fails on the volume instead of hanging in an endless loop.
            const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!Sound.IsPlaying() && std::chrono::steady_clock::now() < Deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Read before the interrupt is set. The other way round, the command might end and the
            // device have its own volume back first.
            Word = Sound.Volume();
            Interrupt = SIGINT;
        });
        // The command runs on the main thread, as in the program: the sound library keeps
        // per-thread state that it frees only for threads of its own.
        const int Code = TToneGenCommand(Out, Err).Run({"-d", "100", "-p", "--loop", "--volume", C.Volume}, Interrupt);
        // Must come before Word is read, since joining is what makes the other thread's write
        // visible here. It must also come before the ASSERT: returning from the test with the
        // thread unjoined would end the whole program.
        Listener.join();
        ASSERT_EQ(Code, 0) << Err.str();
        // The left volume is the low half of the word and the right one the high half, each scaled
        // to 65535. 50 percent is 50 * 65535 / 100 = 32767 in whole numbers.
        EXPECT_EQ(Word & 0xFFFF, std::uint32_t(C.Left * 65535 / 100));
        EXPECT_EQ(Word >> 16, std::uint32_t(C.Right * 65535 / 100));
    }
}

TEST_F(CommandTest, ASignalBeforeThePlayEndsItWithZeroAndNoSound)
{
    // Ctrl-C while the image is still being made: nothing is played, and the command ends
    // as well as one cut short while it plays.
    TSoundService& Sound = TSoundService::Instance();
    for (const std::vector<std::string>& Args :
         {std::vector<std::string>{"-d", "30000", "-p"}, std::vector<std::string>{"-d", "1000", "-p", "--loop"}}) {
        SCOPED_TRACE(Args.back());
        // Taken before the run and compared after it: the count would show a sound that started
        // and ended again, which IsPlaying alone would miss.
        const int Locks = Sound.DeviceLocks();
        std::ostringstream Out, Err;
        // Set before Run begins, which stands for a signal that arrives at the earliest moment,
        // without any timing between threads.
        const std::atomic<int> Interrupt{SIGINT};
        EXPECT_EQ(TToneGenCommand(Out, Err).Run(Args, Interrupt), TToneGenCommand::ExitOk);
        EXPECT_EQ(Err.str(), "");
        EXPECT_EQ(Sound.DeviceLocks(), Locks) << "a sound was started";
        EXPECT_FALSE(Sound.IsPlaying());
    }
}

TEST_F(CommandTest, ASignalBeforeAnExportEndsItWithTheSignalAndNoFile)
{
    // Ctrl-C while the image is made: nothing replaces the old file, and the exit status
    // is the shell's for the signal.
    const fs::path File = fs::temp_directory_path() / ("old-" + std::to_string(::getpid()) + ".wav");
    // A long image to a file, one to standard output and an hour of a measurement signal, each
    // with another signal, so the status is seen to follow the signal and not a fixed number.
    const std::pair<std::vector<std::string>, int> Cases[] = {
        {{"-d", "30000", "-s", "-o", File.string()}, SIGTERM},
        {{"-d", "30000", "-o", "-"}, SIGHUP},
        {{"--sweep", "20:20000", "-d", "1h", "-o", File.string()}, SIGINT},
    };
    for (const auto& [Args, Signal] : Cases) {
        SCOPED_TRACE(Args[2]);
        // The unnamed stream closes at the end of this statement, so the old content is on disk
        // before the command starts. It is written anew for each case.
        std::ofstream(File) << "old";
        std::ostringstream Out, Err;
        const std::atomic<int> Interrupt{Signal};
        // The shell's convention: 143 for SIGTERM, 129 for SIGHUP and 130 for SIGINT. A playback
        // cut short returns 0 instead, as the test above shows.
        EXPECT_EQ(TToneGenCommand(Out, Err).Run(Args, Interrupt), 128 + Signal);
        const std::string Said = Err.str();
        EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
        // rfind from position 0 can match only at the start, so this asks whether the text begins
        // with these words.
        EXPECT_EQ(Said.rfind("tonegen: stopped by SIG", 0), 0u) << Said;
        EXPECT_EQ(Out.str(), "");
        std::ifstream In(File);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "old");
    }
    // This file lies directly in the temporary directory and not in Dir, so TearDown does not
    // remove it.
    fs::remove(File);
}

TEST_F(CommandTest, PlaysWithFadesUnlessAskedNot)
{
    TSoundService& Sound = TSoundService::Instance();
    // Runs without fades first and with them second, so the second pass also shows that one
    // command's --no-fade does not stay on for the next.
    for (const bool Fade : {false, true}) {
        std::vector<std::string> Args = {"-d", "20", "-p"};
        if (!Fade)
            Args.emplace_back("--no-fade");
        EXPECT_EQ(Tonegen(Args).Code, 0);
        // Read after the command has returned: the service keeps the way of its last sound.
        EXPECT_EQ(Sound.Fading(), Fade);
    }
}

TEST_F(CommandTest, DashWritesTheImageAloneToStandardOutput)
{
    // The same settings written to a file give the reference for what must appear on standard
    // output.
    ASSERT_EQ(Tonegen({"-f", "1000", "-d", "17", "-s", "-o", File("a.wav")}).Code, 0);
    std::ifstream In(File("a.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};

    const TResult R = Tonegen({"-f", "1000", "-d", "17", "-s", "-i", "-o", "-"});
    EXPECT_EQ(R.Code, 0) << R.Err;
    // Exact equality shows that no line of the description got in among the bytes of the image,
    // which would break whatever reads them from a pipe.
    EXPECT_EQ(R.Out, Bytes);
    EXPECT_EQ(R.Err.substr(0, 15), "frequency=1000\n"); // the description moves aside
}

// Each option that writes a setting of the component takes exactly the setting's range, and
// its message and the help name that range: the command refuses what the component would
// limit silently.
TEST_F(CommandTest, OptionsTakeTheComponentsRanges)
{
    // Takes its limits from the component's own settings and not from copied numbers, so a changed
    // range is followed here and the test then demands it of the option's check, its message and
    // the help.
    struct TCase {
        const TToneSetting& Setting;
        std::vector<std::string> Args; // "@" stands for the value
        bool InHelp;
    };
    const TCase Cases[] = {
        {ToneSettings::Frequency, {"-f", "@"}, true},
        {ToneSettings::AMAmplitude, {"--am", "1:@:2"}, true},
        {ToneSettings::Attack, {"--envelope", "@,0,0,0,0"}, false},
        {ToneSettings::Hold, {"--envelope", "0,@,0,0,0"}, false},
        {ToneSettings::Decay, {"--envelope", "0,0,@,0,0"}, false},
        {ToneSettings::Sustain, {"--envelope", "0,0,0,@,0"}, false},
        {ToneSettings::Release, {"--envelope", "0,0,0,0,@"}, false},
        {ToneSettings::LeftVolume, {"--volume", "@"}, true},
        {ToneSettings::RightVolume, {"--volume", "0,@"}, true},
    };
    // Fetched once, since the help does not depend on the case.
    const std::string Help = Tonegen({"--help"}).Out;
    for (const TCase& C : Cases) {
        // Builds the command line for one value: the '@' is replaced in the last argument, so a
        // row must have it there. "1:@:2" with 100 becomes "1:100:2". The added -i gives the
        // command something to do without a file or a sound.
        auto With = [&C](int Value) {
            std::vector<std::string> Args = C.Args;
            Args.back().replace(Args.back().find('@'), 1, std::to_string(Value));
            Args.emplace_back("-i");
            return Args;
        };
        const std::string Range = std::to_string(C.Setting.Min) + ".." + std::to_string(C.Setting.Max);
        // Both ends of the range belong to it.
        for (const int Inside : {C.Setting.Min, C.Setting.Max})
            EXPECT_EQ(Tonegen(With(Inside)).Code, 0) << C.Setting.Name << ' ' << Inside;
        // One step past either end. Where the minimum is 0 the value is "-1", which has to be
        // taken as the option's value and refused for its range, not mistaken for another option.
        for (const int Outside : {C.Setting.Min - 1, C.Setting.Max + 1}) {
            const TResult R = Tonegen(With(Outside));
            EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage) << C.Setting.Name << ' ' << Outside;
            EXPECT_NE(R.Err.find(Range), std::string::npos) << R.Err;
        }
        if (C.InHelp) {
            EXPECT_NE(Help.find(Range), std::string::npos) << C.Setting.Name;
        }
    }

    // Longer than the component's images is a measurement signal, which 8 bits cannot be.
    const std::string Longest = std::to_string(ToneSettings::Duration.Max);
    // Eight bits force the component's own image, so its limit shows: the longest duration passes,
    // and one millisecond more is refused with that limit in the message.
    EXPECT_EQ(Tonegen({"-d", Longest, "-b", "8", "-i"}).Code, 0);
    EXPECT_NE(Tonegen({"-d", std::to_string(ToneSettings::Duration.Max + 1), "-b", "8", "-i"})
                  .Err.find("-d over " + Longest + " ms"),
              std::string::npos);
    EXPECT_NE(Help.find("up to " + Longest + " ms"), std::string::npos);
    // The defaults in the help are checked against the settings too, so that they cannot drift
    // apart.
    EXPECT_NE(Help.find("(default " + std::to_string(ToneSettings::Frequency.Default) + ")"), std::string::npos);
    EXPECT_NE(Help.find("(default " + std::to_string(ToneSettings::Duration.Default) + " ms)"), std::string::npos);
}

TEST_F(CommandTest, NoArgumentsGiveTheShortUsageOnStandardError)
{
    // An empty argument list counts as a usage error: the status is 2, and the text goes to
    // standard error so that a pipe on standard output receives nothing.
    const TResult R = Tonegen({});
    EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, TToneGenCommand::ShortUsage());
    EXPECT_EQ(R.Err.substr(0, 15), "Usage: tonegen ");
}

TEST_F(CommandTest, HelpAndVersion)
{
    EXPECT_NE(Tonegen({"--help"}).Out.find("Usage: tonegen"), std::string::npos);
    // The whole output is compared, so the version stands alone on one line and a script can read
    // it.
    EXPECT_EQ(Tonegen({"--version"}).Out, std::string("tonegen ") + SoundgenVersion + "\n");
}

} // namespace
