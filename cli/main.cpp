// tonegen: the tone generator from the command line, for scripts and headless machines.

#include <atomic>
#include <csignal>
#include <iostream>

#include "TToneGenCommand.h"

namespace {
std::atomic<bool> Interrupted{false};
}

int main(int argc, char** argv)
{
    std::signal(SIGINT, [](int) { Interrupted = true; });
    std::signal(SIGTERM, [](int) { Interrupted = true; });
    TToneGenCommand Command(std::cout, std::cerr);
    return Command.Run(std::vector<std::string>(argv + 1, argv + argc), Interrupted);
}
