#include "ProcessOutput.h"

#include "TPipeWireOutput.h"
#include "TSoundService.h"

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
    if (Choice == "sdl" || (Driver && *Driver) || !TPipeWireOutput::ServerAnswers())
        return TSoundService::Instance();
    return TPipeWireOutput::Instance();
}

} // namespace

TDeviceOutput& ProcessOutput()
{
    static TDeviceOutput& Chosen = Choose();
    return Chosen;
}
