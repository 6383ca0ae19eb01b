// Measures a measurement signal in a WAV file as the engine's tests do, so that tonegen's
// files and another tool's are held to the same measures (bench/signals-vs-sox.sh):
//   signal_measure sweep F1 F2 log|linear FILE   first sample, frequency off the law, level spread
//   signal_measure noise white|pink|brown FILE   octave-band slope and the largest band off the line
//   signal_measure level FILE                    RMS in dBFS
//   signal_measure thdn HZ FILE                  THD+N in dB

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "SignalMeasures.h"
#include "TWaveFile.h"

namespace {

TWaveFile Load(const char* Path) { return TWaveFile::Read(Path); }

} // namespace

int main(int argc, char** argv)
{
    const std::string What = argc > 1 ? argv[1] : "";
    if (What == "sweep" && argc == 6) {
        const TWaveFile W = Load(argv[5]);
        const double F1 = std::stod(argv[2]), F2 = std::stod(argv[3]);
        const double T = double(W.Channels.at(0).size()) / W.Rate;
        const bool Linear = std::string(argv[4]) == "linear";
        const auto Law = [=](double t) {
            return Linear ? F1 * t + (F2 - F1) * t * t / (2 * T)
                          : F1 * T / std::log(F2 / F1) * std::expm1(t / T * std::log(F2 / F1));
        };
        const Measure::TSweepCheck C = Measure::CheckSweep(W.Channels[0], W.Rate, Law);
        std::printf("first_sample=%.6f frequency_error_percent=%.3g level_spread_db=%.3g\n", W.Channels[0][0],
                    100 * C.FrequencyError, C.LevelSpreadDb);
    } else if (What == "noise" && argc == 4) {
        const TWaveFile W = Load(argv[3]);
        const std::string Colour = argv[2];
        const int Power = Colour == "white" ? 0 : Colour == "pink" ? 1 : 2;
        const double High = std::min(20000.0, 0.45 * W.Rate);
        const Measure::TBandCheck C =
            Measure::OctaveBands(W.Channels.at(0), W.Rate, 20, High, Power, 3.0 - 3.0 * Power);
        std::printf("slope_db_per_octave=%.3f largest_band_off_db=%.3f rms_band_off_db=%.3f bands=", C.Slope,
                    C.LargestOff, C.RmsOff);
        for (double L : C.Levels)
            std::printf("%.2f ", L);
        std::printf("\n");
    } else if (What == "level" && argc == 3) {
        std::printf("rms_dbfs=%.4f\n", Measure::RmsDb(Load(argv[2]).Channels.at(0)));
    } else if (What == "thdn" && argc == 4) {
        const TWaveFile W = Load(argv[3]);
        std::printf("thdn_db=%.2f\n", Measure::ThdPlusNoiseDb(W.Channels.at(0), std::stod(argv[2]), W.Rate));
    } else {
        std::fprintf(stderr, "usage: signal_measure sweep F1 F2 log|linear FILE | noise COLOUR FILE | level FILE | "
                             "thdn HZ FILE\n");
        return 2;
    }
    return 0;
}
