#pragma once
// Ctrl-C, kill and a closed terminal (SIGINT, SIGTERM, SIGHUP) for a program with threads
// of its own: the signals are blocked in every thread and taken by a watcher thread, which
// does what the program asks of it. Until the program has said what, a signal ends it at
// once, as it would a program that watches nothing: one that arrives while the program is
// still starting (reading its settings, say) is never held back.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TEndingSignals {
public:
    // Construct before any other thread starts: threads inherit the blocked signals.
    TEndingSignals();
    ~TEndingSignals();
    TEndingSignals(const TEndingSignals&) = delete;
    TEndingSignals& operator=(const TEndingSignals&) = delete;

    // What an ending signal does from now on; Handler runs on the watcher's thread, once.
    // An empty one puts back the default effect. Returns once a handler that runs is done.
    void OnEnding(std::function<void()> Handler);
    // An ending signal has arrived.
    bool Ended() const { return FEnded.load(); }
    // Which one (SIGINT, SIGTERM or SIGHUP), 0 before; set before the handler runs.
    int Signal() const { return FSignal.load(); }

private:
    void Watch();

    std::atomic<bool> FEnded{false};
    std::atomic<int> FSignal{0};
    std::atomic<bool> FClosing{false};
    std::mutex FLock;
    std::function<void()> FHandler;
    std::thread FWatcher;
};
