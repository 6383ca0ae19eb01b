#pragma once
// Small readers of a TToneGen's WAV image for the tests.

#include <cstdint>
#include <vector>

#include "TToneGen.h"

namespace Testing {

inline const std::uint8_t* Data(const TToneGen& Gen) { return Gen.GetDataBuffer() + TToneGen::HeaderSize; }

// The 16-bit sample at sample index I (frames times channels plus channel).
inline int Sample16(const TToneGen& Gen, std::int64_t I)
{
    const std::uint8_t* P = Data(Gen) + 2 * I;
    return static_cast<std::int16_t>(P[0] | (P[1] << 8));
}

inline std::vector<int> First16(const TToneGen& Gen, int Count)
{
    std::vector<int> Out;
    Out.reserve(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Out.push_back(Sample16(Gen, I));
    return Out;
}

inline std::vector<int> First8(const TToneGen& Gen, int Count)
{
    return std::vector<int>(Data(Gen), Data(Gen) + Count);
}

inline std::uint32_t Word32(const std::uint8_t* P)
{
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 | std::uint32_t(P[3]) << 24;
}
inline std::uint32_t Word16(const std::uint8_t* P) { return static_cast<std::uint32_t>(P[0] | P[1] << 8); }

} // namespace Testing
