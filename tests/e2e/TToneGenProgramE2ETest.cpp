// The tonegen program as a user runs it, through the test server: ended by a signal while
// it plays, losing its sound server in the middle of a sound, and finding none at all.

#include "TChildProcess.h"
#include "TPulseServer.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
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
