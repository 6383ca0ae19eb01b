#include "TQuietStderr.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

void WriteAll(int Fd, std::string_view Text)
{
    while (!Text.empty()) {
        const ssize_t Written = ::write(Fd, Text.data(), Text.size());
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return;
        Text.remove_prefix(std::size_t(Written));
    }
}

} // namespace

bool TQuietStderr::FromASoundLibrary(std::string_view Line)
{
    // How each library's own messages begin, as they print them when a driver finds no
    // device: ALSA's error handler, PipeWire's log levels, sndio, SDL's disk driver.
    // clang-format off
    static constexpr std::string_view Starts[] = {
        "ALSA lib ", "[E][", "[W][", "[I][", "[D][", "[T][",
        "couldn't open play stream", "CRITICAL: You are using the SDL disk", "CRITICAL:  Writing to file",
    };
    // clang-format on
    for (const std::string_view Start : Starts)
        if (Line.starts_with(Start))
            return true;
    return false;
}

TQuietStderr::TQuietStderr()
{
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
        return;
    std::fflush(stderr);
    FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (FSaved < 0 || ::dup2(Pipe[1], STDERR_FILENO) < 0) {
        if (FSaved >= 0)
            ::close(FSaved);
        FSaved = -1;
        ::close(Pipe[0]);
        ::close(Pipe[1]);
        return;
    }
    ::close(Pipe[1]);
    FRead = Pipe[0];
    FForwarder = std::thread([this] { Forward(); });
}

TQuietStderr::~TQuietStderr()
{
    if (FSaved < 0)
        return;
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    // A process started meanwhile may hold the pipe open: the forwarder is told to end
    // rather than waiting for the pipe's end.
    FDone.store(true);
    FForwarder.join();
    ::close(FRead);
    ::close(FSaved);
}

// Passes on every line that no sound library wrote, until told to end and nothing is left
// to read.
void TQuietStderr::Forward()
{
    std::string Line;
    std::array<char, 4096> Buffer;
    auto Pass = [this](std::string_view Whole) {
        if (!FromASoundLibrary(Whole))
            WriteAll(FSaved, Whole);
    };
    // Told to end, it looks once more: what was written just before may not have been seen.
    bool LastLook = false;
    for (;;) {
        pollfd Waiting{FRead, POLLIN, 0};
        const int Ready = ::poll(&Waiting, 1, 20);
        if (Ready < 0 && errno != EINTR)
            break;
        if (Ready <= 0) {
            if (LastLook)
                break;
            LastLook = FDone.load();
            continue;
        }
        const ssize_t Got = ::read(FRead, Buffer.data(), Buffer.size());
        if (Got <= 0)
            break; // every writer has let go
        Line.append(Buffer.data(), std::size_t(Got));
        for (std::size_t End; (End = Line.find('\n')) != std::string::npos; Line.erase(0, End + 1))
            Pass(std::string_view(Line).substr(0, End + 1));
    }
    if (!Line.empty())
        Pass(Line);
}
