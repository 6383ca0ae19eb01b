#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "TSoundService.h"
#include "TToneGenCommand.h"

namespace fs = std::filesystem;

namespace {

struct TResult {
    int Code;
    std::string Out, Err;
};

TResult Tonegen(std::vector<std::string> Args)
{
    std::ostringstream Out, Err;
    std::atomic<bool> Interrupt{false};
    const int Code = TToneGenCommand(Out, Err).Run(Args, Interrupt);
    return {Code, Out.str(), Err.str()};
}

class CommandTest : public ::testing::Test {
protected:
    fs::path Dir = fs::temp_directory_path() / ("tonegen-cli-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(Dir); }
    void TearDown() override { fs::remove_all(Dir); }
    std::string File(const char* Name) { return (Dir / Name).string(); }
};

TEST_F(CommandTest, InfoDescribesTheImage)
{
    const TResult R = Tonegen({"-f", "1000", "-d", "17", "-w", "square", "-b", "16", "-r", "44100", "-i"});
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Out, "frequency=1000\nduration=17\nwaveform=square\nbits=16\nrate=44100\nchannels=1\n"
                     "data_size=1499\nimage_size=1575\n");
    EXPECT_EQ(Tonegen({"--note", ">A", "--note=>A", "-i"}).Out.substr(0, 15), "frequency=1760\n");
}

TEST_F(CommandTest, DurationsTakeUnits)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"250", "duration=250\n"}, {"250ms", "duration=250\n"}, {"2s", "duration=2000\n"},
        {"1.5s", "duration=1500\n"}, {"0.01s", "duration=10\n"}, {"32.767s", "duration=32767\n"},
    };
    for (const auto& [Text, Line] : Cases) {
        const TResult R = Tonegen({"-d", Text, "-i"});
        EXPECT_EQ(R.Code, 0) << Text << R.Err;
        EXPECT_NE(R.Out.find(Line), std::string::npos) << Text << R.Out;
    }
}

