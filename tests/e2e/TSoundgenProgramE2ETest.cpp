// The soundgen program as a user runs it, on an X server of its own and the test sound
// server: an ending signal while a tone plays closes it as its close button does, and the
// tone fades out rather than being cut off.

#include "TChildProcess.h"
#include "TPulseServer.h"
#include "TRecorder.h"
#include "TRecording.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The middle of the start button (LbButton1 on Panel3) and of the level knob in the window.
constexpr const char* StartX = "113";
constexpr const char* StartY = "614";
constexpr const char* LevelX = "123";
constexpr const char* LevelY = "453";

class SoundgenProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int Number = 90;
        while (std::filesystem::exists("/tmp/.X" + std::to_string(Number) + "-lock"))
            ++Number;
        Display() = std::to_string(Number).insert(0, 1, ':');
        Server() = std::make_unique<TChildProcess>(
            std::vector<std::string>{"Xvfb", Display(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(Number);
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Socket); }, 10s))
            << "Xvfb did not start: " << Server()->ErrorText();
    }
    // Ended as a user's session ends it, so that it removes its lock and socket; killed
    // outright, it would leave them behind and every run would take the next display.
    static void TearDownTestSuite()
    {
        if (Server()) {
            Server()->Signal(SIGTERM);
            Server()->Wait(5s);
        }
        Server().reset();
    }

    static std::string& Display()
    {
        static std::string Value;
        return Value;
    }
    static std::unique_ptr<TChildProcess>& Server()
    {
        static std::unique_ptr<TChildProcess> Value;
        return Value;
    }

    // Runs an X client to its end and returns what it printed.
    static std::string X(std::vector<std::string> Args)
    {
        TChildProcess Client(std::move(Args), {"DISPLAY=" + Display()});
        EXPECT_EQ(Client.Wait(10s), 0) << Client.ErrorText();
        return Client.OutputText();
    }

    // Presses the start button at full level, so that the tone is heard, and returns once
    // it reaches the server: the panel's default 20 Hz, whose slow wave shows a fade that
    // is too short.
    static void StartTone(TChildProcess& Soundgen)
    {
        const std::string Window =
            X({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(Soundgen.Pid())});
        ASSERT_FALSE(Window.empty()) << Soundgen.ErrorText();
        const std::string Id = Window.substr(0, Window.find('\n'));
        X({"xdotool", "mousemove", "--window", Id, LevelX, LevelY, "click", "1", "key", "End"});
        X({"xdotool", "mousemove", "--window", Id, StartX, StartY, "click", "1"});
        ASSERT_TRUE(WaitFor([&] { return TPulseServer::HasStreamOf(Soundgen.Pid()); }, 10s))
            << "no tone from soundgen: " << Soundgen.ErrorText();
    }
};

TEST_F(SoundgenProgram, EndingSignalsWhileATonePlaysCloseItWithZero)
{
    for (const auto& [Signal, SignalName] :
         {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(SignalName);
        TRecorder Recorder(std::string(E2E_OUTPUT_DIR) + "/soundgen_end.wav");
        Recorder.Start();
        TChildProcess Soundgen({SOUNDGEN_BINARY}, {"DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb"});
        ASSERT_NO_FATAL_FAILURE(StartTone(Soundgen));

        std::this_thread::sleep_for(400ms);
        Soundgen.Signal(Signal);
        const std::optional<int> Code = Soundgen.Wait(5s);
        ASSERT_TRUE(Code.has_value()) << "soundgen did not end";
        EXPECT_EQ(*Code, 0) << Soundgen.ErrorText();

        // A cut-off end, or one faded too fast, is steeper than the tone.
        std::this_thread::sleep_for(300ms);
        Recorder.Stop();
        const TRecording Rec(Recorder.Path());
        const std::size_t End = Rec.End();
        ASSERT_NE(End, TRecording::None) << "nothing was heard";
        const float Own = Rec.LargestStep(0, End - Rec.Frame(0.3), End - Rec.Frame(0.05));
        EXPECT_LE(Rec.LargestStep(0, End - Rec.Frame(0.05), Rec.Frames()), 2 * Own);
    }
}

// A server that stops answering (SIGSTOP) while the tone plays does not hold the program:
// SIGTERM still closes it with 0. (Hung, it took until the server went on.)
TEST_F(SoundgenProgram, AFrozenServerHoldsNothingUp)
{
    const TPulseServer::TThawAtEnd ThawAtEnd;
    TChildProcess Soundgen({SOUNDGEN_BINARY}, {"DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_NO_FATAL_FAILURE(StartTone(Soundgen));
    TPulseServer::Freeze();
    std::this_thread::sleep_for(200ms);
    Soundgen.Signal(SIGTERM);
    const std::optional<int> Code = Soundgen.Wait(3s);
    TPulseServer::Thaw();
    ASSERT_TRUE(Code.has_value()) << "soundgen did not end";
    EXPECT_EQ(*Code, 0) << Soundgen.ErrorText();
}

} // namespace
