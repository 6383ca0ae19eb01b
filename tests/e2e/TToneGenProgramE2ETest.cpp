// The tonegen program as a user runs it, through the test server: ended by a signal while
// it plays or exports, losing its sound server in the middle of a sound, and finding none
// at all.

#include "TChildProcess.h"
#include "TPulseServer.h"
#include "TRecorder.h"
#include "TRecording.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct TMode {
    const char* Name;
    std::vector<std::string> Args;
};

// Both ways a sound plays until something ends it: a long blocking play and a loop.
const TMode Modes[] = {
    {"blocking play", {"-f", "1000", "-d", "30000", "-p"}},
    {"loop", {"-f", "1000", "-d", "1000", "-p", "--loop"}},
};

// Starts tonegen and returns once its sound has reached the server.
std::unique_ptr<TChildProcess> StartPlaying(const TMode& Mode)
{
    std::vector<std::string> Args = {TONEGEN_BINARY};
    Args.insert(Args.end(), Mode.Args.begin(), Mode.Args.end());
    auto Tonegen = std::make_unique<TChildProcess>(Args);
    const pid_t Pid = Tonegen->Pid();
    EXPECT_TRUE(WaitFor([&] { return TPulseServer::HasStreamOf(Pid); }, 10s))
        << "no sound from tonegen: " << Tonegen->ErrorText();
    return Tonegen;
}

// Plays tonegen with Args while the test sink is recorded into File (in the output folder),
// SIGINT 0.7 s in where asked; returns the recording's path once tonegen has exited 0 and
// its end has reached the sink, or "" after a failure it has reported.
std::string RecordPlay(const std::vector<std::string>& Args, const std::string& File, bool Interrupt = false)
{
    TRecorder Recorder(std::string(E2E_OUTPUT_DIR) + "/" + File);
    Recorder.Start();
    std::vector<std::string> Command = {TONEGEN_BINARY};
    Command.insert(Command.end(), Args.begin(), Args.end());
    TChildProcess Tonegen(Command);
    if (Interrupt) {
        std::this_thread::sleep_for(700ms);
        Tonegen.Signal(SIGINT);
    }
    const std::optional<int> Code = Tonegen.Wait(10s);
    std::this_thread::sleep_for(300ms);
    Recorder.Stop();
    EXPECT_EQ(Code, std::optional<int>(0)) << Tonegen.ErrorText();
    return Code == std::optional<int>(0) ? Recorder.Path() : std::string();
}

TEST(ToneGenProgram, EndingSignalsStopTheSoundAndExitWithZero)
{
    for (const auto& [Signal, SignalName] :
         {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
        for (const TMode& Mode : Modes) {
            SCOPED_TRACE(std::string(SignalName) + " during a " + Mode.Name);
            auto Tonegen = StartPlaying(Mode);
            Tonegen->Signal(Signal);
            const std::optional<int> Code = Tonegen->Wait(5s);
            ASSERT_TRUE(Code.has_value()) << "tonegen did not end";
            EXPECT_EQ(*Code, 0) << Tonegen->ErrorText();
            EXPECT_FALSE(TPulseServer::HasStreamOf(Tonegen->Pid()));
        }
    }
}

// A day's export ended by a signal at a set point of it: while a noise is measured (before
// any file is made), while the file is written, while it streams to standard output. It
// ends at once with 128 + the signal and one line, the file it would have replaced as it
// was and no temporary file left.
TEST(ToneGenProgram, EndingSignalsStopAnExportAndLeaveTheOldFile)
{
    namespace fs = std::filesystem;
    const fs::path Folder = fs::temp_directory_path() / ("e2e_export_" + std::to_string(getpid()));
    fs::create_directories(Folder);
    const fs::path Old = Folder / "old.wav";
    const std::string OldLeft = "'" + Old.string() + "' is left as it was";
    enum TPoint { Measuring, Writing, Streaming };
    struct TCase {
        TPoint Point;
        std::vector<std::string> Args;
    };
    const std::vector<std::string> Day = {"-d", "24h", "-r", "192000", "-b", "32f", "-s"};
    const TCase Cases[] = {
        {Measuring, {"-w", "pink", "-o", Old.string()}},
        {Writing, {"--sweep", "20:20000", "-o", Old.string()}},
        {Streaming, {"--sweep", "1000:20", "-o", "-"}},
    };
    const std::pair<int, const char*> Signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    // Bytes in the folder beside the old file: the temporary file being written.
    const auto Written = [&] {
        std::uintmax_t Bytes = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            if (Entry.path() != Old)
                Bytes += Entry.file_size();
        return Bytes;
    };
    for (const TCase& Case : Cases) {
        for (const auto& [Signal, Name] : Signals) {
            SCOPED_TRACE(std::string(Name) + " " + Case.Args[1]);
            std::ofstream(Old) << "the old file";
            std::vector<std::string> Args = {TONEGEN_BINARY};
            Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
            Args.insert(Args.end(), Day.begin(), Day.end());
            TChildProcess Tonegen(Args);
            constexpr std::uintmax_t Under = 1 << 20;
            if (Case.Point == Measuring) {
                std::this_thread::sleep_for(500ms);
                ASSERT_TRUE(Tonegen.Running()) << Tonegen.ErrorText();
                ASSERT_EQ(Written(), 0u) << "the noise was measured whole already";
            } else if (Case.Point == Writing) {
                ASSERT_TRUE(WaitFor([&] { return Written() >= Under; }, 10s)) << Tonegen.ErrorText();
            } else {
                ASSERT_TRUE(WaitFor([&] { return Tonegen.OutputSize() >= Under; }, 60s)) << Tonegen.ErrorText();
            }
            Tonegen.Signal(Signal);
            const std::optional<int> Code = Tonegen.Wait(5s);
            ASSERT_TRUE(Code.has_value()) << "tonegen did not stop";
            EXPECT_EQ(*Code, 128 + Signal);
            std::ostringstream Said;
            Said << "tonegen: stopped by " << Name << "; "
                 << (Case.Point == Streaming ? "the signal on standard output is cut short" : OldLeft.c_str()) << '\n';
            EXPECT_EQ(Tonegen.ErrorText(), Said.str());
            std::ifstream In(Old);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "the old file");
            EXPECT_EQ(Written(), 0u) << "a temporary file is left";
        }
    }
    fs::remove_all(Folder);
}

