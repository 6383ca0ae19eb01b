#pragma once
// A program the end-to-end tests run beside themselves: started from PATH or a path, with
// a few variables added to the test's environment, its output kept in files.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class TChildProcess {
public:
    // Raises std::runtime_error when the program cannot be started.
    explicit TChildProcess(std::vector<std::string> Args, const std::vector<std::string>& Environment = {});
    // Kills the program if it still runs.
    ~TChildProcess();

    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    void Signal(int Number) const;
    bool Running();
    // Waits at most Limit for the program to end. Its exit code, 128 + the signal that
    // ended it, or nothing when it still runs.
    std::optional<int> Wait(std::chrono::milliseconds Limit);
    // What it wrote to its standard output and its standard error so far.
    std::string OutputText() const;
    std::uintmax_t OutputSize() const; // bytes written to standard output so far
    std::string ErrorText() const;

private:
    pid_t FPid = -1;
    std::optional<int> FExit;
    std::string FOutputFile;
    std::string FErrorFile;
};
