#include "TRecorder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Audio counts as flowing once this much has arrived after the header.
constexpr std::uintmax_t FlowingBytes = TRecorder::Rate * 2 * 4 / 4; // a quarter second

} // namespace

TRecorder::TRecorder(std::string Path, std::string Device)
    : FPath(std::move(Path)), FDevice(std::move(Device)) {}

TRecorder::~TRecorder() { Stop(); }

void TRecorder::Start() {
    using namespace std::chrono_literals;
    std::filesystem::remove(FPath);
    std::vector<std::string> Args = {"parecord",
                                     "--device=" + FDevice,
                                     "--file-format=wav",
                                     "--format=float32le",
                                     "--rate=" + std::to_string(Rate),
                                     "--channels=2",
                                     "--latency-msec=10",
                                     FPath};
    std::vector<char*> Argv;
    for (std::string& Arg : Args)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);
    if (posix_spawnp(&FChild, "parecord", nullptr, nullptr, Argv.data(), environ) != 0) {
        FChild = -1;
        throw std::runtime_error("cannot start parecord");
    }
    const auto Deadline = std::chrono::steady_clock::now() + 15s;
    for (;;) {
        std::error_code Error;
        const std::uintmax_t Size = std::filesystem::file_size(FPath, Error);
        if (!Error && Size > FlowingBytes)
            return;
        int Status;
        if (waitpid(FChild, &Status, WNOHANG) == FChild) {
            FChild = -1;
            throw std::runtime_error("parecord ended early; is the sound server up?");
        }
        if (std::chrono::steady_clock::now() > Deadline) {
            Stop();
            throw std::runtime_error("no audio arrived from " + FDevice);
        }
        std::this_thread::sleep_for(20ms);
    }
}

void TRecorder::Stop() {
    if (FChild <= 0)
        return;
    // parecord finishes the file's header when interrupted.
    kill(FChild, SIGINT);
    int Status;
    waitpid(FChild, &Status, 0);
    FChild = -1;
}
