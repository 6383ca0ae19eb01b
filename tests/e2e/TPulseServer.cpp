/*
 * Drives the tests' sound server by handing one action word to an external script, and asks pactl
 * who is playing. No state is kept here, so a stop or freeze lasts until the matching start or
 * thaw.
 */
#include "TPulseServer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void RunScript(const char* Action)
{
    const std::string Command = std::string(PULSE_SCRIPT) + " " + Action + " " + PULSE_DIR + " >/dev/null";
    if (std::system(Command.c_str()) != 0)
        throw std::runtime_error("pulse-test-server " + std::string(Action) + " failed");
}

} // namespace

void TPulseServer::Stop() { RunScript("stop"); }

void TPulseServer::Start() { RunScript("start"); }

void TPulseServer::Freeze() { RunScript("freeze"); }

void TPulseServer::Thaw() { RunScript("thaw"); }

TPulseServer::TThawAtEnd::~TThawAtEnd()
{
    // A destructor is noexcept by default: an exception leaving it would end the whole test
    // program.
    try {
        Thaw();
    } catch (const std::exception&) {
        // The tests after this one will say that the server does not answer.
    }
}

TPulseServer::TRestartAtEnd::~TRestartAtEnd()
{
    try {
        Start();
    } catch (const std::exception&) {
        // The tests after this one will say that the server is missing.
    }
}

const char* TPulseServer::Socket() { return PULSE_SOCKET; }

bool TPulseServer::HasStreamOf(pid_t Pid)
{
    std::FILE* List = popen("pactl list sink-inputs 2>/dev/null", "r");
    if (!List)
        return false;
    // The closing quote makes the match exact: process 12 is not found in a stream of process 123.
    const std::string Mark = "application.process.id = \"" + std::to_string(Pid) + "\"";
    std::string Text;
    std::array<char, 4096> Chunk;
    // The mark may straddle two chunks, so the search waits for the joined text.
    while (std::size_t Read = std::fread(Chunk.data(), 1, Chunk.size(), List))
        Text.append(Chunk.data(), Read);
    pclose(List);
    return Text.find(Mark) != std::string::npos;
}
