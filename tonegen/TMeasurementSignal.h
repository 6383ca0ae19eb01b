#pragma once
// TMeasurementSignal: a signal to measure with, beside the component's images: a tone of the
// precise synthesis, a sine sweep or coloured noise, at a level in dBFS RMS, in any of the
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
#include <vector>

#include "Synthesis.h"
#include "TColouredNoise.h"
#include "TSignalFormat.h"
#include "TSoundStream.h"
#include "TSweepStream.h"
#include "TToneSetting.h"

enum class TSignalKind : std::uint8_t { Tone, Sweep, Noise };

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
    // dBFS RMS. Without one a tone and a sweep peak at full scale, noise is at -20 dBFS.
    std::optional<double> Level;
    TSignalFormat Format;
    double Seconds = 1;
    TFileType Type = TFileType::Wav;

    // The noise of a file over its whole length, at the stream's own scale: its seed fixes
    // it, so that the file holds the noise measured. A file of up to KeptFrames frames keeps
    // the measured samples too, and is written from them instead of making them again.
    static constexpr std::int64_t KeptFrames = std::int64_t(1) << 25; // 128 MiB, 11 min at 48 kHz
    struct TNoiseMeasure {
        std::uint64_t Seed;
        double Rms, Peak;
        std::shared_ptr<const std::vector<float>> Kept; // one channel; none for a longer file
    };
    std::optional<TNoiseMeasure> Measured;

    // Why the signal cannot be made as it is (a level that would clip, a sweep or tone
    // beyond half the rate, a length out of range, a format its file type cannot hold), or
    // empty. Noise is judged by its usual crest, and once measured by its exact peak too.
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
        double Rms, Peak; // at the stream's own scale
    };
    TSource MakeSource(int Rate, bool Repeat) const;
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
