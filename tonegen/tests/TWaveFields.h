#pragma once
// TWaveFields: what a reader finds in a WAV file's header, and whether it agrees with the
// file: the RIFF or RF64 size against the file's, the ds64 sizes, the format chunk's tag
// (PCM, float, or extensible with its subformat) and derived fields, the data chunk's
// size in whole frames, and the pad byte after odd data. It reads any chunk layout, so
// that it holds for any writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

struct TWaveFields {
    static constexpr std::uint16_t Pcm = 1, Float = 3, Extensible = 0xFFFE;

    std::string Container;      // "RIFF" or "RF64"
    std::uint64_t RiffSize = 0; // the bytes after the RIFF chunk's size field, ds64's for RF64
    bool HasDs64 = false;
    std::uint64_t Ds64Data = 0, Ds64Frames = 0;
    std::uint16_t Tag = 0;      // the format tag as written
    std::uint16_t Encoding = 0; // Pcm or Float: the tag, or an extensible format's subformat
    int Channels = 0, Rate = 0, Bits = 0, BlockAlign = 0;
    std::uint32_t ByteRate = 0;
    std::uint64_t DataAt = 0;   // the offset of the first sample
    std::uint64_t DataSize = 0; // the data chunk's size, from ds64 when the chunk says 0xFFFFFFFF
    std::string Fault;          // why the header cannot be read, or empty

    std::uint64_t Frames() const { return BlockAlign > 0 ? DataSize / std::uint64_t(BlockAlign) : 0; }

    // Head is the file's first bytes: the whole file, or at least its header.
    static TWaveFields Read(std::string_view Head)
    {
        TWaveFields W;
        auto U = [&](std::uint64_t At, int Width) {
            std::uint64_t V = 0;
            for (int I = 0; I < Width; ++I)
                V |= std::uint64_t(std::uint8_t(Head[std::size_t(At) + std::size_t(I)])) << (8 * I);
            return V;
        };
        if (Head.size() < 12 || Head.substr(8, 4) != "WAVE")
            return W.Failed("no RIFF/RF64 WAVE header");
        W.Container = std::string(Head.substr(0, 4));
        if (W.Container != "RIFF" && W.Container != "RF64")
            return W.Failed("the file starts with '" + W.Container + "'");
        W.RiffSize = U(4, 4);
        bool Format = false;
        for (std::uint64_t At = 12;;) {
            if (At + 8 > Head.size())
                return W.Failed("no data chunk");
            const std::string_view Tag = Head.substr(std::size_t(At), 4);
            const std::uint64_t ChunkSize = U(At + 4, 4);
            if (Tag == "ds64") {
                if (At + 8 + 24 > Head.size())
                    return W.Failed("a short ds64 chunk");
                W.HasDs64 = true;
                if (W.Container == "RF64")
                    W.RiffSize = U(At + 8, 8);
                W.Ds64Data = U(At + 16, 8);
                W.Ds64Frames = U(At + 24, 8);
            } else if (Tag == "fmt ") {
                if (ChunkSize < 16 || At + 8 + ChunkSize > Head.size())
                    return W.Failed("a short fmt chunk");
                Format = true;
                W.Tag = std::uint16_t(U(At + 8, 2));
                W.Channels = int(U(At + 10, 2));
                W.Rate = int(U(At + 12, 4));
                W.ByteRate = std::uint32_t(U(At + 16, 4));
                W.BlockAlign = int(U(At + 20, 2));
                W.Bits = int(U(At + 22, 2));
                W.Encoding = W.Tag;
                if (W.Tag == Extensible) {
                    if (ChunkSize < 40)
                        return W.Failed("an extensible fmt chunk of " + std::to_string(ChunkSize) + " bytes");
                    W.Encoding = std::uint16_t(U(At + 32, 2)); // the subformat GUID's first two bytes
                }
            } else if (Tag == "data") {
                if (!Format)
                    return W.Failed("data before the fmt chunk");
                W.DataAt = At + 8;
                W.DataSize = ChunkSize == 0xFFFFFFFF && W.HasDs64 ? W.Ds64Data : ChunkSize;
                return W;
            }
            At += 8 + ChunkSize + ChunkSize % 2;
        }
    }

    // What disagrees with a file of Size bytes, one reason a line, or empty.
    std::string Faults(std::uint64_t Size) const
    {
        if (!Fault.empty())
            return Fault;
        std::string Found;
        auto Check = [&Found](bool Holds, const std::string& Why) {
            if (!Holds)
                Found += Why + '\n';
        };
        const bool Large = Container == "RF64";
        Check(!Large || HasDs64, "RF64 without a ds64 chunk");
        Check(RiffSize + 8 == Size,
              "the RIFF size says " + std::to_string(RiffSize + 8) + " bytes, the file has " + std::to_string(Size));
        Check(!Large || Ds64Data == DataSize, "ds64's data size differs from the data chunk's");
        Check(Tag == Pcm || Tag == Float || Tag == Extensible, "format tag " + std::to_string(Tag));
        Check(Encoding == Pcm || Encoding == Float, "sample encoding " + std::to_string(Encoding));
        Check(Encoding != Float || Bits == 32, "float samples of " + std::to_string(Bits) + " bits");
        Check(Encoding != Pcm || (Bits % 8 == 0 && Bits >= 8 && Bits <= 32), std::to_string(Bits) + "-bit PCM");
        Check(Channels > 0 && BlockAlign == Channels * Bits / 8, "block align " + std::to_string(BlockAlign));
        Check(ByteRate == std::uint64_t(Rate) * std::uint64_t(BlockAlign), "byte rate " + std::to_string(ByteRate));
        Check(BlockAlign > 0 && DataSize % std::uint64_t(BlockAlign) == 0, "data of part of a frame");
        Check(!Large || Ds64Frames == Frames(), "ds64's sample count differs from the data's frames");
        // The data chunk ends the file here, with its pad byte when its size is odd.
        Check(DataAt + DataSize + DataSize % 2 == Size, "the data and its pad end at " +
                                                            std::to_string(DataAt + DataSize + DataSize % 2) +
                                                            ", the file at " + std::to_string(Size));
        return Found;
    }

private:
    TWaveFields Failed(std::string Why)
    {
        Fault = std::move(Why);
        return *this;
    }
};
