#pragma once
// The RIFF/WAVE header that opens every tone image.

#include <cstdint>

constexpr int WaveHeaderSize = 44;

// Fills the 44-byte RIFF/WAVE header of a PCM image.
void WriteWaveHeader(bool Stereo, bool Is16Bit, bool HighQuality, std::uint8_t* Header, std::uint32_t DataSize);
// The same for any channel count, sample width and rate.
void WriteWaveHeader(std::uint8_t* Header, std::uint32_t Channels, std::uint32_t Bits, std::uint32_t Rate,
                     std::uint32_t DataSize);
