// tonegen: the tone generator from the command line, for scripts and headless machines.

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>

#include "TEndingSignals.h"
#include "TSoundService.h"
#include "TToneGenCommand.h"

int main(int argc, char** argv)
{
    // Nobody waits on a change here: sound queued well ahead keeps playing through a
    // busy moment of the machine.
    TSoundService::UseBuffering(TSoundService::Steady);

    // A reader of standard output that stops reading ends an export there, with a word on
    // standard error, not silently.
    std::signal(SIGPIPE, SIG_IGN);

    // Ctrl-C, kill and a closed terminal end a playback as the end of the sound does
    // (sound stopped, exit 0) and an export before it is done (exit 128 + the signal).
    std::atomic<int> Interrupted{0};
    TEndingSignals Signals;
    Signals.OnEnding([&Interrupted, &Signals] {
        Interrupted = Signals.Signal();
        TSoundService::Instance().Interrupt();
    });

    int Code = TToneGenCommand::ExitFailed;
    try {
        TToneGenCommand Command(std::cout, std::cerr);
        Code = Command.Run(std::vector<std::string>(argv + 1, argv + argc), Interrupted);
        // A sound cut short fades out; the end of a sound is still in the server's queue.
        TSoundService::Instance().WaitHeard();
    } catch (const std::exception& Error) {
        std::cerr << "tonegen: " << Error.what() << '\n';
    }
    return Code;
}
