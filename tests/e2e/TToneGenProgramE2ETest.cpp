// The tonegen program as a user runs it, through the test server: ended by a signal while
// it plays, and losing its sound server in the middle of a sound.

#include "TChildProcess.h"
#include "TPulseServer.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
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

TEST(ToneGenProgram, EndingSignalsStopTheSoundAndExitWithZero)
{
    for (const auto& [Signal, SignalName] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"},
                                             std::pair{SIGHUP, "SIGHUP"}}) {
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

} // namespace
