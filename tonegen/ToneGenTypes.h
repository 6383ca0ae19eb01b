#pragma once
// The enumerations of the tone generator: waveform, sample width, sample rate and the
// index of an AM table entry. Each is one byte, stored and compared by its ordinal.

#include <cstdint>

enum TTGWave : std::uint8_t { tgSine, tgSquare, tgTriangle, tgSawtooth, tgNoise };
enum TTGResolution : std::uint8_t { tg16Bit, tg8Bit };
enum TTGQuality : std::uint8_t { tgHiQ, tgLoQ };
// clang-format off
enum TTGAMLevel : std::uint8_t {
    tgAMLevel1, tgAMLevel2, tgAMLevel3, tgAMLevel4,
    tgAMLevel5, tgAMLevel6, tgAMLevel7, tgAMLevel8
};
// clang-format on
