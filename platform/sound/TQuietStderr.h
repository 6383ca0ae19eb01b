#pragma once
// While it lives, what the sound libraries under SDL print straight to the standard error
// when they find no device (ALSA's configuration complaints, PipeWire's log, sndio's, the
// disk driver's warning) goes nowhere: the service says in one line of its own why there is
// no sound. Everything else the process writes there meanwhile, from any thread (its own
// messages, a sanitizer's report), still reaches the standard error, line by line. The
// service holds one only around its driver calls, which are short.

#include <atomic>
#include <string_view>
#include <thread>

class TQuietStderr {
public:
    TQuietStderr();
    ~TQuietStderr();

    TQuietStderr(const TQuietStderr&) = delete;
    TQuietStderr& operator=(const TQuietStderr&) = delete;

    // A line that one of the sound libraries prints by itself.
    static bool FromASoundLibrary(std::string_view Line);

private:
    void Forward();

    int FSaved = -1; // the standard error as it was, to put back and to forward to
    int FRead = -1;  // what is written to the standard error meanwhile
    std::atomic<bool> FDone{false};
    std::thread FForwarder;
};
