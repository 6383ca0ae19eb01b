// The test signals of an analyser's generator as exported files, measured from their
// samples: each row a signal, its settings, what is measured and the bound it keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "SignalMeasures.h"
#include "TMeasurementSignal.h"
#include "TWaveFile.h"

namespace fs = std::filesystem;

namespace {

using TWave = TWaveFile;
using namespace Measure;

// Takes the signal through a real file, so the measures see what a reader of the export would get.
// The process id in the name keeps test processes that run at once apart; within one process the
// name is reused, which works because each file is read whole into memory and removed before the
// next export.
TWave Exported(const TMeasurementSignal& Signal)
{
    const fs::path File = fs::temp_directory_path() / ("analyser-" + std::to_string(::getpid()) + ".wav");
    std::error_code Error;
    EXPECT_TRUE(Signal.Export(File, Error)) << Error.message();
    std::ifstream In(File, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    fs::remove(File);
    return TWaveFile::FromBytes(Bytes);
}

// A float file at 48 kHz of one second, a tone's frequency first in its parts.
TMeasurementSignal Signal(TSignalKind Kind, double Hz = 1000, double Seconds = 1)
{
    TMeasurementSignal S;
    S.Kind = Kind;
    S.Parts = {{100, Hz, tgSine}};
    S.Format.Rate = 48000;
    // Float samples keep rounding well under bounds such as -140 dB, which the steps of a 16-bit
    // file would hide.
    S.Format.Encoding = TSampleEncoding::Float32;
    S.Seconds = Seconds;
    // A fixed seed, so that the noise rows do not vary with a seed chosen per run.
    S.Seed = 5;
    return S;
}

// Changes a copy and returns it, so a case can be written as one expression that names only what
// differs from the base signal.
template <typename TChange>
TMeasurementSignal With(TMeasurementSignal S, TChange Change)
{
    Change(S);
    return S;
}

// Measured gets the settings as well as the samples, so it can work out what to expect from the
// signal itself. Each measure is put so that smaller is better: a distance from the expected
// value, or a level in dB that must stay low. A bound of 0 therefore asks for exact samples.
struct TRow {
    const char* Name;
    TMeasurementSignal Signal;
    std::function<double(const TMeasurementSignal&, const TWave&)> Measured;
    double Bound; // the measure stays at or below it
};

// The percentage of samples above the midpoint between the lowest and the highest, as a distance
// from 25. The 25 is fixed here and not taken from the signal's duty, so the measure fits only 25
// % pulses.
double PulseDuty(const TMeasurementSignal&, const TWave& W)
{
    const std::vector<double>& X = W.Channels[0];
    const auto [Low, High] = std::minmax_element(X.begin(), X.end());
    const double Half = (*Low + *High) / 2;
    const auto Above = std::count_if(X.begin(), X.end(), [&](double V) { return V > Half; });
    return std::abs(100.0 * double(Above) / double(X.size()) - 25);
}

// Harmonic k of a pulse of duty D has |sin(pi k D)| / k of the fundamental's |sin(pi D)|.
double PulseHarmonics(const TMeasurementSignal& S, const TWave& W)
{
    const double Hz = S.Parts[0].Frequency, D = S.Duty / 100;
    const std::complex<double> First = Phasor(W.Channels[0], Hz, W.Rate);
    double Off = 0;
    // Harmonics below half the rate only: for 997 Hz at 48 kHz, K runs to 24, at 23928 Hz.
    for (int K = 2; K * Hz < W.Rate / 2.0; ++K) {
        // With D = 0.25 the second harmonic is sin(pi / 2) / 2 / sin(pi / 4) = 0.707 of the
        // fundamental, -3.01 dB.
        const double Expected = std::abs(std::sin(pi * K * D)) / K / std::sin(pi * D);
        // At D = 0.25 each fourth harmonic is zero. Its level in dB would be minus infinity or
        // rounding noise, so it is left out here; the measure of the energy off the harmonics does
        // not cover it either.
        if (Expected < 1e-6)
            continue;
        Off = std::max(Off, std::abs(Db(Phasor(W.Channels[0], K * Hz, W.Rate), First) - 20 * std::log10(Expected)));
    }
    return Off;
}

// One second of a signal whose tones lie on whole hertz: the bins not on Hz's multiples.
double NonHarmonic(const TMeasurementSignal& S, const TWave& W)
{
    // A transform as long as the rate has bins 1 Hz apart, so bin K is K Hz and a remainder finds
    // the harmonics. Bin 0 counts as a multiple, which keeps the pulse's constant part out of the
    // result. The frequency must be at least 1 Hz, or the remainder would divide by zero.
    const auto Step = std::size_t(S.Parts[0].Frequency);
    return OutsideDb(Bins(W.Channels[0], std::size_t(W.Rate)), [&](std::size_t K) { return K % Step == 0; });
}

// The worse of the two tones' errors, so one bound holds for both.
double ImdFrequencies(const TMeasurementSignal& S, const TWave& W)
{
    return std::max(FrequencyError(W.Channels[0], S.Intermod.Low, W.Rate),
                    FrequencyError(W.Channels[0], S.Intermod.High, W.Rate));
}

double ImdRatio(const TMeasurementSignal& S, const TWave& W)
{
    const double Measured =
        Db(Phasor(W.Channels[0], S.Intermod.Low, W.Rate), Phasor(W.Channels[0], S.Intermod.High, W.Rate));
    // The ratio is the low tone's amplitude over the high one's: 4:1 is 12.04 dB, 1:1 is 0 dB.
    return std::abs(Measured - 20 * std::log10(S.Intermod.Ratio));
}

// The largest bin but the two tones', against all the power, dB.
double ImdOther(const TMeasurementSignal& S, const TWave& W)
{
    const std::vector<double> P = Bins(W.Channels[0], std::size_t(W.Rate));
    double Total = 0, Other = 0;
    for (std::size_t K = 0; K < P.size(); ++K) {
        Total += P[K];
        // Bins are 1 Hz apart here too. The comparison is exact, so both tones must lie on whole
        // hertz; a tone between bins would be counted as something else.
        if (double(K) != S.Intermod.Low && double(K) != S.Intermod.High)
            Other = std::max(Other, P[K]);
    }
    return Measure::Db(Other / Total);
}

// The bins nearest Count tones spaced logarithmically from From to To.
std::vector<std::size_t> ToneBins(const TMeasurementSignal& S)
{
    std::vector<std::size_t> Bins;
    Bins.reserve(std::size_t(S.MultitoneCount));
    // The logarithmic step between neighbours. Count tones have Count - 1 gaps, so the first falls
    // on From and the last on To, and at least two tones are needed. For 31 tones from 20 to 20000
    // Hz each is 1000^(1/30) = 1.259 times the one before.
    const double Step = std::log(S.MultitoneTo / S.MultitoneFrom) / (S.MultitoneCount - 1);
    // A frequency becomes a bin by x Fft / Rate: at 48 kHz with 65536 points, 20 Hz gives 27.3 and
    // so bin 27, and 20000 Hz gives 27306.7 and so bin 27307.
    for (int I = 0; I < S.MultitoneCount; ++I)
        Bins.push_back(std::size_t(std::llround(S.MultitoneFrom * std::exp(Step * I) * *S.Fft / S.Format.Rate)));
    return Bins;
}

// Over exactly Fft samples each tone makes a whole number of cycles, so its energy stays in its
// own bin and what is found elsewhere is leakage. The signal's Fft must be set.
double MultitoneLeakage(const TMeasurementSignal& S, const TWave& W)
{
    const std::vector<std::size_t> Tones = ToneBins(S);
    return OutsideDb(Bins(W.Channels[0], std::size_t(*S.Fft)),
                     [&](std::size_t K) { return std::find(Tones.begin(), Tones.end(), K) != Tones.end(); });
}

// Peak over RMS; a lone sine has 3.01 dB, a sum of many tones more.
double CrestDb(const TMeasurementSignal&, const TWave& W)
{
    return 20 * std::log10(Largest(W.Channels[0]) / Rms(W.Channels[0]));
}

double RepeatsAtFft(const TMeasurementSignal& S, const TWave& W)
{
    // The repeat length is Fft for a multitone and Period for periodic noise; one of the two must
    // be set. The signal must also be longer than that length, or there would be nothing to
    // compare.
    return Repeats(W.Channels[0], std::size_t(S.Fft ? *S.Fft : *S.Period));
}

// Measured over one whole period, where each bin holds a line of the noise and not a random
// estimate of it; that is why the bound can be 0.01 dB. The final 0 asks for a flat spectrum.
double WhiteBins(const TMeasurementSignal& S, const TWave& W)
{
    return BinSpread(W.Channels[0], std::size_t(*S.Period), 0);
}

double PinkBins(const TMeasurementSignal& S, const TWave& W)
{
    // The final 1 asks for power falling as 1/f, where the white measure asks for 0.
    return BinSpread(W.Channels[0], std::size_t(*S.Period), 1);
}

// The band's two edges come from the signal, so it must have a band.
double OutsideTheBand(const TMeasurementSignal& S, const TWave& W)
{
    return OutsideBandDb(W.Channels[0], W.Rate, S.Band->first, S.Band->second);
}

// The largest distance of any sample from a Hann-windowed burst over exactly its cycles;
// and between bursts any sample that is not exactly 0 counts as 1.
double BurstShape(const TMeasurementSignal& S, const TWave& W)
{
    const double Hz = S.Parts[0].Frequency, Period = *S.BurstPeriod;
    // Without a level it peaks at full scale.
    const double Scale = 1 / TBurstStream::Peak(S.BurstCycles, S.Window);
    double Off = 0;
    for (std::size_t N = 0; N < W.Channels[0].size(); ++N) {
        // Cycles since the current burst began. The remainder is taken before dividing by the
        // rate, while the numbers are still whole, so the edges carry no rounding: at 1 kHz and 48
        // kHz, sample 480 gives exactly 10 cycles, the first silent one, and sample 4800 gives 0
        // again, the next burst.
        const double Cycles = std::fmod(double(N) * Hz, Period * W.Rate) / W.Rate;
        const double V = W.Channels[0][N];
        // A stray sample counts as a full 1, far over the bound, because the gap must be exact
        // silence and not merely quiet.
        if (Cycles >= S.BurstCycles)
            Off = std::max(Off, V == 0 ? 0.0 : 1.0);
        else
            Off = std::max(Off, std::abs(V - Scale * (0.5 - 0.5 * std::cos(2 * pi * Cycles / S.BurstCycles)) *
                                                 std::sin(2 * pi * Cycles)));
    }
    return Off;
}

// Each sideband against the carrier, off -12.04 dB.
double AmSidebands(const TMeasurementSignal& S, const TWave& W)
{
    const double Hz = S.Parts[0].Frequency, Rate = S.ModulationRate;
    const std::complex<double> Carrier = Phasor(W.Channels[0], Hz, W.Rate);
    // A modulation depth m gives each sideband m / 2 of the carrier. The amount is in percent,
    // hence 200: 50 / 200 = 0.25.
    const double Expected = 20 * std::log10(S.ModulationAmount / 200);
    return std::max(std::abs(Db(Phasor(W.Channels[0], Hz - Rate, W.Rate), Carrier) - Expected),
                    std::abs(Db(Phasor(W.Channels[0], Hz + Rate, W.Rate), Carrier) - Expected));
}

double FmCarrier(const TMeasurementSignal& S, const TWave& W)
{
    // An amplitude over the square root of 2 is an RMS, so the carrier can be set against the RMS
    // of the whole signal.
    const double Carrier = std::abs(Phasor(W.Channels[0], S.Parts[0].Frequency, W.Rate)) / std::sqrt(2.0);
    return 20 * std::log10(Carrier / Rms(W.Channels[0]));
}

// Checks the first of the listed harmonics only; its level is relative to the fundamental.
double HarmonicOff(const TMeasurementSignal& S, const TWave& W)
{
    const double Hz = S.Parts[0].Frequency;
    const THarmonic H = S.Harmonics[0];
    return std::abs(Db(Phasor(W.Channels[0], Hz * H.Number, W.Rate), Phasor(W.Channels[0], Hz, W.Rate)) - H.Db);
}

double PhaseOff(const TMeasurementSignal& S, const TWave& W)
{
    const double Hz = S.Parts[0].Frequency;
    // The quotient of the phasors has the right channel's phase minus the left's as its angle,
    // whatever phase the two started from. The angle comes back between -180 and 180 degrees, so a
    // set phase outside that range would read a whole turn off.
    const double Degrees = std::arg(Phasor(W.Channels[1], Hz, W.Rate) / Phasor(W.Channels[0], Hz, W.Rate)) * 180 / pi;
    return std::abs(Degrees - S.Phase);
}

// Needs a second channel and a right frequency in the signal; each channel is held to its own
// frequency.
double ChannelFrequencies(const TMeasurementSignal& S, const TWave& W)
{
    return std::max(FrequencyError(W.Channels[0], S.Parts[0].Frequency, W.Rate),
                    FrequencyError(W.Channels[1], *S.RightFrequency, W.Rate));
}

// The largest harmonic of a tone far below a step against the noise's average bin: under
// a Blackman-Harris window, the largest bin near each of harmonics 2 to 9.
double DitheredHarmonics(const TMeasurementSignal& S, const TWave& W)
{
    constexpr std::size_t N = 65536;
    const std::vector<double> P = Measure::PowerSpectrum(W.Channels[0], N);
    // At 48 kHz a bin is 48000 / 65536 = 0.73 Hz wide.
    const double Hz = S.Parts[0].Frequency, PerBin = double(W.Rate) / N;
    double Noise = 0;
    std::size_t Count = 0;
    // The noise average leaves out the bottom 20 bins, where a constant offset would spread, and
    // everything within 10 bins of a multiple of the tone, so that neither the tone nor its
    // harmonics raise the figure they are compared with.
    for (std::size_t K = 20; K < P.size(); ++K)
        if (std::abs(std::remainder(double(K) * PerBin, Hz)) > 10 * PerBin) {
            Noise += P[K];
            ++Count;
        }
    Noise /= double(Count);
    double Largest = 0;
    for (int H = 2; H <= 9; ++H) {
        // Harmonics rarely fall on a bin: 2000 Hz lies at 2730.7. The window also widens a line to
        // several bins, so four on each side of the nearest are searched.
        const auto At = std::size_t(std::lround(H * Hz / PerBin));
        for (std::size_t K = At - 4; K <= At + 4; ++K)
            Largest = std::max(Largest, P[K]);
    }
    // The largest of 8 x 9 = 72 bins lies some dB above the average even when they hold noise
    // alone, so the bound for this measure is above 0 dB.
    return Measure::Db(Largest / Noise);
}

// The noise left when the tone is fitted away, against half a step, dB.
double DitherNoise(const TMeasurementSignal& S, const TWave& W)
{
    const Measure::TSineFit Fit = Measure::FitSine(W.Channels[0], S.Parts[0].Frequency, W.Rate);
    // Triangular dither has a variance of 1/6 step squared and rounding adds 1/12; together 1/4,
    // an RMS of half a step. A 16-bit step is 1 / 32768 of full scale, so the measure fits 16-bit
    // files only.
    return std::abs(20 * std::log10(Rms(Fit.Residual) / (0.5 / 32768)));
}

// The distance in dB counts both ways, so a level too low fails like one too high.
double RmsOff(double Expected, const TWave& W) { return std::abs(20 * std::log10(Rms(W.Channels[0]) / Expected)); }

double PeakOff(double Expected, const TWave& W) { return std::abs(20 * std::log10(Largest(W.Channels[0]) / Expected)); }

// The J-test in the file's own codes: any sample off its code counts as its distance in steps.
double JTestCodes(const TMeasurementSignal&, const TWave& W)
{
    // Full scale in steps, 32768 for 16 bits; multiplying a sample by it gives back its whole
    // code.
    const double Steps = std::ldexp(1.0, W.Bits - 1);
    // The tone's peak is rounded to a whole code: at 16 bits 0.70795 x 32767 = 23197.26 becomes
    // 23197.
    const double Tone = std::round(std::pow(10.0, -3.0 / 20) * (Steps - 1));
    double Off = 0;
    for (std::size_t N = 0; N < W.Channels[0].size(); ++N) {
        // A tone at a quarter of the rate runs 0, +Tone, 0, -Tone, and a square wave of one step
        // and 192 samples is added to it. At 16 bits sample 1 is 23198, sample 3 is -23196, and
        // sample 97, in the square's low half, is 23197.
        const double Expected = (N % 4 == 1 ? Tone : N % 4 == 3 ? -Tone : 0.0) + (N % 192 < 96 ? 1 : 0);
        Off = std::max(Off, std::abs(W.Channels[0][N] * Steps - Expected));
    }
    return Off;
}

TEST(AnalyserSignals, KeepTheirBounds)
{
    using enum TSignalKind;
    // 997 shares no factor with 48000, so in one second no two samples fall on the same phase and
    // the duty is resolved finely. At 1000 Hz there would be only 48 phases.
    auto Pulse25 = With(Signal(Pulse, 997), [](auto& S) { S.Duty = 25; });
    auto Imd = [](TIntermod I) { return With(Signal(Intermod, 1000, 2), [I](auto& S) { S.Intermod = I; }); };
    // Three seconds are 144000 frames, enough for two whole periods of 65536, so the repeat is
    // compared over a full period.
    auto Multi = With(Signal(Multitone, 1000, 3), [](auto& S) { S.Fft = 65536; });
    auto Periodic = [](TNoiseColour Colour) {
        return With(Signal(Noise, 1000, 3), [Colour](auto& S) {
            S.Colour = Colour;
            S.Period = 65536;
        });
    };
    auto Banded = With(Signal(Noise, 1000, 20), [](auto& S) { S.Band = {{100, 10000}}; });
    // The burst period is in cycles: 100 at 1 kHz is 4800 samples, 480 of them sounding.
    auto Bursts = With(Signal(TSignalKind::Burst), [](auto& S) { S.BurstPeriod = 100; });
    auto Am = With(Signal(Tone, 1000, 1), [](auto& S) { S.Modulation = TModulation::Am; });
    auto Fm = With(Signal(Tone, 1000, 1), [](auto& S) {
        S.Modulation = TModulation::Fm;
        // Over the modulation rate of 100 Hz this is an index of 2.4048, the first zero of the
        // Bessel function J0, where the carrier vanishes. A small error in the deviation brings it
        // back.
        S.ModulationAmount = 240.48;
    });
    auto Harmonic = With(Signal(Tone), [](auto& S) { S.Harmonics = {{3, -40}}; });
    auto Stereo = [](auto Change) {
        return With(Signal(Tone, 1000, 2), [Change](auto& S) {
            S.Format.Channels = 2;
            Change(S);
        });
    };
    auto Dithered = With(Signal(Tone, 1000, 2), [](auto& S) {
        S.Format.Encoding = TSampleEncoding::Pcm16;
        // 10^(-90 / 20) x 32768 is about one step, so the tone spans only a few codes. Plain
        // rounding would distort it into harmonics; the dither has to turn that error into noise.
        S.Level = -90;
        S.Dither = true;
    });
    // 0 dBu is the square root of 0.6, 0.775 V. With a full-scale sine set to 2 V RMS, the file's
    // RMS should be 0.775 / 2 of such a sine's 0.707, or 0.274.
    auto Volts = With(Signal(Tone), [](auto& S) {
        S.Calibration = 2;
        S.LevelUnit = TLevelUnit::Dbu;
        S.Level = 0;
    });
    auto Aes17 = With(Signal(Tone), [](auto& S) {
        // Under AES17 a full-scale sine is 0 dBFS although its RMS is 3.01 dB lower, so -20 means
        // a peak of 0.1.
        S.Convention = TDbfs::Aes17;
        S.Level = -20;
    });
    // Both widths are tried because the codes are rounded to the file's own step and so differ
    // between them.
    auto JTest24 = With(Signal(JTest), [](auto& S) { S.Format.Encoding = TSampleEncoding::Pcm24; });
    auto JTest16 = With(Signal(JTest), [](auto& S) { S.Format.Encoding = TSampleEncoding::Pcm16; });
    const TRow Rows[] = {
        {"pulse 25 %, 997 Hz: time above half its span off 25 %", Pulse25, PulseDuty, 0.2},
        {"pulse 25 %: harmonics off their Fourier amplitudes, dB", Pulse25, PulseHarmonics, 0.05},
        {"pulse 25 %: energy off the harmonics, dB", Pulse25, NonHarmonic, -120},
        {"SMPTE: frequencies off, Hz", Imd(TIntermod::Smpte()), ImdFrequencies, 1e-9},
        {"SMPTE: ratio off 4:1, dB", Imd(TIntermod::Smpte()), ImdRatio, 0.01},
        {"SMPTE: anything else, dB", Imd(TIntermod::Smpte()), ImdOther, -140},
        {"DIN: frequencies off, Hz", Imd(TIntermod::Din()), ImdFrequencies, 1e-9},
        {"DIN: ratio off 4:1, dB", Imd(TIntermod::Din()), ImdRatio, 0.01},
        {"DIN: anything else, dB", Imd(TIntermod::Din()), ImdOther, -140},
        {"CCIF: frequencies off, Hz", Imd(TIntermod::Ccif()), ImdFrequencies, 1e-9},
        {"CCIF: ratio off 1:1, dB", Imd(TIntermod::Ccif()), ImdRatio, 0.01},
        {"CCIF: anything else, dB", Imd(TIntermod::Ccif()), ImdOther, -140},
        {"multitone 20..20000 Hz, 31 tones, FFT 65536: leakage, dB", Multi, MultitoneLeakage, -140},
        {"multitone: crest factor, dB", Multi, CrestDb, 11.5},
        {"multitone: x[n] - x[n + 65536]", Multi, RepeatsAtFft, 0},
        {"periodic white noise, 65536: x[n] - x[n + L]", Periodic(TNoiseColour::White), RepeatsAtFft, 0},
        {"periodic white noise: a bin off the mean, dB", Periodic(TNoiseColour::White), WhiteBins, 0.01},
        {"periodic pink noise: a bin off its 1/f line, dB", Periodic(TNoiseColour::Pink), PinkBins, 0.01},
        {"pink noise in 100..10000 Hz, 20 s: outside the band, dB", Banded, OutsideTheBand, -100},
        {"burst of 10 cycles, Hann, every 100, 1 kHz: off the shape", Bursts, BurstShape, 1e-6},
        {"AM 1 kHz, 100 Hz, 50 %: sidebands off -12.04 dB", Am, AmSidebands, 0.01},
        {"FM 1 kHz, 100 Hz, 240.48 Hz: the carrier, dB", Fm, FmCarrier, -80},
        {"1 kHz with its third at -40 dB: off, dB", Harmonic, HarmonicOff, 0.01},
        {"right channel at 90 degrees: off, degrees", Stereo([](auto& S) { S.Phase = 90; }), PhaseOff, 0.001},
        {"right channel at 1004 Hz: off, Hz", Stereo([](auto& S) { S.RightFrequency = 1004; }), ChannelFrequencies,
         1e-9},
        {"TPDF dither, 16-bit, -90 dBFS: a harmonic over the noise's bins, dB", Dithered, DitheredHarmonics, 10},
        {"TPDF dither: the noise off half a step, dB", Dithered, DitherNoise, 0.2},
        {"cal 2 Vrms, 0 dBu: RMS off, dB", Volts,
         [](const auto&, const TWave& W) { return RmsOff(std::sqrt(0.6) / 2 / std::sqrt(2.0), W); }, 0.001},
        {"AES17, -20 dBFS: peak off 0.1, dB", Aes17, [](const auto&, const TWave& W) { return PeakOff(0.1, W); },
         0.001},
        {"J-test, 24-bit: off its codes, steps", JTest24, JTestCodes, 0},
        {"J-test, 16-bit: off its codes, steps", JTest16, JTestCodes, 0},
    };
    for (const TRow& Row : Rows) {
        // An empty fault means that the signal can be made. This check and the one on the frame
        // count end the whole test, since a measure of a missing or short file would mean nothing.
        ASSERT_EQ(Row.Signal.Fault(), "") << Row.Name;
        const TWave Wave = Exported(Row.Signal);
        ASSERT_EQ(std::int64_t(Wave.Channels.at(0).size()), Row.Signal.Frames()) << Row.Name;
        const double Value = Row.Measured(Row.Signal, Wave);
        // A row over its bound does not stop the rows after it.
        EXPECT_LE(Value, Row.Bound) << Row.Name;
        // Printed for rows that pass too, so a measure creeping towards its bound can be seen
        // before it fails.
        std::cout << "  " << Row.Name << ": " << Value << '\n';
    }
}

TEST(AnalyserSignals, RefuseWhatCannotBeMade)
{
    using enum TSignalKind;
    // Each case breaks a usable signal in one respect and gives a part of the message expected.
    // The lengths follow from the base signal's 48 kHz and one second: 65536 frames need 65536 /
    // 48000 = 1.36533 s, so the base is too short for one period.
    const std::pair<TMeasurementSignal, const char*> Cases[] = {
        {With(Signal(Intermod), [](auto& S) { S.Level = -3; }), "would clip"},
        {With(Signal(Sweep), [](auto& S) { S.Level = -3; }), "at most -3.0103 dBFS"},
        {With(Signal(Intermod),
              [](auto& S) {
                  S.Intermod = TIntermod::Ccif();
                  // Half of this rate is 16 kHz, below the tones of the CCIF pair.
                  S.Format.Rate = 32000;
              }),
         "needs a rate above twice"},
        {With(Signal(Pulse), [](auto& S) { S.Duty = 0; }), "1 to 99 %"},
        {With(Signal(Pulse, 30000), [](auto&) {}), "needs a rate above twice"},
        {With(Signal(TSignalKind::Burst), [](auto& S) { S.BurstPeriod = 5; }), "longer than its period"},
        {With(Signal(TSignalKind::Burst), [](auto& S) { S.BurstCycles = 2.3; }), "in whole or half cycles"},
        {With(Signal(Multitone), [](auto& S) { S.Fft = 65536; }), "needs a length of at least 1.36533 s"},
        {With(Signal(Multitone, 1000, 2), [](auto& S) { S.Fft = 3000; }), "a power of two"},
        {With(Signal(Multitone),
              [](auto& S) {
                  // 1024 points give only 512 bins below half the rate, so 1000 tones cannot each
                  // have their own.
                  S.MultitoneCount = 1000;
                  S.Fft = 1024;
              }),
         "fall two on one bin"},
        {With(Signal(Multitone), [](auto& S) { S.MultitoneCount = 1; }), "2 to 1000 tones"},
        {With(Signal(Noise), [](auto& S) { S.Period = 65536; }), "needs a length of at least"},
        {With(Signal(Noise),
              [](auto& S) {
                  // Half the rate is 24000 Hz, so only the upper edge is at fault.
                  S.Band = {{500, 30000}};
              }),
         "below half the rate"},
        {With(Signal(Tone),
              [](auto& S) {
                  S.Level = 0;
                  // dBu is a voltage, and without a calibration no voltage belongs to full scale.
                  S.LevelUnit = TLevelUnit::Dbu;
              }),
         "needs a calibration"},
        {With(Signal(Tone),
              [](auto& S) {
                  S.Level = 0.5;
                  S.Convention = TDbfs::Aes17;
              }),
         "a level of 0.50 dBFS (AES17) RMS would clip: this signal's peaks lie 3.01 dB above its RMS, so it takes at "
         "most 0 dBFS (AES17)"},
        {With(Signal(Tone),
              [](auto& S) {
                  S.Calibration = 2;
                  S.LevelUnit = TLevelUnit::Dbu;
                  // The limit is the calibration itself in dBu: 20 log10(2 / 0.7746) = 8.239.
                  S.Level = 10;
              }),
         "a level of 10.00 dBu RMS would clip: this signal's peaks lie 3.01 dB above its RMS, so it takes at most "
         "8.239 dBu"},
        {With(Signal(Tone),
              [](auto& S) {
                  S.Calibration = 2;
                  S.LevelUnit = TLevelUnit::MVrms;
                  // Full scale is 2 V RMS, so 2500 mV lies beyond it.
                  S.Level = 2500;
              }),
         "so it takes at most 2000 mV"},
        {With(Signal(Tone), [](auto& S) { S.Dither = true; }), "float has no step"},
        {With(Signal(JTest), [](auto& S) { S.Level = -10; }), "its own level"},
        {With(Signal(Tone), [](auto& S) { S.Phase = 90; }), "needs two channels"},
        {With(Signal(Tone),
              [](auto& S) {
                  // 30 x 1000 Hz is above half the rate.
                  S.Harmonics = {{30, -20}};
              }),
         "harmonic 30 of 30000 Hz"},
        {With(Signal(Tone),
              [](auto& S) {
                  S.Modulation = TModulation::Am;
                  S.ModulationAmount = 120;
              }),
         "0 to 100 %"},
    };
    // A signal wrongly accepted has an empty fault, which contains none of the expected texts, so
    // it fails here as well.
    for (const auto& [Signal, Says] : Cases)
        EXPECT_NE(Signal.Fault().find(Says), std::string::npos) << Says << ": " << Signal.Fault();
}

} // namespace
