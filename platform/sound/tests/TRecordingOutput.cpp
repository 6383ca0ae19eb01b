/*
 * Logs plays, stops and volume changes, and holds at most one image or stream, which LetGo drops
 * before the next play or stop is logged.
 */
#include "TRecordingOutput.h"

#include <cstdio>
#include <cstring>

bool TRecordingOutput::PlaySound(const std::uint8_t* Image, std::uint32_t Flags)
{
    LetGo();
    FCalls.push_back("play " + std::to_string(Flags));
    // A refused play has still ended the sound before it.
    if (Image == nullptr || !FFault.empty())
        return false;
    FImage = Image;
    std::memcpy(FHeader.data(), Image, FHeader.size());
    return true;
}

bool TRecordingOutput::PlayStream(std::unique_ptr<TSoundStream> Stream)
{
    LetGo();
    FCalls.emplace_back("play stream");
    if (!Stream || !FFault.empty())
        return false;
    FStream = std::move(Stream);
    return true;
}

void TRecordingOutput::Stop()
{
    LetGo();
    FCalls.emplace_back("stop");
}

void TRecordingOutput::SetVolume(std::uint32_t Word)
{
    FVolume = Word;
    char Text[16];
    // Seven characters, eight hex digits and the terminator fill the 16 bytes exactly.
    std::snprintf(Text, sizeof Text, "volume %08X", unsigned(Word));
    FCalls.emplace_back(Text);
}

void TRecordingOutput::LetGo()
{
    // FSpoiled stays set, whatever plays later.
    if (FImage != nullptr && std::memcmp(FImage, FHeader.data(), FHeader.size()) != 0)
        FSpoiled = true;
    FImage = nullptr;
    FStream.reset();
}
