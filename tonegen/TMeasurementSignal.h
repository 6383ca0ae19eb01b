#pragma once
// TMeasurementSignal: a signal to measure with, beside the component's images: a tone of the
// precise synthesis (with added harmonics, modulated, or with a right channel of its own),
// a sine sweep, coloured noise (periodic, or in a band), a pulse wave, a tone burst, a
// two-tone intermodulation signal, a multitone or the jitter test signal, at a level in
// dBFS RMS or in volts against a calibration, dithered or not, in any of the
// sample formats of TSignalFormat and of any length up to 24 hours. It is made as a stream
// that plays without end, and the file it exports is that stream's first frames, written
// as they are made, in constant memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Synthesis.h"
#include "TBurstStream.h"
#include "TColouredNoise.h"
#include "TModulatedTone.h"
#include "TSignalFault.h"
#include "TSignalFormat.h"
#include "TSoundStream.h"
#include "TSweepStream.h"
#include "TToneSetting.h"

enum class TSignalKind : std::uint8_t { Tone, Sweep, Noise, Pulse, Burst, Intermod, Multitone, JTest };

// What a level is given in. dBu is against 0.7746 V (1 mW into 600 ohm), dBV against 1 V;
// all but dBFS need the calibration.
enum class TLevelUnit : std::uint8_t { Dbfs, Dbu, Dbv, Vrms, MVrms };
// Which sine is 0 dBFS: Rms, a square wave at full scale (a full-scale sine is -3.01 dBFS);
// Aes17, a full-scale sine.
enum class TDbfs : std::uint8_t { Rms, Aes17 };

// Two tones for intermodulation, the low one Ratio times the high one's amplitude.
struct TIntermod {
    double Low, High, Ratio;
    static constexpr TIntermod Smpte() { return {60, 7000, 4}; }
    static constexpr TIntermod Din() { return {250, 8000, 4}; }
    static constexpr TIntermod Ccif() { return {19000, 20000, 1}; }
};

struct THarmonic {
    int Number; // 2 for the second
    double Db;  // against the fundamental
};

// The kind of file: WAV (RF64 past 4 GiB), or one of the other containers libsndfile writes.
enum class TFileType : std::uint8_t { Wav, Flac, Aiff, W64 };

// Asked between the blocks of a long pass over the signal: true gives the pass up.
using TStopAsked = std::function<bool()>;

struct TMeasurementSignal {
    static constexpr double MaxSeconds = 24 * 3600.0;
    // A sweep may start below the component's tones, down to 1 Hz, and ends as high as they go.
    static constexpr double MinSweepHz = 1, MaxSweepHz = ToneSettings::Frequency.Max;
    // Gaussian noise peaks this far above its RMS no more than about once in ten million
    // samples; a higher level is refused as one that would clip.
    static constexpr double NoiseCrestDb = 15;
    static constexpr double DefaultNoiseLevel = -20;

    TSignalKind Kind = TSignalKind::Tone;
    std::vector<TTonePart> Parts; // a tone's components, at their exact frequencies
    double From = 20, To = 20000; // a sweep's ends, Hz: the audible band unless told otherwise
    TSweepLaw Law = TSweepLaw::Exponential;
    TNoiseColour Colour = TNoiseColour::Pink;
    std::optional<std::uint64_t> Seed; // without one, every noise differs
    // The whole signal's RMS, in LevelUnit. Without one noise is at -20 dBFS, the J-test at
    // its own level, a tone of the component's parts at their shares of full scale, and
    // any other signal reaches full scale at its peaks (a sum of tones with incommensurate
    // frequencies, at the sum of their amplitudes, which it never quite reaches).
    std::optional<double> Level;
    TLevelUnit LevelUnit = TLevelUnit::Dbfs;
    std::optional<double> Calibration; // the RMS volts of a full-scale sine at the output
    TDbfs Convention = TDbfs::Rms;
    TSignalFormat Format;
    double Seconds = 1;
    TFileType Type = TFileType::Wav;

    // The noise of a file over its whole length, at the stream's own scale: its seed fixes
    // it, so that the file holds the noise measured. A file of up to KeptFrames frames keeps
    // the measured samples too, and is written from them instead of making them again; a
    // longer one would take more memory than making it again takes time.
    static constexpr std::int64_t KeptFrames = std::int64_t(1) << 22; // 16 MiB, 87 s at 48 kHz
    struct TNoiseMeasure {
        std::uint64_t Seed;
        double Rms, Peak;
        std::shared_ptr<const std::vector<float>> Kept; // one channel; none for a longer file
    };
    std::optional<TNoiseMeasure> Measured;

