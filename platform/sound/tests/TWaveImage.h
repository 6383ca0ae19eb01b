#pragma once
// A canonical RIFF/WAVE PCM image built in memory for the sound tests, followed by the
// 32-byte margin the players expect.

#include <cstdint>
#include <vector>

class TWaveImage {
public:
    // Samples are interleaved raw values: 0..255 for 8 bits, -32768..32767 for 16.
    TWaveImage(int Rate, int Bits, int Channels, const std::vector<int>& Samples);

    // Seconds of a 16-bit sine at Amplitude (0..1), the same on every channel.
    static TWaveImage Sine(int Rate, int Channels, double Frequency, double Seconds, double Amplitude);

    const std::uint8_t* Data() const { return FBytes.data(); }
    int Rate() const { return FRate; }
    int Frames() const { return FFrames; }

    // Overwrites header fields, to make odd or broken images.
    void Put16(std::size_t Offset, std::uint16_t Value);
    void Put32(std::size_t Offset, std::uint32_t Value);
    // Declares a different data size (and the RIFF size that goes with it).
    void SetDataSize(std::uint32_t Size);

    static constexpr std::size_t HeaderSize = 44;
    static constexpr std::size_t MarginSize = 32;

private:
    std::vector<std::uint8_t> FBytes;
    int FRate;
    int FFrames;
};
