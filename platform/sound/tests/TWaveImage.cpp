/*
 * Builds a PCM wave file in one byte vector. The constructor sizes the buffer for header, samples
 * and margin before anything is written, because Put16, Put32 and SetDataSize overwrite bytes in
 * place and never grow it. Sine computes its samples and hands them to the constructor.
 */
#include "TWaveImage.h"

#include <cmath>
#include <cstring>
#include <numbers>

TWaveImage::TWaveImage(int Rate, int Bits, int Channels, const std::vector<int>& Samples)
    : FRate(Rate), FFrames(static_cast<int>(Samples.size()) / Channels)
{
    const int SampleBytes = Bits / 8;
    const auto DataSize = static_cast<std::uint32_t>(Samples.size() * static_cast<std::size_t>(SampleBytes));
    FBytes.assign(HeaderSize + DataSize + MarginSize, 0);
    std::memcpy(&FBytes[0], "RIFF", 4);
    std::memcpy(&FBytes[8], "WAVEfmt ", 8);
    Put32(16, 16);
    Put16(20, 1);
    Put16(22, static_cast<std::uint16_t>(Channels));
    Put32(24, static_cast<std::uint32_t>(Rate));
    // Bytes per second: 48000 Hz, 2 channels and 16 bits give 192000.
    Put32(28, static_cast<std::uint32_t>(Rate * Channels * SampleBytes));
    Put16(32, static_cast<std::uint16_t>(Channels * SampleBytes));
    Put16(34, static_cast<std::uint16_t>(Bits));
    std::memcpy(&FBytes[36], "data", 4);
    SetDataSize(DataSize);
    std::uint8_t* Out = &FBytes[HeaderSize];
    // Low byte first: -8192 is 0xE000 and is stored as 00 E0.
    for (int Sample : Samples) {
        if (SampleBytes == 1) {
            *Out++ = static_cast<std::uint8_t>(Sample);
        } else {
            *Out++ = static_cast<std::uint8_t>(Sample & 0xFF);
            *Out++ = static_cast<std::uint8_t>((Sample >> 8) & 0xFF);
        }
    }
}

TWaveImage TWaveImage::Sine(int Rate, int Channels, double Frequency, double Seconds, double Amplitude)
{
    const int Frames = static_cast<int>(std::lround(Rate * Seconds));
    std::vector<int> Samples;
    Samples.reserve(static_cast<std::size_t>(Frames) * static_cast<std::size_t>(Channels));
    for (int I = 0; I < Frames; ++I) {
        const double Value = Amplitude * std::sin(2 * std::numbers::pi * Frequency * I / Rate);
        for (int C = 0; C < Channels; ++C)
            Samples.push_back(static_cast<int>(std::lround(Value * 32767)));
    }
    return TWaveImage(Rate, 16, Channels, Samples);
}

void TWaveImage::Put16(std::size_t Offset, std::uint16_t Value)
{
    FBytes[Offset] = static_cast<std::uint8_t>(Value);
    FBytes[Offset + 1] = static_cast<std::uint8_t>(Value >> 8);
}

void TWaveImage::Put32(std::size_t Offset, std::uint32_t Value)
{
    Put16(Offset, static_cast<std::uint16_t>(Value));
    Put16(Offset + 2, static_cast<std::uint16_t>(Value >> 16));
}

void TWaveImage::SetDataSize(std::uint32_t Size)
{
    // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count.
    Put32(4, 36 + Size);
    Put32(40, Size);
}
