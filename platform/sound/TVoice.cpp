/*
 * Parses a WAV image in place and turns its frames into float stereo on demand. Load picks the
 * converter that fits the format once, so Read does no format checks per frame, then runs Measure
 * over the samples with that same converter. Read moves the position on from call to call and
 * either wraps at the end or lets go of the samples. A stream bypasses all of this: it fills the
 * output itself and only the gains are applied here.
 */
#include "TVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t ReadU32(const std::uint8_t* P)
{
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 | std::uint32_t(P[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* P) { return std::uint16_t(P[0] | P[1] << 8); }

// Copies Count frames of an image to the float stereo output, scaled per channel.
template <int Bits, int Channels>
void ConvertFrames(const std::uint8_t* Source, float* Out, std::uint32_t Count, float GainL, float GainR)
{
    constexpr int SampleBytes = Bits / 8;
    for (std::uint32_t I = 0; I < Count; ++I) {
        float Left;
        float Right;
        if constexpr (Bits == 8) {
            // Eight-bit samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 about
            // 0.992.
            Left = static_cast<float>(Source[0] - 128) / 128.0f;
            Right = Channels == 2 ? static_cast<float>(Source[1] - 128) / 128.0f : Left;
        } else {
            // The cast to a signed type restores the sign: bytes FF FF read as 65535, become -1
            // and give -1/32768.
            Left = static_cast<float>(std::int16_t(ReadU16(Source))) / 32768.0f;
            Right = Channels == 2 ? static_cast<float>(std::int16_t(ReadU16(Source + 2))) / 32768.0f : Left;
        }
        Out[0] = Left * GainL;
        Out[1] = Right * GainR;
        Out += TVoice::OutputChannels;
        Source += SampleBytes * Channels;
    }
}

} // namespace

bool TVoice::Load(const std::uint8_t* Image, bool Loop)
{
    *this = TVoice();
    if (Image == nullptr || std::memcmp(Image, "RIFF", 4) != 0 || std::memcmp(Image + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size leaves out the first 8 bytes. The sum is 64 bits wide so that a size near 4
    // GiB can't wrap.
    const std::uint64_t End = std::uint64_t(ReadU32(Image + 4)) + 8;
    std::uint64_t Pos = 12;
    int Channels = 0;
    int Bits = 0;
    int Rate = 0;
    int BlockAlign = 0;
    while (Pos + 8 <= End) {
        const std::uint8_t* Chunk = Image + Pos;
        const std::uint64_t Size = ReadU32(Chunk + 4);
        // A chunk that claims more than the declared extent is refused before its contents are
        // read.
        if (Pos + 8 + Size > End)
            return false;
        if (std::memcmp(Chunk, "fmt ", 4) == 0) {
            if (Size < 16 || ReadU16(Chunk + 8) != 1)
                return false;
            Channels = ReadU16(Chunk + 10);
            Rate = static_cast<int>(ReadU32(Chunk + 12));
            BlockAlign = ReadU16(Chunk + 20);
            Bits = ReadU16(Chunk + 22);
            if ((Channels != 1 && Channels != 2) || (Bits != 8 && Bits != 16) || BlockAlign != Channels * Bits / 8 ||
                Rate < 1000 || Rate > 384000)
                return false;
        } else if (std::memcmp(Chunk, "data", 4) == 0) {
            // BlockAlign is still 0 when no format chunk came before the data. Requiring one whole
            // frame keeps FFrames above 0, without which the loop in Read would make no progress.
            if (BlockAlign == 0 || Size < std::uint64_t(BlockAlign))
                return false;
            FImage = Image;
            FSamples = Chunk + 8;
            // A trailing partial frame is dropped: 10 bytes at 4 bytes a frame give 2 frames.
            FFrames = static_cast<std::uint32_t>(Size / static_cast<std::uint64_t>(BlockAlign));
            FBlockAlign = static_cast<std::size_t>(BlockAlign);
            FRate = Rate;
            FLoop = Loop;
            if (Bits == 8)
                FConvert = Channels == 1 ? ConvertFrames<8, 1> : ConvertFrames<8, 2>;
            else
                FConvert = Channels == 1 ? ConvertFrames<16, 1> : ConvertFrames<16, 2>;
            Measure();
            return true;
        }
        // Chunks start at even offsets, so a chunk of 5 bytes moves Pos on by 14, not 13.
        Pos += 8 + Size + (Size & 1);
    }
    return false;
}

void TVoice::Load(TSoundStream& Stream)
{
    *this = TVoice();
    FStream = &Stream;
    FRate = Stream.Rate();
    // A stream has no end, so it counts as looped.
    FLoop = true;
    FPeak = Stream.Peak();
    FSteepest = Stream.Steepest();
}

void TVoice::Measure()
{
    constexpr std::uint32_t Block = 256;
    float Frames[Block * OutputChannels];
    float First[OutputChannels];
    float Last[OutputChannels];
    for (std::uint32_t Position = 0; Position < FFrames; Position += Block) {
        const std::uint32_t Count = std::min(Block, FFrames - Position);
        FConvert(FSamples + std::size_t(Position) * FBlockAlign, Frames, Count, 1.0f, 1.0f);
        // The first frame is compared with itself, so a sound that starts away from zero doesn't
        // count as a step.
        if (Position == 0) {
            std::copy_n(Frames, OutputChannels, First);
            std::copy_n(Frames, OutputChannels, Last);
        }
        for (std::uint32_t I = 0; I < Count * OutputChannels; ++I) {
            float& Before = Last[I % OutputChannels];
            FPeak = std::max(FPeak, std::abs(Frames[I]));
            FSteepest = std::max(FSteepest, std::abs(Frames[I] - Before));
            Before = Frames[I];
        }
    }
    if (!FLoop)
        return;
    // The loop's seam is a step too, from the last frame back to the first.
    for (int C = 0; C < OutputChannels; ++C)
        FSteepest = std::max(FSteepest, std::abs(First[C] - Last[C]));
    // FNV-1a over the format and the samples: a looped image that is made again the same
    // goes on where the one before was instead of starting over.
    std::uint64_t Hash = 14695981039346656037ull;
    auto Add = [&Hash](std::uint64_t Byte) { Hash = (Hash ^ Byte) * 1099511628211ull; };
    // The converter's address stands for sample width and channel count, so the number is
    // comparable only within one run of the process.
    for (const std::uint64_t Word :
         {std::uint64_t(FRate), std::uint64_t(FBlockAlign), reinterpret_cast<std::uint64_t>(FConvert)})
        Add(Word);
    const std::uint8_t* const End = FSamples + std::size_t(FFrames) * FBlockAlign;
    for (const std::uint8_t* P = FSamples; P < End; ++P)
        Add(*P);
    FIdentity = Hash | 1; // never 0
}

std::uint32_t TVoice::Read(float* Out, std::uint32_t Frames, float GainLeft, float GainRight)
{
    if (FStream != nullptr) {
        FStream->Read(Out, Frames);
        if (GainLeft != 1.0f || GainRight != 1.0f)
            for (std::uint32_t I = 0; I < Frames; ++I) {
                Out[2 * I] *= GainLeft;
                Out[2 * I + 1] *= GainRight;
            }
        return Frames;
    }
    std::uint32_t Written = 0;
    while (Written < Frames && FSamples != nullptr) {
        // Stops at the image's end or the request's, whichever is nearer. At frame 90 of 100 with
        // 30 asked, a loop copies 10 and then 20 from the start, while a one-shot returns 10.
        const std::uint32_t Count = std::min(Frames - Written, FFrames - FPosition);
        FConvert(FSamples + std::size_t(FPosition) * FBlockAlign, Out + std::size_t(Written) * OutputChannels, Count,
                 GainLeft, GainRight);
        Written += Count;
        FPosition += Count;
        if (FPosition == FFrames) {
            FPosition = 0;
            // Clearing the samples ends the voice: Sounding turns false and Remaining gives 0,
            // while Image still returns the pointer.
            if (!FLoop)
                FSamples = nullptr;
        }
    }
    return Written;
}
