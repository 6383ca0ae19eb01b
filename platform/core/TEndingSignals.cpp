#include "TEndingSignals.h"

#include <csignal>
#include <pthread.h>

namespace {

sigset_t Ending()
{
    sigset_t Set;
    sigemptyset(&Set);
    for (int Signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&Set, Signal);
    return Set;
}

} // namespace

TEndingSignals::TEndingSignals()
{
    const sigset_t Set = Ending();
    pthread_sigmask(SIG_BLOCK, &Set, nullptr);
    FWatcher = std::thread([this] { Watch(); });
}

TEndingSignals::~TEndingSignals()
{
    // The watcher waits for a signal; one of our own lets it go. Every thread blocks it, so
    // it ends only the watcher's wait, never the process.
    FClosing.store(true);
    if (!FEnded.load())
        pthread_kill(FWatcher.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    FWatcher.join();
}

void TEndingSignals::OnEnding(std::function<void()> Handler)
{
    const std::lock_guard<std::mutex> Hold(FLock);
    FHandler = std::move(Handler);
}

void TEndingSignals::Watch()
{
    const sigset_t Set = Ending();
    int Signal = 0;
    if (sigwait(&Set, &Signal) != 0 || FClosing.load())
        return;
    FSignal.store(Signal);
    FEnded.store(true);
    {
        // Held while the handler runs: OnEnding returns only once it is done with what it
        // may refer to.
        const std::lock_guard<std::mutex> Hold(FLock);
        if (FHandler) {
            FHandler();
            return;
        }
    }
    // Nobody listens yet: the signal has its default effect, which ends the process.
    std::signal(Signal, SIG_DFL);
    sigset_t Only;
    sigemptyset(&Only);
    sigaddset(&Only, Signal);
    pthread_sigmask(SIG_UNBLOCK, &Only, nullptr);
    raise(Signal);
}
