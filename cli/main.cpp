// tonegen: the tone generator from the command line, for scripts and headless machines.

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>

#include "ProcessOutput.h"
#include "TDeviceOutput.h"
#include "TEndingSignals.h"
#include "TToneGenCommand.h"

int main(int argc, char** argv)
{
    // Nobody waits on a change here: sound queued well ahead keeps playing through a
    // busy moment of the machine.
    TDeviceOutput::UseBuffering(TDeviceOutput::Steady);

    // A reader of standard output that stops reading ends an export there, with a word on
    // standard error, not silently.
    std::signal(SIGPIPE, SIG_IGN);

    // Ctrl-C, kill and a closed terminal end a playback as the end of the sound does
    // (sound stopped, exit 0) and an export before it is done (exit 128 + the signal).
    std::atomic<int> Interrupted{0};
    TEndingSignals Signals;
    Signals.OnEnding([&Interrupted, &Signals] {
        Interrupted = Signals.Signal();
        InterruptProcessOutput();
    });

    int Code = TToneGenCommand::ExitFailed;
    try {
        TToneGenCommand Command(std::cout, std::cerr);
        Code = Command.Run(std::vector<std::string>(argv + 1, argv + argc), Interrupted);
        // A sound cut short fades out; the end of a sound is still in the server's queue.
        if (TDeviceOutput* Output = ChosenProcessOutput())
            Output->WaitHeard();
    } catch (const std::exception& Error) {
        std::cerr << "tonegen: " << Error.what() << '\n';
    }
    TDeviceOutput::Leave(Code);
}
