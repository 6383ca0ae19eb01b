#pragma once
// Records a PulseAudio source to a WAV file with parecord, run as a child process. The
// server is the one PULSE_SERVER names; the format is that of the test sink, or another
// sink's rate when its monitor is recorded.

#include "TChildProcess.h"

#include <memory>
#include <string>

class TRecorder {
public:
    explicit TRecorder(std::string Path, std::string Device = "test_sink.monitor", int SampleRate = Rate);
    ~TRecorder();

    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    // Starts parecord and returns once audio arrives in the file: an idle sink's monitor
    // delivers nothing for its first seconds. Raises std::runtime_error on failure.
    void Start();
    // Ends the recording and waits until the file is complete.
    void Stop();

    const std::string& Path() const { return FPath; }

    static constexpr int Rate = 96000;

private:
    std::string FPath;
    std::string FDevice;
    int FSampleRate;
    std::unique_ptr<TChildProcess> FChild;
};
