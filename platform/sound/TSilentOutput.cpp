/*
 * Refuses any sound it is handed and keeps a fixed message as the fault, while a null image or
 * stream succeeds.
 */
#include "TSilentOutput.h"

namespace {
const char* const NoSound = "this run has no sound output";
}

bool TSilentOutput::PlaySound(const std::uint8_t* Image, std::uint32_t)
{
    if (Image != nullptr)
        FFault = NoSound;
    return Image == nullptr;
}

bool TSilentOutput::PlayStream(std::unique_ptr<TSoundStream> Stream)
{
    if (Stream != nullptr)
        FFault = NoSound;
    return Stream == nullptr;
}