TEST_F(CommandTest, ExportWritesTheComponentsImage)
{
    const TResult R = Tonegen({"-w", "noise", "-b", "8", "-s", "--am", "1:20:2:square", "--envelope", "5,0,10,80,20",
                           "-o", File("a.wav")});
    ASSERT_EQ(R.Code, 0) << R.Err;
    std::ifstream In(File("a.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    ASSERT_EQ(Bytes.size(), 44u + 19200 + 32);
    EXPECT_EQ(Bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(static_cast<unsigned char>(Bytes[44]), 128); // the envelope starts from silence
}

struct TBadCase {
    std::vector<std::string> Args;
    std::string Says;
};

TEST_F(CommandTest, BadCommandLinesNameTheOptionAndWriteNothing)
{
    const std::string Out = File("never.wav");
    const TBadCase Cases[] = {
        {{"-f", "5"}, "-f: '5' is not accepted; expects 20..20000"},
        {{"--frequency", "abc"}, "--frequency: 'abc'"},
        {{"-d", "40000"}, "expects 10..32767"},
        {{"-w", "saw"}, "expects sine, square, triangle, sawtooth or noise"},
        {{"-b", "12"}, "-b: '12' is not accepted; expects 16 or 8"},
        {{"-r", "48000"}, "expects 96000 or 44100"},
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
        {{"-n", "O9G#"}, "'O9G#' is not a note name from 20 to 20000 Hz"},
        {{"--envelope", "1,2,3"}, "expects A,H,D,S,R"},
        {{"--volume", "50,101"}, "--volume"},
        {{"--volume", "3dB"}, "--volume: '3dB' is not accepted; expects L or L,R, each 0..100 or -NdB up to 0dB"},
        {{"--volume", "-6dB,x"}, "--volume: 'x' is not accepted"},
        {{"--volume", "dB"}, "--volume: 'dB' is not accepted"},
        {{"-d", "5ms"}, "-d: '5ms' is not accepted; expects 10..32767 ms (250, 250ms, 2s, 1.5s)"},
        {{"-d", "33s"}, "-d: '33s' is not accepted"},
        {{"-d", "1.0005s"}, "-d: '1.0005s' is not accepted"},
        {{"-d", "2sec"}, "-d: '2sec' is not accepted"},
        {{"-d", "infs"}, "-d: 'infs' is not accepted"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-f"}, "-f: a value is missing"},
        {{"--stereo=yes"}, "--stereo: takes no value"},
        {{"--no-fade"}, "--no-fade: goes with --play"},
    };
    for (const TBadCase& C : Cases) {
        std::vector<std::string> Args = {"-o", Out};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TResult R = Tonegen(Args);
        EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage) << C.Says;
        EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
        EXPECT_FALSE(fs::exists(Out)) << C.Says;
    }
    EXPECT_EQ(Tonegen({"-f", "440"}).Code, TToneGenCommand::ExitUsage); // nothing to do
    EXPECT_EQ(Tonegen({"--loop", "-i"}).Code, TToneGenCommand::ExitUsage);
}

TEST_F(CommandTest, FailedExportExitsWithOne)
{
    // The message gives the system's reason.
    const TResult R = Tonegen({"-o", File("missing/dir/a.wav")});
    EXPECT_EQ(R.Code, TToneGenCommand::ExitFailed);
    EXPECT_NE(R.Err.find("cannot write '" + File("missing/dir/a.wav") + "': No such file or directory"),
              std::string::npos) << R.Err;
    const TResult Full = Tonegen({"-o", "/dev/full"});
    EXPECT_EQ(Full.Code, TToneGenCommand::ExitFailed);
    EXPECT_NE(Full.Err.find("No space left on device"), std::string::npos) << Full.Err;
}

TEST_F(CommandTest, ASilentImageNamesTheWaysOut)
{
    // The default synthesis has fewer than three samples a period for a 15 kHz sine here.
    const TResult Silent = Tonegen({"-r", "44100", "-f", "15000", "-o", File("silent.wav")});
    EXPECT_EQ(Silent.Code, 0);
    EXPECT_EQ(std::count(Silent.Err.begin(), Silent.Err.end(), '\n'), 1) << Silent.Err;
    EXPECT_NE(Silent.Err.find("--precise"), std::string::npos) << Silent.Err;
    EXPECT_NE(Silent.Err.find("--rate 96000"), std::string::npos) << Silent.Err;

    const std::vector<std::string> Quiet[] = {
        {"-r", "96000", "-f", "15000"}, {"-r", "44100", "-f", "14700"},
        {"-r", "44100", "-f", "15000", "--envelope", "0,0,0,0,0"}, // silenced on purpose
        {"-r", "44100", "-f", "15000", "--precise", "-o", File("precise.wav")}};
    for (std::vector<std::string> Args : Quiet) {
        Args.push_back("-i");
        EXPECT_EQ(Tonegen(Args).Err, "") << Args[3];
    }
    std::ifstream In(File("precise.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    ASSERT_GT(Bytes.size(), 44u);
    EXPECT_TRUE(std::any_of(Bytes.begin() + 44, Bytes.end(), [](char B) { return B != 0; }));
}

TEST_F(CommandTest, PlaysAndReturns)
{
    for (const char* Volume : {"30,60", "-6dB,-12dB", "0dB", "-200dB,100"}) {
        const TResult R = Tonegen({"-d", "20", "-p", "--volume", Volume});
        EXPECT_EQ(R.Code, 0) << Volume << R.Err;
    }
}

TEST_F(CommandTest, PlaysWithFadesUnlessAskedNot)
{
    TSoundService& Sound = TSoundService::Instance();
    for (const bool Fade : {false, true}) {
        std::vector<std::string> Args = {"-d", "20", "-p"};
        if (!Fade)
            Args.push_back("--no-fade");
        EXPECT_EQ(Tonegen(Args).Code, 0);
        EXPECT_EQ(Sound.Fading(), Fade);
    }
}

TEST_F(CommandTest, DashWritesTheImageAloneToStandardOutput)
{
    ASSERT_EQ(Tonegen({"-f", "1000", "-d", "17", "-s", "-o", File("a.wav")}).Code, 0);
    std::ifstream In(File("a.wav"), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};

    const TResult R = Tonegen({"-f", "1000", "-d", "17", "-s", "-i", "-o", "-"});
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Out, Bytes);
    EXPECT_EQ(R.Err.substr(0, 15), "frequency=1000\n"); // the description moves aside
}

TEST_F(CommandTest, NoArgumentsGiveTheShortUsageOnStandardError)
{
    const TResult R = Tonegen({});
    EXPECT_EQ(R.Code, TToneGenCommand::ExitUsage);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, TToneGenCommand::ShortUsage());
    EXPECT_EQ(R.Err.substr(0, 15), "Usage: tonegen ");
}

TEST_F(CommandTest, HelpAndVersion)
{
    EXPECT_NE(Tonegen({"--help"}).Out.find("Usage: tonegen"), std::string::npos);
    EXPECT_EQ(Tonegen({"--version"}).Out, "tonegen 5.0\n");
}

} // namespace