TEST(ToneGenProgram, ALostServerEndsThePlayWithOneAndSaysSo)
{
    TPulseServer::TRestartAtEnd RestartAtEnd;
    for (const TMode& Mode : Modes) {
        SCOPED_TRACE(Mode.Name);
        auto Tonegen = StartPlaying(Mode);
        TPulseServer::Stop();
        const std::optional<int> Code = Tonegen->Wait(10s);
        ASSERT_TRUE(Code.has_value()) << "tonegen did not end";
        EXPECT_EQ(*Code, 1);
        const std::string Said = Tonegen->ErrorText();
        EXPECT_NE(Said.find("tonegen: sound output lost"), std::string::npos) << Said;
        TPulseServer::Start();
    }
}

// A server that stops answering (SIGSTOP) holds nothing up: an ending signal still ends a
// loop with 0, and a blocking play that stalls says so and exits with 1. (Hung, they took
// until the server went on.)
TEST(ToneGenProgram, AFrozenServerHoldsNothingUp)
{
    const TPulseServer::TThawAtEnd ThawAtEnd;
    for (const auto& [Signal, SignalName] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(std::string(SignalName) + " during a loop");
        auto Tonegen = StartPlaying(Modes[1]);
        TPulseServer::Freeze();
        std::this_thread::sleep_for(200ms);
        Tonegen->Signal(Signal);
        const std::optional<int> Code = Tonegen->Wait(3s);
        TPulseServer::Thaw();
        ASSERT_TRUE(Code.has_value()) << "tonegen did not end";
        EXPECT_EQ(*Code, 0) << Tonegen->ErrorText();
    }
    SCOPED_TRACE("a blocking play");
    auto Tonegen = StartPlaying(Modes[0]);
    TPulseServer::Freeze();
    const std::optional<int> Code = Tonegen->Wait(4s + 3s);
    TPulseServer::Thaw();
    ASSERT_TRUE(Code.has_value()) << "tonegen did not end";
    EXPECT_EQ(*Code, 1);
    const std::string Said = Tonegen->ErrorText();
    EXPECT_EQ(Said, "tonegen: sound output stalled: the device took no samples for 4 s\n");
}