    // The tone's own frequency is Parts' first for a pulse, a burst, harmonics and modulation.
    double Duty = 50;                  // a pulse's share high, %
    double BurstCycles = 10;           // 0.5 .. 100, in halves
    std::optional<double> BurstPeriod; // cycles from one burst's start to the next; once without
    TBurstWindow Window = TBurstWindow::Hann;
    TIntermod Intermod = TIntermod::Smpte();
    double MultitoneFrom = 20, MultitoneTo = 20000;
    int MultitoneCount = 31;
    std::optional<int> Fft;                        // a multitone's tones on the bins of this FFT
    std::optional<int> Period;                     // noise repeating every so many frames
    std::optional<std::pair<double, double>> Band; // noise in this band, Hz
    std::vector<THarmonic> Harmonics;
    TModulation Modulation = TModulation::None;
    double ModulationRate = 100, ModulationAmount = 50; // Hz; depth in % for AM, deviation in Hz for FM
    std::optional<double> RightFrequency;               // stereo: the right channel's own frequency
    double Phase = 0;                                   // stereo: the right channel's phase against the left, degrees
    bool Dither = false;                                // triangular, two steps of the samples peak to peak

    // The smallest and largest FFT lengths and periods, and the most tones.
    static constexpr int MinFft = 1024, MaxFft = 1 << 20, MaxTones = 1000;
    static constexpr double MinBurst = 0.5, MaxBurst = 100;
    // The CEA-2010 burst: 6.5 cycles under a Hann window.
    static constexpr double Cea2010Cycles = 6.5;

    // The level in dBFS RMS with a full-scale sine at -3.01 dB, whatever it was given in.
    std::optional<double> RmsDbfs() const;
    // One step of the samples, of full scale (a float file's is 24-bit's).
    double Lsb() const;

    // Why the signal cannot be made as it is (a level that would clip, a sweep or tone
    // beyond half the rate, a length out of range, a format its file type cannot hold), or
    // nothing. Noise is judged by its usual crest, and once measured by its exact peak too.
    TSignalFault Refusal() const;
    // The refusal in words, or empty.
    std::string Fault() const;
    // Runs a noise file's noise once over its length into Measured; false when Stop asked
    // first. Nothing to do for the other signals.
    bool MeasureNoise(const TStopAsked& Stop = {});
    std::int64_t Frames() const;
    // The stream at Rate, at its level and routed. A sweep starts again after its length
    // when Repeat is on, and is silent after it when not.
    std::unique_ptr<TSoundStream> MakeStream(int Rate, bool Repeat) const;
    // The file of Type: a WAV file is RIFF, or RF64 beyond 4 GiB. Error says why it failed,
    // operation_canceled when Stop asked for it; the file is then left as it was.
    bool Export(const std::filesystem::path& File, std::error_code& Error, const TStopAsked& Stop = {}) const;
    // The WAV file onto a stream, a pipe say: the header's sizes are exact from the start.
    bool Write(std::ostream& Out, const TStopAsked& Stop = {}) const;
    // Bytes of the WAV file and of its data.
    std::uint64_t DataSize() const;
    std::uint64_t FileSize() const;

private:
    class TWriter;
    class TKept;
    struct TSource {
        std::unique_ptr<TSoundStream> Stream;
        double Rms, Peak;                   // at the stream's own scale
        bool Stereo = false;                // its channels differ
        std::optional<double> Unlevelled{}; // its gain without a level; else it peaks at full scale
    };
    TSignalFault SourceFault() const;
    // A level in dBFS RMS as it was given: in its unit and convention; AtMost, never above
    // it.
    TFaultNumber InUnit(double Rms, bool AtMost) const;
    TSignalFault LevelFault() const;
    TSource MakeSource(int Rate, bool Repeat) const;
    // The noise that the seed Drawing gives, its blocks made on Threads threads.
    std::unique_ptr<TColouredNoise> MakeNoise(int Rate, std::uint64_t Drawing, int Threads) const;
    std::unique_ptr<TSoundStream> Levelled(TSource Source) const;
    // The stream a file holds. Noise there is brought to its level by what its own frames
    // measure, not by its colour's average: a finite stretch of noise wanders from that
    // (brown noise's 20 s by up to 0.25 dB), and a file is finite.
    // None when Stop asked for it while the noise was measured.
    std::unique_ptr<TSoundStream> FileStream(const TStopAsked& Stop) const;
    std::vector<std::uint8_t> Header() const;
    // The WAV file piece by piece; false with errno set when Put fails or Stop asks.
    bool WavPieces(const std::function<bool(std::span<const std::uint8_t>)>& Put, const TStopAsked& Stop) const;
    // The other file types, through libsndfile.
    bool WriteContainer(int Fd, const TStopAsked& Stop) const;
};
