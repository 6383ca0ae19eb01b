#pragma once
// TSignalFault: why a measurement signal cannot be made, as a value: what is refused and
// the numbers it names, so that each face of the program words it in its own language.
// Text() is the engine's English, which the command line prints.

#include <array>
#include <cstdint>
#include <string>

enum class TRefused : std::uint8_t {
    Nothing,
    NeedsTone,
    SweepEnds,       // lowest, highest Hz
    SweepBeyondHalf, // highest end Hz, rate
    NoisePeriod,
    PeriodLength, // period frames, seconds
    NoiseBand,    // half the rate
    PulseDuty,
    BurstCycles,
    BurstPeriod, // cycles, period cycles
    AmplitudeRatio,
    TonesSame,
    MultitoneCount,
    MultitoneRise,
    FftLength,
    FftLonger, // FFT frames, seconds
    FftBins,   // tones, lowest Hz, FFT frames, Hz a bin
    JTestLevel,
    ExtrasTogether,
    ExtrasSingleSine,
    RightTwoChannels,
    RightRoute,
    PhaseRange,
    AmDepth,
    ModulationRate, // the tone's Hz
    FmRate,         // the tone's Hz
    HarmonicNumber,
    NotAboveZero, // the subject's frequency
    BeyondHalf,   // the subject's Hz, rate
    NeedsCalibration,
    CalibrationZero,
    VoltsZero,
    RateRange, // rate
    LengthRange,
    RouteChannels,
    FlacFloat,
    AiffSize,
    DitherFloat,
    DitherJTest,
    ToneSilent, // half the rate
    LevelClips, // level asked, crest dB, the most it takes
    NoiseClips, // level asked, seconds, crest dB, the most it takes
    Count
};

// Whose frequency a refusal of NotAboveZero or BeyondHalf names.
enum class TFaultSubject : std::uint8_t { Tone, Pulse, Burst, RightTone, UpperSideband, FmBand, Harmonic, Count };

// What a level number is given in.
enum class TFaultUnit : std::uint8_t { None, Dbfs, DbfsAes17, Dbu, Dbv, Volts, Millivolts, Count };

// A number as a refusal writes it.
struct TFaultNumber {
    enum class TStyle : std::uint8_t {
        Whole,      // 48000
        Short,      // 6.5, 1e+06
        Hundredths, // -3.01
        Limit,      // to a ten-thousandth, never above: -3.0103, -15
        Four,       // four digits: 1.414
    };
    double Value = 0;
    TStyle Style = TStyle::Short;
    TFaultUnit Unit = TFaultUnit::None; // a level's

    // With a point and a hyphen-minus, whatever the language; without the unit.
    std::string Digits() const;
};

struct TSignalFault {
    TRefused What = TRefused::Nothing;
    TFaultSubject Subject = TFaultSubject::Tone;
    int Harmonic = 0; // the subject's number, 2 for the second
    std::array<TFaultNumber, 4> Numbers{};

    explicit operator bool() const { return What != TRefused::Nothing; }
    // In English; empty for Nothing.
    std::string Text() const;
};
