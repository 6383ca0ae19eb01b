#pragma once
// Polls Done until it holds or Limit has passed; says whether it held.

#include <chrono>
#include <thread>

template <typename TDone>
bool WaitFor(TDone Done, std::chrono::milliseconds Limit)
{
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
