/*
 * Runs parecord as a child process and judges by the growth of its output file when recording has
 * begun. Start returns only with audio in the file; Stop interrupts the child and waits for it,
 * and the destructor does the same for a recording still running.
 */
#include "TRecorder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Audio counts as flowing once a quarter second has arrived after the header.
std::uintmax_t FlowingBytes(int Rate) { return std::uintmax_t(Rate) * 2 * 4 / 4; }

} // namespace

TRecorder::TRecorder(std::string Path, std::string Device, int SampleRate)
    : FPath(std::move(Path)), FDevice(std::move(Device)), FSampleRate(SampleRate)
{
}

TRecorder::~TRecorder() { Stop(); }

void TRecorder::Start()
{
    using namespace std::chrono_literals;
    // A file left by an earlier run would pass the size check below at once.
    std::filesystem::remove(FPath);
    FChild = std::make_unique<TChildProcess>(
        std::vector<std::string>{"parecord", "--device=" + FDevice, "--file-format=wav", "--format=float32le",
                                 "--rate=" + std::to_string(FSampleRate), "--channels=2", "--latency-msec=10", FPath});
    const auto Deadline = std::chrono::steady_clock::now() + 15s;
    for (;;) {
        std::error_code Error;
        const std::uintmax_t Size = std::filesystem::file_size(FPath, Error);
        // At 96000 Hz the threshold is 96000 * 2 channels * 4 bytes / 4 = 192000 bytes.
        if (!Error && Size > FlowingBytes(FSampleRate))
            return;
        if (!FChild->Running()) {
            FChild.reset();
            throw std::runtime_error("parecord ended early; is the sound server up?");
        }
        if (std::chrono::steady_clock::now() > Deadline) {
            Stop();
            throw std::runtime_error("no audio arrived from " + FDevice);
        }
        std::this_thread::sleep_for(20ms);
    }
}

void TRecorder::Stop()
{
    // Makes a second Stop, or the destructor after one, do nothing.
    if (!FChild)
        return;
    // parecord finishes the file's header when interrupted.
    FChild->Signal(SIGINT);
    FChild->Wait(std::chrono::seconds(30));
    FChild.reset();
}
