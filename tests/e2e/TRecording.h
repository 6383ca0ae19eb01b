#pragma once
// A stereo recording read from a sound file (as parecord writes them, read through
// libsndfile), with the measurements the end-to-end tests make on tones.

#include <cstddef>
#include <string>
#include <vector>

class TRecording {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Raises std::runtime_error when the file is not a two-channel sound file that
    // libsndfile reads. A data size left unfinished by a killed writer is taken to run to
    // the end of the file, as libsndfile takes it.
    explicit TRecording(const std::string& Path);

    int Rate() const { return FRate; }
    std::size_t Frames() const { return FSamples[0].size(); }
    double Seconds(std::size_t Frame) const { return double(Frame) / FRate; }
    std::size_t Frame(double Seconds) const { return static_cast<std::size_t>(Seconds * FRate); }
    float Sample(int Channel, std::size_t Frame) const { return FSamples[Channel][Frame]; }

    // The first frame where either channel exceeds Threshold, or None.
    std::size_t Onset(float Threshold = 0.01f) const;
    // One past the last frame where either channel exceeds Threshold, or None.
    std::size_t End(float Threshold = 0.01f) const;

    // Measurements over the frames [From, To) of one channel (0 left, 1 right).
    double Frequency(int Channel, std::size_t From, std::size_t To) const;
    double Rms(int Channel, std::size_t From, std::size_t To) const;
    float Peak(int Channel, std::size_t From, std::size_t To) const;
    // Frames where a tone of Frequency leaves its course: each sample is foretold from
    // the two before it (a sine obeys x[n+1] = 2cos(w)x[n] - x[n-1]); a miss by more
    // than Tolerance times the peak is a click, a gap, a jump of phase or level.
    std::vector<std::size_t> Discontinuities(int Channel, std::size_t From, std::size_t To, double Frequency,
                                             double Tolerance = 0.01) const;
    // The largest change from one sample to the next: a click shows as a step steeper than
    // the tone's own.
    float LargestStep(int Channel, std::size_t From, std::size_t To) const;
    // The longest run of frames in [From, To) where neither channel exceeds Threshold.
    std::size_t LongestQuiet(std::size_t From, std::size_t To, float Threshold = 0.005f) const;
    // No sample on either channel in [From, To) exceeds Threshold.
    bool IsSilent(std::size_t From, std::size_t To, float Threshold = 1e-4f) const;

    // The magnitude of the analytic signal (the sound with its Hilbert transform as the
    // imaginary part) over [From, To), each frame averaged with those within Smoothing
    // seconds around it: the level as the ear follows it, without the tone's own ripple.
    // Two tones that cancel in a crossfade show here even where no sample steps.
    std::vector<double> Envelope(int Channel, std::size_t From, std::size_t To, double Smoothing = 0.001) const;
    // The lowest point of the envelope over [From, To) in dB against the span's median
    // level (0 or less), and where it is.
    struct TDip {
        double Decibels;
        std::size_t Frame;
    };
    TDip DeepestDip(int Channel, std::size_t From, std::size_t To, double Smoothing = 0.001) const;
    // The normalized correlation of [From, To) with the same length Lag frames later: 1 for
    // a sound that repeats itself after Lag, about 0 for noise that does not.
    double Correlation(int Channel, std::size_t From, std::size_t To, std::size_t Lag) const;

private:
    int FRate = 0;
    std::vector<float> FSamples[2];
};
