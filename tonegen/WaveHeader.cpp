// The 44-byte header of a PCM RIFF/WAVE image; every number little-endian.

#include <cstring>

#include "WaveHeader.h"

namespace {

void PutTag(std::uint8_t* At, const char (&Tag)[5]) { std::memcpy(At, Tag, 4); }

void Put16(std::uint8_t* At, std::uint32_t Value)
{
    // Shifting, not copying memory, puts the low byte first on any host; bits above the sixteenth
    // are dropped.
    At[0] = static_cast<std::uint8_t>(Value);
    At[1] = static_cast<std::uint8_t>(Value >> 8);
}

void Put32(std::uint8_t* At, std::uint32_t Value)
{
    Put16(At, Value & 0xFFFF);
    Put16(At + 2, Value >> 16);
}

} // namespace

void WriteWaveHeader(bool Stereo, bool Is16Bit, bool HighQuality, std::uint8_t* Header, std::uint32_t DataSize)
{
    WriteWaveHeader(Header, Stereo ? 2 : 1, Is16Bit ? 16 : 8, HighQuality ? 96000 : 44100, DataSize);
}

void WriteWaveHeader(std::uint8_t* Header, std::uint32_t Channels, std::uint32_t Bits, std::uint32_t Rate,
                     std::uint32_t DataSize)
{
    PutTag(Header + 0, "RIFF");
    // The size counts what follows this field: 44 - 8 = 36 header bytes, then the data.
    Put32(Header + 4, DataSize + 36);
    PutTag(Header + 8, "WAVE");
    PutTag(Header + 12, "fmt ");
    Put32(Header + 16, 16);
    Put16(Header + 20, 1); // PCM
    Put16(Header + 22, Channels);
    Put32(Header + 24, Rate);
    // Bytes per second: 16-bit stereo at 44100 gives 2 x 44100 x 2 = 176400.
    Put32(Header + 28, Channels * Rate * (Bits / 8));
    // Bytes per frame, the unit a player may seek by: 4 for 16-bit stereo, 1 for 8-bit mono.
    Put16(Header + 32, (Bits / 8) * Channels);
    Put16(Header + 34, Bits);
    PutTag(Header + 36, "data");
    Put32(Header + 40, DataSize);
}
