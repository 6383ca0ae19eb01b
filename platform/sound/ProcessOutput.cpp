/*
 * Chooses between the two sound outputs at the first request and keeps that choice for the
 * process. The choice is published in an atomic pointer, so asking for it or interrupting it never
 * sets off a choice.
 */
#include "ProcessOutput.h"

#include "TPipeWireOutput.h"
#include "TSoundService.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace {

TDeviceOutput& Choose()
{
    const char* Forced = std::getenv("SOUNDGEN_SOUND_OUTPUT");
    const std::string_view Choice = Forced ? Forced : "";
    if (Choice == "pipewire")
        return TPipeWireOutput::Instance();
    const char* Driver = std::getenv("SDL_AUDIODRIVER");
    // The server is asked last, only when neither variable has settled the matter.
    if (Choice == "sdl" || (Driver && *Driver) || !TPipeWireOutput::ServerAnswers())
        return TSoundService::Instance();
    return TPipeWireOutput::Instance();
}

// Each side stores its own flag, then reads the other's: whichever comes second sees both.
std::atomic<TDeviceOutput*> GChosen{nullptr};
std::atomic<bool> GInterrupted{false};

TDeviceOutput& ChooseOnce()
{
    TDeviceOutput& Chosen = Choose();
    GChosen.store(&Chosen);
    if (GInterrupted.load())
        Chosen.Interrupt();
    return Chosen;
}

} // namespace

TDeviceOutput& ProcessOutput()
{
    // Initialisation of a local static runs once, and other threads calling meanwhile wait for it.
    static TDeviceOutput& Chosen = ChooseOnce();
    return Chosen;
}

TDeviceOutput* ChosenProcessOutput() { return GChosen.load(); }

void InterruptProcessOutput()
{
    GInterrupted.store(true);
    if (TDeviceOutput* Chosen = GChosen.load())
        Chosen->Interrupt();
}
