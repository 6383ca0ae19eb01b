#include "TRecording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace {

std::uint32_t U32(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
           std::uint32_t(P[3]) << 24;
}

std::uint16_t U16(const std::uint8_t* P) { return std::uint16_t(P[0] | P[1] << 8); }

constexpr std::uint16_t TagPcm = 1;
constexpr std::uint16_t TagFloat = 3;
constexpr std::uint16_t TagExtensible = 0xFFFE;

} // namespace

TRecording::TRecording(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    const std::vector<std::uint8_t> File{std::istreambuf_iterator<char>(In), {}};
    auto Fail = [&Path](const char* Why) {
        throw std::runtime_error("recording " + Path + ": " + Why);
    };
    if (File.size() < 12 || std::memcmp(File.data(), "RIFF", 4) != 0 ||
        std::memcmp(File.data() + 8, "WAVE", 4) != 0)
        Fail("not a RIFF/WAVE file");

    std::uint16_t Tag = 0;
    int Bits = 0;
    std::size_t Pos = 12;
    while (Pos + 8 <= File.size()) {
        const std::uint8_t* Chunk = File.data() + Pos;
        std::size_t Size = U32(Chunk + 4);
        if (std::memcmp(Chunk, "fmt ", 4) == 0) {
            if (Size < 16 || Pos + 8 + Size > File.size())
                Fail("short fmt chunk");
            Tag = U16(Chunk + 8);
            if (U16(Chunk + 10) != 2)
                Fail("not two channels");
            FRate = static_cast<int>(U32(Chunk + 12));
            Bits = U16(Chunk + 22);
            if (Tag == TagExtensible && Size >= 40)
                Tag = U16(Chunk + 32); // the first two bytes of the sub-format
        } else if (std::memcmp(Chunk, "data", 4) == 0) {
            if (FRate == 0)
                Fail("data before fmt");
            const std::size_t Rest = File.size() - Pos - 8;
            if (Size == 0 || Size > Rest)
                Size = Rest;
            const bool Float = Tag == TagFloat && Bits == 32;
            if (!Float && !(Tag == TagPcm && Bits == 16))
                Fail("neither float32 nor 16-bit PCM");
            const std::size_t Frames = Size / (Bits / 8 * 2);
            const std::uint8_t* Data = Chunk + 8;
            for (std::size_t I = 0; I < Frames * 2; ++I) {
                float Value;
                if (Float)
                    std::memcpy(&Value, Data + I * 4, 4);
                else
                    Value = std::int16_t(U16(Data + I * 2)) / 32768.0f;
                FSamples[I % 2].push_back(Value);
            }
            return;
        }
        Pos += 8 + Size + (Size & 1);
    }
    Fail("no data chunk");
}

std::size_t TRecording::Onset(float Threshold) const {
    for (std::size_t I = 0; I < Frames(); ++I)
        if (std::abs(FSamples[0][I]) > Threshold || std::abs(FSamples[1][I]) > Threshold)
            return I;
    return None;
}

std::size_t TRecording::End(float Threshold) const {
    for (std::size_t I = Frames(); I > 0; --I)
        if (std::abs(FSamples[0][I - 1]) > Threshold || std::abs(FSamples[1][I - 1]) > Threshold)
            return I;
    return None;
}

double TRecording::Frequency(int Channel, std::size_t From, std::size_t To) const {
    // Rising zero crossings, placed between samples by linear interpolation.
    const std::vector<float>& X = FSamples[Channel];
    double First = -1;
    double Last = -1;
    long Crossings = 0;
    for (std::size_t I = From + 1; I < std::min(To, Frames()); ++I) {
        if (X[I - 1] < 0 && X[I] >= 0) {
            const double At = double(I - 1) + X[I - 1] / (X[I - 1] - X[I]);
            if (First < 0)
                First = At;
            Last = At;
            ++Crossings;
        }
    }
    if (Crossings < 2)
        return 0;
    return (Crossings - 1) * FRate / (Last - First);
}

double TRecording::Rms(int Channel, std::size_t From, std::size_t To) const {
    To = std::min(To, Frames());
    if (To <= From)
        return 0;
    double Sum = 0;
    for (std::size_t I = From; I < To; ++I)
        Sum += double(FSamples[Channel][I]) * FSamples[Channel][I];
    return std::sqrt(Sum / double(To - From));
}

float TRecording::Peak(int Channel, std::size_t From, std::size_t To) const {
    float Peak = 0;
    for (std::size_t I = From; I < std::min(To, Frames()); ++I)
        Peak = std::max(Peak, std::abs(FSamples[Channel][I]));
    return Peak;
}

std::vector<std::size_t> TRecording::Discontinuities(int Channel, std::size_t From,
                                                     std::size_t To, double Frequency,
                                                     double Tolerance) const {
    const std::vector<float>& X = FSamples[Channel];
    To = std::min(To, Frames());
    const double Limit = Tolerance * Peak(Channel, From, To);
    const double Twice = 2 * std::cos(2 * std::numbers::pi * Frequency / FRate);
    std::vector<std::size_t> Found;
    for (std::size_t I = From + 2; I < To; ++I)
        if (std::abs(X[I] - (Twice * X[I - 1] - X[I - 2])) > Limit)
            Found.push_back(I);
    return Found;
}

float TRecording::LargestStep(int Channel, std::size_t From, std::size_t To) const {
    const std::vector<float>& X = FSamples[Channel];
    float Step = 0;
    for (std::size_t I = From + 1; I < std::min(To, Frames()); ++I)
        Step = std::max(Step, std::abs(X[I] - X[I - 1]));
    return Step;
}

std::size_t TRecording::LongestQuiet(std::size_t From, std::size_t To, float Threshold) const {
    std::size_t Longest = 0;
    std::size_t Run = 0;
    for (std::size_t I = From; I < std::min(To, Frames()); ++I) {
        const bool Quiet = std::abs(FSamples[0][I]) <= Threshold && std::abs(FSamples[1][I]) <= Threshold;
        Run = Quiet ? Run + 1 : 0;
        Longest = std::max(Longest, Run);
    }
    return Longest;
}

bool TRecording::IsSilent(std::size_t From, std::size_t To, float Threshold) const {
    return Peak(0, From, To) <= Threshold && Peak(1, From, To) <= Threshold;
}