// A sound that ends where its wave happens to be (1100 Hz for 301 ms) or is cut short by
// Ctrl-C: by default it fades out, and is heard to its end before tonegen exits; a fade's
// steps are smaller than the tone's own. Without fading the end is the image's own step.
TEST(ToneGenProgram, APlayedSoundEndsWithoutAClick)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
        bool Interrupted;
        bool Fading;
    };
    const TCase Cases[] = {
        {"one-shot", {"-d", "301", "-p"}, false, true},
        {"one-shot, --no-fade", {"-d", "301", "-p", "--no-fade"}, false, false},
        {"loop ended by Ctrl-C", {"-d", "1000", "-p", "--loop"}, true, true},
    };
    const double Steepest = 2 * std::numbers::pi * 1100 / TRecorder::Rate;
    // A 48 kHz sink's monitor reaches the recorder converted to its rate, which rounds an
    // abrupt end off: the contrast is heard where nothing converts it.
    const bool Converted = std::getenv("E2E_MONITOR_CONVERTED") != nullptr;
    for (const TCase& Case : Cases) {
        if (!Case.Fading && Converted)
            continue;
        SCOPED_TRACE(Case.Name);
        std::vector<std::string> Args = {"-f", "1100"};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const std::string Played = RecordPlay(Args, "tonegen_end.wav", Case.Interrupted);
        ASSERT_FALSE(Played.empty());

        const TRecording Rec(Played);
        const std::size_t End = Rec.End();
        ASSERT_NE(End, TRecording::None) << "nothing was heard";
        const float Step = Rec.LargestStep(0, End - Rec.Frame(0.02), Rec.Frames());
        if (Case.Fading)
            EXPECT_LE(Step, 1.2 * Steepest);
        else
            EXPECT_GT(Step, 4 * Steepest);
    }
}

// What pactl prints, or "" when it fails.
std::string Pactl(std::vector<std::string> Args)
{
    Args.insert(Args.begin(), "pactl");
    TChildProcess Pactl(Args);
    return Pactl.Wait(10s) == std::optional<int>(0) ? Pactl.OutputText() : std::string();
}

// A second sink, "Other", made the server's default while a test runs.
struct TOtherDefaultSink {
    std::string Module =
        Pactl({"load-module", "module-null-sink", "sink_name=other_sink", "sink_properties=device.description=Other"});
    TOtherDefaultSink() { Pactl({"set-default-sink", "other_sink"}); }
    ~TOtherDefaultSink()
    {
        Pactl({"set-default-sink", "test_sink"});
        Pactl({"unload-module", Module.substr(0, Module.find('\n'))});
    }
};

// With another sink the default, the test sink is chosen by the name --list-devices gives
// it, and a measurement signal plays there at its level, on the channels its route asks for.
TEST(ToneGenProgram, PlaysOnTheOutputNamedAtItsLevelAndRoute)
{
    const TOtherDefaultSink Other;
    ASSERT_FALSE(Other.Module.empty());
    TChildProcess List({TONEGEN_BINARY, "--list-devices"});
    ASSERT_EQ(List.Wait(10s), std::optional<int>(0)) << List.ErrorText();
    const std::string Names = List.OutputText();
    ASSERT_EQ(Names.substr(0, 6), "Other\n") << "the default is listed first:\n" << Names;
    const std::string Rest = Names.substr(6);
    const std::string Sink = Rest.substr(0, Rest.find('\n'));
    ASSERT_FALSE(Sink.empty()) << Names;

    struct TCase {
        const char* Route;
        double Left, Right; // dBFS RMS heard on each channel; below -100: silent
    };
    const TCase Cases[] = {{"both", -20, -20}, {"right", -200, -20}, {"inverted", -20, -20}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Route);
        const std::string Played = RecordPlay({"-f", "1000", "-d", "1500", "--level", "-20dBFS", "-s", "--route",
                                               Case.Route, "-r", "48000", "-b", "24", "-p", "--device", Sink},
                                              "tonegen_device.wav");
        ASSERT_FALSE(Played.empty());

        const TRecording Rec(Played);
        const std::size_t Onset = Rec.Onset();
        ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
        const std::size_t From = Onset + Rec.Frame(0.2), To = Onset + Rec.Frame(1.2);
        const double Heard[2] = {20 * std::log10(Rec.Rms(0, From, To) + 1e-10),
                                 20 * std::log10(Rec.Rms(1, From, To) + 1e-10)};
        const double Asked[2] = {Case.Left, Case.Right};
        for (int Channel = 0; Channel < 2; ++Channel) {
            if (Asked[Channel] < -100)
                EXPECT_TRUE(Rec.IsSilent(From, To) || Heard[Channel] < -100) << Heard[Channel];
            else
                EXPECT_NEAR(Heard[Channel], Asked[Channel], 0.05) << "channel " << Channel;
        }
        const int Sounding = Case.Left < -100 ? 1 : 0;
        EXPECT_NEAR(Rec.Frequency(Sounding, From, To), 1000, 0.1);
        if (std::string(Case.Route) == "inverted") {
            for (std::size_t I = From; I < To; I += 97)
                ASSERT_NEAR(Rec.Sample(1, I), -Rec.Sample(0, I), 1e-6) << I;
        }
    }
}

