#pragma once
// While it lives, whatever the process writes to its standard error goes nowhere. The sound
// libraries under SDL print straight to the terminal when they find no device (ALSA's
// configuration complaints, PipeWire's log, sndio's), and the service says in one line of its
// own why there is no sound; so it holds one only around its driver calls, which run on the
// caller's thread and are short.

class TQuietStderr {
public:
    TQuietStderr();
    ~TQuietStderr();

    TQuietStderr(const TQuietStderr&) = delete;
    TQuietStderr& operator=(const TQuietStderr&) = delete;

private:
    int FSaved = -1; // the standard error as it was, to put back
};
