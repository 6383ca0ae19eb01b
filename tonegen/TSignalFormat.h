#pragma once
// The sample format of a measurement signal: any rate from 8000 to 192000 Hz, 16- or 24-bit
// PCM or 32-bit float, one channel or two, and which of the two carry it.

#include <cstdint>

enum class TSampleEncoding : std::uint8_t { Pcm16, Pcm24, Float32 };

// Stereo only: the signal on both channels, on one of them (the other silent), or on both
// with the right one inverted, to check a loudspeaker's polarity.
enum class TChannelRoute : std::uint8_t { Both, Left, Right, Inverted };

// What each channel carries of a sound on a route: its gain on the left and on the right.
struct TChannelGains {
    float Left = 1, Right = 1;
};
constexpr TChannelGains GainsOf(TChannelRoute Route)
{
    switch (Route) {
    case TChannelRoute::Left: return {1, 0};
    case TChannelRoute::Right: return {0, 1};
    case TChannelRoute::Inverted: return {1, -1};
    default: return {1, 1};
    }
}

struct TSignalFormat {
    static constexpr int MinRate = 8000;
    static constexpr int MaxRate = 192000;

    int Rate = 48000;
    int Channels = 1;
    TSampleEncoding Encoding = TSampleEncoding::Pcm24;
    TChannelRoute Route = TChannelRoute::Both;

    int BytesPerSample() const
    {
        return Encoding == TSampleEncoding::Pcm16 ? 2 : Encoding == TSampleEncoding::Pcm24 ? 3 : 4;
    }
    int Bits() const { return 8 * BytesPerSample(); }
    int BytesPerFrame() const { return BytesPerSample() * Channels; }
};
