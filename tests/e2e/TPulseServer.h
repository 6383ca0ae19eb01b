#pragma once
// The tests' sound server (the CTest fixture's): PulseAudio, or PipeWire with its
// PulseAudio server beside it. Taken away and brought back by the tests of a lost sound
// output, frozen by those of a server that stops answering, and asked who plays on it.

#include <sys/types.h>

class TPulseServer {
public:
    // Both wait until the server is gone or answers; they raise std::runtime_error when
    // the script fails.
    static void Stop();
    static void Start();
    // Stops it answering (SIGSTOP) and lets it go on (SIGCONT).
    static void Freeze();
    static void Thaw();
    // The server socket, for clients that are not told by PULSE_SERVER.
    static const char* Socket();
    // Whether process Pid has a playback stream on the server.
    static bool HasStreamOf(pid_t Pid);

    // Held by a test that stops the server: starts it again at the end, for the tests after.
    struct TRestartAtEnd {
        ~TRestartAtEnd();
    };
    // Held by a test that freezes the server: lets it go on at the end, whatever happened.
    struct TThawAtEnd {
        ~TThawAtEnd();
    };
};
