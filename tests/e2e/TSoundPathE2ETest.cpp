// What tonegen's sound is worth by the time it reaches the sound server's sink: a precise
// sine as pure and as loud at sinks of 44100, 48000 and 96000 Hz as in an exported file,
// and a play on a machine under heavy mixed load that loses nothing.

#include "SignalMeasures.h"
#include "TChildProcess.h"
#include "TPulseServer.h"
#include "TRecorder.h"
#include "TRecording.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a shell command printed, without the last line's end; raises when it fails.
std::string Output(const std::string& Command)
{
    std::FILE* Pipe = popen((Command + " 2>/dev/null").c_str(), "r");
    if (!Pipe)
        throw std::runtime_error("cannot run " + Command);
    std::string Text;
    std::array<char, 256> Chunk;
    while (std::size_t Read = std::fread(Chunk.data(), 1, Chunk.size(), Pipe))
        Text.append(Chunk.data(), Read);
    if (pclose(Pipe) != 0)
        throw std::runtime_error(Command + " failed");
    while (!Text.empty() && Text.back() == '\n')
        Text.pop_back();
    return Text;
}

// A null sink of its own rate, made the server's default for as long as it lives. Its
// description is its name: SDL knows the default sink by description, and every null sink
// is "Null Output" unless told otherwise.
class TDefaultSink {
public:
    explicit TDefaultSink(int Rate)
        : FName("sound_path_" + std::to_string(Rate)), FBefore(Output("pactl get-default-sink"))
    {
        FModule = Output("pactl load-module module-null-sink sink_name=" + FName + " rate=" + std::to_string(Rate) +
                         " format=float32le channels=2 sink_properties=device.description=" + FName);
        Output("pactl set-default-sink " + FName);
    }
    ~TDefaultSink()
    {
        std::system(("pactl set-default-sink " + FBefore + " >/dev/null 2>&1").c_str());
        std::system(("pactl unload-module " + FModule + " >/dev/null 2>&1").c_str());
    }
    TDefaultSink(const TDefaultSink&) = delete;
    TDefaultSink& operator=(const TDefaultSink&) = delete;

    std::string Monitor() const { return FName + ".monitor"; }

private:
    std::string FName;
    std::string FBefore;
    std::string FModule;
};

// A sine's THD+N and level (dB of full scale) on the left channel, from 100 ms after it is
// first heard: past the fade-in and the monitor's first moments of a new stream.
struct TPurity {
    double ThdPlusNoise;
    double Level;
};

TPurity MeasurePurity(const TRecording& Rec, double Hz)
{
    const std::size_t Onset = Rec.Onset();
    if (Onset == TRecording::None)
        throw std::runtime_error("nothing was heard");
    const std::size_t From = Onset + Rec.Frame(0.1);
    if (From + Measure::SpectrumLength > Rec.Frames())
        throw std::runtime_error("too little was heard");
    std::vector<double> Part(Measure::SpectrumLength);
    for (std::size_t I = 0; I < Part.size(); ++I)
        Part[I] = Rec.Sample(0, From + I);
    return {Measure::ThdPlusNoiseDb(Part, Hz, Rec.Rate()),
            20 * std::log10(Measure::FitSine(Part, Hz, Rec.Rate()).Amplitude)};
}

std::string OutputPath(const std::string& Name) { return std::string(E2E_OUTPUT_DIR) + "/" + Name + ".wav"; }

// tonegen's precise sine at a sink of each rate, played once from an image of either rate
// tonegen makes and endlessly: what the sink received is within a decibel of the THD+N of
// a file exported at the sink's rate (44100 Hz for a 48000 Hz sink: tonegen exports no
// 48000; at 16 bits the in-band floor sets the figure, and it is higher at the lower
// rate), no worse than -95 dB, and within a tenth of a decibel of its level, 19 kHz
// included. A server that converted the rate would lose 5 dB at 19 kHz and some 40 dB of
// purity.
class TSinkRate : public ::testing::TestWithParam<int> {};

