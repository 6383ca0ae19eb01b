#pragma once
// TToneStream: the precise synthesis's sound of a mix, made while it plays and never
// ending, for an endless tone that neither loops nor repeats. Its first frames are those of
// the precise image of the same mix made to play once, sample for sample in the image's
// sample width; its noise goes on from where the image's would end. A stream that follows
// another keeps the phase of every component the two share, so a change of frequency is
// heard as the same tone going on at the new pitch.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "PreciseSynthesis.h"
#include "TSoundStream.h"

class TToneStream final : public TSoundStream {
public:
    TToneStream(std::span<const TTonePart> Parts, const TImageFormat& Format);
    // The periodic parts alone, unrounded: each sample the mix's own value at full scale 1,
    // for formats finer than the image's. Noise parts are left out.
    static std::unique_ptr<TToneStream> Exact(std::span<const TTonePart> Parts, int Rate);

    // The RMS of the periodic mix at full scale 1, its components' frequencies apart.
    double Rms() const;

    int Rate() const override { return FFormat.Rate; }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream& Previous, std::int64_t Offset) override;
    float Peak() const override { return FPeak; }
    float Steepest() const override { return FSteepest; }

private:
    static constexpr std::uint32_t Block = 256;

    struct TNoisePart {
        TNoiseDraw Draw;
        TNoise Noise;
        int Part;
    };

    template <typename T>
    void ReadAs(float* Out, std::uint32_t Frames);
    void ReadExact(float* Out, std::uint32_t Frames);
    void MixBlock(std::uint32_t Count);

    TImageFormat FFormat;
    std::vector<TTonePart> FParts;
    std::vector<TOscillator> FTones;
    std::vector<std::uint64_t> FPhases;
    std::vector<TNoisePart> FNoise;
    bool FExact = false;
    float FPeak = 0;
    float FSteepest = 0;
    std::array<double, Block> FMix{}; // the periodic mix of one block, in sample units
};
