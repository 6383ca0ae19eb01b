// Measures a recording of a sine for bench/sound-path.sh, where sox's own `stat` is too
// coarse: THD+N to -120 dB and the level to a hundredth of a decibel, and the sound lost in
// gaps. Reads mono or stereo sound files, as parecord and tonegen write them; the first
// channel is measured.
//
//   sound_path_measure purity FILE HZ   THD+N (dB) and level (dB of full scale)
//   sound_path_measure gaps FILE        heard (ms), lost in gaps (ms), longest gap (ms), gaps

#include "SignalMeasures.h"
#include "TWaveFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TSound {
    int Rate = 0;
    std::vector<double> Samples; // the first channel
    std::vector<double> Other;   // the second, or a copy of the first
};

TSound Read(const std::string& Path)
{
    const TWaveFile File = TWaveFile::Read(Path);
    if (File.Channels.empty() || File.Channels.size() > 2)
        throw std::runtime_error(Path + ": not mono or stereo");
    return {File.Rate, File.Channels[0], File.Channels.back()};
}

// The first frame louder than Threshold, and one past the last.
std::size_t Onset(const TSound& S, double Threshold = 0.01)
{
    for (std::size_t I = 0; I < S.Samples.size(); ++I)
        if (std::abs(S.Samples[I]) > Threshold || std::abs(S.Other[I]) > Threshold)
            return I;
    return S.Samples.size();
}

std::size_t End(const TSound& S, double Threshold = 0.01)
{
    for (std::size_t I = S.Samples.size(); I > 0; --I)
        if (std::abs(S.Samples[I - 1]) > Threshold || std::abs(S.Other[I - 1]) > Threshold)
            return I;
    return 0;
}

int Purity(const TSound& S, double Hz)
{
    // Past the fade-in and the monitor's first moments of a new stream.
    const std::size_t From = Onset(S) + std::size_t(0.1 * S.Rate);
    if (From + Measure::SpectrumLength > S.Samples.size()) {
        std::fprintf(stderr, "sound_path_measure: too short a sound to measure\n");
        return 1;
    }
    const std::vector<double> Part(S.Samples.begin() + long(From),
                                   S.Samples.begin() + long(From + Measure::SpectrumLength));
    const double Thd = Measure::ThdPlusNoiseDb(Part, Hz, S.Rate);
    const double Level = 20 * std::log10(Measure::FitSine(Part, Hz, S.Rate).Amplitude);
    std::printf("%.2f %.3f\n", Thd, Level);
    return 0;
}

// A gap is a run of at least 0.1 ms in which neither channel rises above a two-hundredth of
// full scale: a loud sine passes through that band within a sample. The fades at either end
// (5 ms) are left out.
int Gaps(const TSound& S)
{
    const std::size_t First = Onset(S), Last = End(S);
    if (First >= Last) {
        std::printf("0 0 0 0\n");
        return 0;
    }
    const std::size_t Fade = std::size_t(0.01 * S.Rate), MinRun = std::size_t(0.0001 * S.Rate) + 1;
    std::size_t Lost = 0, Longest = 0, Count = 0, Run = 0;
    auto Close = [&] {
        if (Run >= MinRun) {
            Lost += Run;
            Longest = std::max(Longest, Run);
            ++Count;
        }
        Run = 0;
    };
    for (std::size_t I = First + Fade; I + Fade < Last; ++I) {
        if (std::abs(S.Samples[I]) < 0.005 && std::abs(S.Other[I]) < 0.005)
            ++Run;
        else
            Close();
    }
    Close();
    const double Ms = 1000.0 / S.Rate;
    std::printf("%.2f %.2f %.2f %zu\n", double(Last - First) * Ms, double(Lost) * Ms, double(Longest) * Ms, Count);
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    try {
        const std::string What = Argc > 2 ? Argv[1] : "";
        if (What == "purity" && Argc == 4)
            return Purity(Read(Argv[2]), std::atof(Argv[3]));
        if (What == "gaps" && Argc == 3)
            return Gaps(Read(Argv[2]));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "sound_path_measure: %s\n", Error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: sound_path_measure purity FILE HZ | gaps FILE\n");
    return 2;
}