TEST_P(TSinkRate, APreciseSineIsAsPureAtTheSinkAsInAFileOfItsRate)
{
    const int SinkRate = GetParam();
    struct TRow {
        double Hz;
        const char* ImageRate; // of the image played once; none for the endless tone
    };
    const TRow Rows[] = {
        {1000, "44100"}, {1000, "96000"}, {1000, nullptr}, {19000, "44100"}, {19000, "96000"}, {19000, nullptr},
    };
    TDefaultSink Sink(SinkRate);
    for (const TRow& Row : Rows) {
        const std::string Hz = std::to_string(int(Row.Hz));
        const std::string Name = std::to_string(SinkRate) + " Hz sink, " + Hz + " Hz " +
                                 (Row.ImageRate ? std::string("once from ") + Row.ImageRate + " Hz" : "endless");
        SCOPED_TRACE(Name);
        // Stereo like the recording.
        TChildProcess Exporter({TONEGEN_BINARY, "-f", Hz, "-s", "-d", "1500", "-r",
                                SinkRate == 96000 ? "96000" : "44100", "-o", OutputPath("sound_path_file")});
        ASSERT_EQ(Exporter.Wait(10s), std::optional<int>(0)) << Exporter.ErrorText();
        const TPurity File = MeasurePurity(TRecording(OutputPath("sound_path_file")), Row.Hz);

        // The recorder first, so the sink keeps its rate whatever the player asks for.
        TRecorder Recorder(OutputPath("sound_path_sink"), Sink.Monitor(), SinkRate);
        Recorder.Start();
        std::vector<std::string> Play = {TONEGEN_BINARY, "-f", Hz, "-s", "-p"};
        if (Row.ImageRate)
            Play.insert(Play.end(), {"-d", "1500", "-r", Row.ImageRate});
        else
            Play.emplace_back("--loop");
        TChildProcess Player(Play);
        if (!Row.ImageRate) {
            // Heard for a while from when it reaches the server, however slowly it starts.
            EXPECT_TRUE(WaitFor([&] { return TPulseServer::HasStreamOf(Player.Pid()); }, 10s));
            std::this_thread::sleep_for(1500ms);
            Player.Signal(SIGINT);
        }
        const std::optional<int> Code = Player.Wait(10s);
        std::this_thread::sleep_for(200ms);
        Recorder.Stop();
        ASSERT_EQ(Code, std::optional<int>(0)) << Player.ErrorText();

        const TRecording Heard(Recorder.Path());
        ASSERT_EQ(Heard.Rate(), SinkRate);
        const TPurity AtSink = MeasurePurity(Heard, Row.Hz);
        std::printf("[ measured ] %s: THD+N %.2f dB (file %.2f dB), level %.3f dB (file %.3f dB)\n", Name.c_str(),
                    AtSink.ThdPlusNoise, File.ThdPlusNoise, AtSink.Level, File.Level);
        EXPECT_LE(AtSink.ThdPlusNoise, File.ThdPlusNoise + 1.0);
        EXPECT_LE(AtSink.ThdPlusNoise, -95.0);
        EXPECT_NEAR(AtSink.Level, File.Level, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(SoundPath, TSinkRate, ::testing::Values(44100, 48000, 96000),
                         [](const ::testing::TestParamInfo<int>& Info) { return std::to_string(Info.param) + "Hz"; });

// stress-ng in a process group of its own, stopped with all its workers however the test
// ends; its own timeout ends it should the test itself be killed.
class TLoad {
public:
    explicit TLoad(std::vector<std::string> Workers)
        : FDir(std::filesystem::temp_directory_path() / ("e2e_load_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(FDir);
        std::vector<std::string> Args = {"setsid", "stress-ng", "--timeout", "120s", "--temp-path", FDir.string()};
        Args.insert(Args.end(), Workers.begin(), Workers.end());
        FChild.emplace(Args);
    }
    ~TLoad()
    {
        kill(-FChild->Pid(), SIGINT);
        if (!FChild->Wait(10s))
            kill(-FChild->Pid(), SIGKILL);
        FChild->Wait(5s);
        std::filesystem::remove_all(FDir);
    }
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

    bool Running() { return FChild->Running(); }

private:
    std::filesystem::path FDir;
    std::optional<TChildProcess> FChild;
};

// The sound lost in gaps: runs of 0.1 ms or more in which neither channel rises above a
// two-hundredth of full scale, between the fades at either end. A loud sine passes through
// that band within a sample.
double LostMilliseconds(const TRecording& Rec, std::size_t Onset, std::size_t End)
{
    const std::size_t Fade = Rec.Frame(0.01), MinRun = Rec.Frame(0.0001) + 1;
    std::size_t Lost = 0, Run = 0;
    for (std::size_t I = Onset + Fade; I + Fade < End; ++I) {
        if (std::abs(Rec.Sample(0, I)) < 0.005f && std::abs(Rec.Sample(1, I)) < 0.005f) {
            ++Run;
            continue;
        }
        if (Run >= MinRun)
            Lost += Run;
        Run = 0;
    }
    if (Run >= MinRun)
        Lost += Run;
    return 1000.0 * Rec.Seconds(Lost);
}

// Four busy loops, two workers thrashing memory and one writing to disk on a machine of
// two cores: a six-second play loses at most 5 ms of its sound and ends well, faded out.
TEST(SoundPath, APlayUnderMixedLoadLosesNoSound)
{
    TLoad Load({"--cpu", "4", "--vm", "2", "--hdd", "1"});
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(Load.Running()) << "stress-ng did not start";

    TRecorder Recorder(OutputPath("sound_path_load"));
    Recorder.Start();
    TChildProcess Player({TONEGEN_BINARY, "-f", "1000", "-d", "6s", "-p"});
    const std::optional<int> Code = Player.Wait(30s);
    std::this_thread::sleep_for(300ms);
    Recorder.Stop();
    ASSERT_EQ(Code, std::optional<int>(0)) << Player.ErrorText();

    const TRecording Rec(Recorder.Path());
    const std::size_t Onset = Rec.Onset(), End = Rec.End();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const double Lost = LostMilliseconds(Rec, Onset, End);
    // The monitor misses the first stretch of a new stream: the server rewinds the sink to
    // mix the newcomer in early, after the monitor has handed that stretch out as silence.
    // On a busy machine that is tens of milliseconds, which a listener does not miss. The end
    // is the player's own: a play that ends whole fades out, one cut off breaks off at level.
    const std::size_t Millisecond = Rec.Frame(0.001);
    const float Full = Rec.Peak(0, End - 20 * Millisecond, End - 10 * Millisecond);
    const float Last = Rec.Peak(0, End - Millisecond, End);
    std::printf("[ measured ] heard %.1f ms, lost %.2f ms in gaps, the last millisecond at %.2f of full level\n",
                1000.0 * Rec.Seconds(End - Onset), Lost, Last / Full);
    EXPECT_LE(Lost, 5.0);
    EXPECT_GE(Rec.Seconds(End - Onset), 5.9);
    EXPECT_LT(Last, 0.5f * Full) << "the sound broke off instead of fading out";
}

} // namespace