// The analyser's signals of two channels and a level in volts, as --play plays them: the
// right channel at its own phase or frequency, and the level asked, heard at the sink.
TEST(ToneGenProgram, PlaysTheRightChannelAndTheLevelAsked)
{
    struct TCase {
        std::vector<std::string> Args;
        double Right; // the right channel's frequency, Hz
        double Phase; // the right channel's against the left's, degrees, where both are at 1000 Hz
        double Level; // each channel's RMS, dBFS
    };
    // 0 dBu from an output of 2 V RMS at full scale: 0.7746 / 2 of a full-scale sine.
    const double Dbu = 20 * std::log10(std::sqrt(0.6) / 2 / std::sqrt(2.0));
    const TCase Cases[] = {
        {{"--phase", "90", "--level", "-20dBFS"}, 1000, 90, -20},
        {{"--phase", "-30", "--level", "-20dBFS"}, 1000, -30, -20},
        {{"--right-frequency", "1004", "--level", "-20dBFS"}, 1004, 0, -20},
        {{"--cal", "2Vrms", "--level", "0dBu"}, 1000, 0, Dbu},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Args[0] + " " + Case.Args[1]);
        std::vector<std::string> Args = {"-f", "1000", "-s", "-d", "1500", "-r", "48000", "-b", "24", "-p"};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const std::string Played = RecordPlay(Args, "tonegen_analyser.wav");
        ASSERT_FALSE(Played.empty());

        const TRecording Rec(Played);
        const std::size_t Onset = Rec.Onset();
        ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
        // A second: whole cycles of either tone.
        const std::size_t From = Onset + Rec.Frame(0.2), To = From + Rec.Frame(1);
        for (int Channel = 0; Channel < 2; ++Channel)
            EXPECT_NEAR(20 * std::log10(Rec.Rms(Channel, From, To)), Case.Level, 0.05) << "channel " << Channel;
        EXPECT_NEAR(Rec.Frequency(0, From, To), 1000, 0.01);
        EXPECT_NEAR(Rec.Frequency(1, From, To), Case.Right, 0.01);
        if (Case.Right == 1000) {
            std::complex<double> Phasors[2];
            for (int Channel = 0; Channel < 2; ++Channel)
                for (std::size_t N = From; N < To; ++N)
                    Phasors[Channel] += double(Rec.Sample(Channel, N)) *
                                        std::polar(1.0, -2 * std::numbers::pi * 1000 * double(N - From) / Rec.Rate());
            EXPECT_NEAR(std::arg(Phasors[1] / Phasors[0]) * 180 / std::numbers::pi, Case.Phase, 0.01);
        }
    }
}

// Every driver SDL may try is pointed at nothing, ALSA through an empty configuration so
// that a machine with a sound card fails too; each of them complains in its own words.
TEST(ToneGenProgram, NoSoundServerIsOneLineOfItsOwnAndExitOne)
{
    const std::filesystem::path Nowhere =
        std::filesystem::temp_directory_path() / ("e2e_no_server_" + std::to_string(getpid()));
    std::filesystem::create_directories(Nowhere);
    std::ofstream(Nowhere / "asound.conf").close();
    TChildProcess Tonegen({TONEGEN_BINARY, "-f", "440", "-d", "200ms", "-p"},
                          {"SDL_AUDIODRIVER=", "PULSE_SERVER=unix:" + (Nowhere / "native").string(),
                           "XDG_RUNTIME_DIR=" + Nowhere.string(), "PIPEWIRE_RUNTIME_DIR=" + Nowhere.string(),
                           "ALSA_CONFIG_PATH=" + (Nowhere / "asound.conf").string(),
                           "AUDIODEVICE=" + (Nowhere / "sndio").string(), "AUDIODEV=" + (Nowhere / "dsp").string()});
    const std::optional<int> Code = Tonegen.Wait(20s);
    std::filesystem::remove_all(Nowhere);
    ASSERT_TRUE(Code.has_value()) << "tonegen did not end";
    EXPECT_EQ(*Code, 1);
    const std::string Said = Tonegen.ErrorText();
    EXPECT_EQ(Said.rfind("tonegen: sound output unavailable (", 0), 0u) << Said;
    EXPECT_EQ(Said.find('\n'), Said.size() - 1) << "more than the one line:\n" << Said;
}

} // namespace
