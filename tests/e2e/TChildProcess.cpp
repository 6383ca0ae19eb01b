/*
 * Starts a program with its standard output and error sent to two temporary files, then follows it
 * by process id. Wait does the polling and stores the exit code in FExit; Running is a Wait of
 * zero length, and Signal and the destructor rely on what has been stored. The text and size
 * readers go to the files afresh on each call, so they work while the program runs and after it
 * ends, until the destructor removes the files.
 */
#include "TChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

extern char** environ;

TChildProcess::TChildProcess(std::vector<std::string> Args, const std::vector<std::string>& Environment)
{
    // The process id keeps parallel test programs apart, and the counter keeps the children of one
    // program apart.
    static int Count = 0;
    const std::string Stem = (std::filesystem::temp_directory_path() /
                              ("e2e_child_" + std::to_string(getpid()) + "_" + std::to_string(++Count)))
                                 .string();
    FOutputFile = Stem + ".out";
    FErrorFile = Stem + ".err";
    // The test's own environment with the given variables put over it.
    std::map<std::string, std::string> Variables;
    for (char** Entry = environ; *Entry; ++Entry) {
        const std::string Text = *Entry;
        // The key is the name alone but the value is the whole NAME=value text, so a later entry
        // replaces an earlier one and the values can be passed on as they are.
        Variables[Text.substr(0, Text.find('='))] = Text;
    }
    for (const std::string& Text : Environment)
        Variables[Text.substr(0, Text.find('='))] = Text;
    // These pointers lead into the strings held by Variables and Args, which must stay unchanged
    // until the spawn call returns. Both lists end with a null pointer, as the call requires.
    std::vector<char*> Env;
    Env.reserve(Variables.size() + 1);
    for (auto& [Name, Text] : Variables)
        Env.push_back(Text.data());
    Env.push_back(nullptr);
    std::vector<char*> Argv;
    Argv.reserve(Args.size() + 1);
    for (std::string& Arg : Args)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // The redirections happen in the child, so the test's own output stays where it was.
    posix_spawn_file_actions_addopen(&Actions, 1, FOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&Actions, 2, FErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Error = posix_spawnp(&FPid, Argv[0], &Actions, nullptr, Argv.data(), Env.data());
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0) {
        FPid = -1;
        throw std::runtime_error("cannot start " + Args[0]);
    }
}

TChildProcess::~TChildProcess()
{
    // The Wait after the kill collects the ended child, which would otherwise stay behind as a
    // zombie.
    if (Running()) {
        kill(FPid, SIGKILL);
        Wait(std::chrono::seconds(5));
    }
    std::filesystem::remove(FOutputFile);
    std::filesystem::remove(FErrorFile);
}

void TChildProcess::Signal(int Number) const
{
    // Once the exit has been collected the system may give the id to another process, and kill
    // with -1 would reach every process the test may signal.
    if (FPid > 0 && !FExit)
        kill(FPid, Number);
}

bool TChildProcess::Running() { return FPid > 0 && !Wait(std::chrono::milliseconds(0)); }

std::optional<int> TChildProcess::Wait(std::chrono::milliseconds Limit)
{
    using namespace std::chrono_literals;
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    // The child is asked before the clock, so a Limit of zero still polls once. Its exit can be
    // collected just once, so later calls return the stored code.
    while (!FExit && FPid > 0) {
        int Status = 0;
        if (waitpid(FPid, &Status, WNOHANG) == FPid)
            FExit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        else if (std::chrono::steady_clock::now() >= Deadline)
            break;
        else
            std::this_thread::sleep_for(10ms);
    }
    return FExit;
}

namespace {

std::string ReadAll(const std::string& Path)
{
    // A file that cannot be opened reads as empty text.
    std::ifstream In(Path);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

} // namespace

std::string TChildProcess::OutputText() const { return ReadAll(FOutputFile); }

std::uintmax_t TChildProcess::OutputSize() const
{
    // With an error code passed in, file_size reports failure there instead of throwing, and it
    // counts as 0 bytes.
    std::error_code Error;
    const std::uintmax_t Size = std::filesystem::file_size(FOutputFile, Error);
    return Error ? 0 : Size;
}

std::string TChildProcess::ErrorText() const { return ReadAll(FErrorFile); }
