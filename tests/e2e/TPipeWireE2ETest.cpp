// tonegen on the test PipeWire server: it plays through PipeWire itself, not its PulseAudio
// layer, and whatever quantum the graph runs at, the sink hears the sound whole.

#include "TChildProcess.h"
#include "TPulseServer.h"
#include "TRecorder.h"
#include "TRecording.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a program prints, or "" when it fails.
std::string Run(std::vector<std::string> Args)
{
    TChildProcess Child(std::move(Args));
    return Child.Wait(10s) == std::optional<int>(0) ? Child.OutputText() : std::string();
}

// The properties of process Pid's playback stream as the PulseAudio layer lists them, or "".
std::string StreamOf(pid_t Pid)
{
    const std::string List = Run({"pactl", "list", "sink-inputs"});
    const std::size_t Mark = List.find("application.process.id = \"" + std::to_string(Pid) + "\"");
    if (Mark == std::string::npos)
        return {};
    const std::size_t From = List.rfind("Sink Input #", Mark);
    const std::size_t To = List.find("Sink Input #", Mark);
    return List.substr(From, To == std::string::npos ? std::string::npos : To - From);
}

// The graph held at one quantum while a test runs.
struct TQuantum {
    explicit TQuantum(int Frames)
    {
        Run({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(Frames)});
    }
    ~TQuantum() { Run({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", "0"}); }
    TQuantum(const TQuantum&) = delete;
    TQuantum& operator=(const TQuantum&) = delete;
};

// An image (44100 Hz, which the graph converts) and a stream made at the graph's rate, at
// the panel's quantum and at a virtual machine's: the sink hears a 1000 Hz tone for the
// time asked, without a gap, a click or a jump of phase, played by a PipeWire stream of
// tonegen's own.
TEST(PipeWireOutput, EveryQuantumHearsTheWholeSoundThroughPipeWireItself)
{
    struct TSound {
        const char* Name;
        std::vector<std::string> Args;
    };
    const TSound Sounds[] = {{"image", {"-f", "1000", "-d", "1500", "-p"}},
                             {"stream", {"-f", "1000", "-d", "1500", "--level", "-6dBFS", "-r", "48000", "-p"}}};
    for (const int Quantum : {256, 1024}) {
        const TQuantum Held(Quantum);
        for (const TSound& Sound : Sounds) {
            SCOPED_TRACE(std::string(Sound.Name) + " at a quantum of " + std::to_string(Quantum));
            TRecorder Recorder(std::string(E2E_OUTPUT_DIR) + "/pipewire_quantum.wav");
            Recorder.Start();
            std::vector<std::string> Args = {TONEGEN_BINARY};
            Args.insert(Args.end(), Sound.Args.begin(), Sound.Args.end());
            TChildProcess Tonegen(Args);
            std::string Stream;
            EXPECT_TRUE(WaitFor([&] { return !(Stream = StreamOf(Tonegen.Pid())).empty(); }, 5s))
                << "no stream of tonegen's: " << Tonegen.ErrorText();
            EXPECT_EQ(Stream.find("pipewire-pulse"), std::string::npos) << Stream;
            const std::optional<int> Code = Tonegen.Wait(10s);
            std::this_thread::sleep_for(300ms);
            Recorder.Stop();
            ASSERT_EQ(Code, std::optional<int>(0)) << Tonegen.ErrorText();

            const TRecording Rec(Recorder.Path());
            const std::size_t Onset = Rec.Onset(), End = Rec.End();
            ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
            EXPECT_NEAR(Rec.Seconds(End - Onset), 1.5, 0.02);
            // Inside the fades: no quiet run of a millisecond, no sample off the tone's course.
            const std::size_t From = Onset + Rec.Frame(0.03), To = End - Rec.Frame(0.03);
            EXPECT_LT(Rec.LongestQuiet(From, To), Rec.Frame(0.001));
            EXPECT_EQ(Rec.Discontinuities(0, From, To, 1000).size(), 0u);
            EXPECT_NEAR(Rec.Frequency(0, From, To), 1000, 0.1);
        }
    }
}

} // namespace
