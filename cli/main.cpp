// tonegen: the tone generator from the command line, for scripts and headless machines.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "TSoundService.h"
#include "TToneGenCommand.h"

int main(int argc, char** argv)
{
    // Nobody waits on a change here: sound queued well ahead keeps playing through a
    // busy moment of the machine.
    TSoundService::UseBuffering(TSoundService::Steady);

    // Ctrl-C, kill and a closed terminal end the program as the end of the sound does:
    // sound stopped, exit 0. The signals are blocked before any thread starts, so every
    // thread (the sound output's too) inherits the mask and only the watcher takes them.
    sigset_t Ending;
    sigemptyset(&Ending);
    for (int Signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&Ending, Signal);
    pthread_sigmask(SIG_BLOCK, &Ending, nullptr);
    std::atomic<bool> Interrupted{false};
    std::thread Watcher([&] {
        int Signal = 0;
        sigwait(&Ending, &Signal);
        Interrupted = true;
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
    // The watcher waits for a signal; one of its own lets it go.
    if (!Interrupted)
        pthread_kill(Watcher.native_handle(), SIGTERM);
    Watcher.join();
    return Code;
}
