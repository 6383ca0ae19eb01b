/*
 * Turns a refusal held as plain data into an English sentence. The refusal picks the sentence, and
 * its numbers fill the gaps by position, each written in the style it carries, with its unit added
 * where it is a level. Nothing is computed or checked here beyond rounding, so whoever fills in
 * the fault must put the numbers in the order the sentence reads them.
 */
#include "TSignalFault.h"

#include <cmath>
#include <cstdio>

std::string TFaultNumber::Digits() const
{
    char Text[32];
    switch (Style) {
    // Halves round away from zero, so 44100.5 is written 44101.
    case TStyle::Whole: return std::to_string(std::lround(Value));
    case TStyle::Hundredths: std::snprintf(Text, sizeof Text, "%.2f", Value); return Text;
    case TStyle::Four: std::snprintf(Text, sizeof Text, "%.4g", Value); return Text;
    case TStyle::Limit: {
        // Floor goes towards minus infinity, so a negative limit moves down too: -3.01035 becomes
        // -3.0104, where ordinary rounding could print a level slightly above the one allowed.
        std::snprintf(Text, sizeof Text, "%.4f", std::floor(Value * 1e4) / 1e4);
        std::string Db = Text;
        // The four decimals printed above put a point in the text, and it stops this strip before
        // the whole part: -10.0000 becomes "-10." and keeps its zero.
        Db.erase(Db.find_last_not_of('0') + 1);
        if (Db.back() == '.')
            Db.pop_back();
        return Db;
    }
    // Six significant digits: 192000 stays as it is, but 1234567 turns into 1.23457e+06, so a long
    // frame count needs the Whole style.
    default: std::snprintf(Text, sizeof Text, "%g", Value); return Text;
    }
}

namespace {

std::string Level(const TFaultNumber& N)
{
    switch (N.Unit) {
    case TFaultUnit::Dbfs: return N.Digits() + " dBFS";
    // AES17 calls the RMS of a full-scale sine 0 dBFS, where a reading against a full-scale square
    // gives -3.01, so the bare digits would be ambiguous.
    case TFaultUnit::DbfsAes17: return N.Digits() + " dBFS (AES17)";
    case TFaultUnit::Dbu: return N.Digits() + " dBu";
    case TFaultUnit::Dbv: return N.Digits() + " dBV";
    case TFaultUnit::Volts: return N.Digits() + " V";
    case TFaultUnit::Millivolts: return N.Digits() + " mV";
    default: return N.Digits();
    }
}

// Gives the words that open a NotAboveZero or BeyondHalf sentence; the harmonic's number is read
// for that subject alone.
std::string Who(const TSignalFault& F)
{
    switch (F.Subject) {
    case TFaultSubject::Pulse: return "a pulse";
    case TFaultSubject::Burst: return "a burst";
    case TFaultSubject::RightTone: return "the right channel's tone";
    case TFaultSubject::UpperSideband: return "the upper sideband";
    case TFaultSubject::FmBand: return "an FM's band";
    case TFaultSubject::Harmonic: return "harmonic " + std::to_string(F.Harmonic);
    default: return "a tone";
    }
}

} // namespace

std::string TSignalFault::Text() const
{
    // N writes bare digits, for gaps whose unit stands in the sentence; L adds the number's own
    // unit, so a level can be answered in volts or dBFS alike. The index is not checked and must
    // stay within the four entries.
    const auto N = [this](int I) { return Numbers[std::size_t(I)].Digits(); };
    const auto L = [this](int I) { return Level(Numbers[std::size_t(I)]); };
    switch (What) {
    case TRefused::Nothing: return {};
    case TRefused::NeedsTone: return "this signal needs a tone's frequency";
    case TRefused::SweepEnds: return "a sweep's ends must be " + N(0) + " to " + N(1) + " Hz";
    case TRefused::SweepBeyondHalf:
        return "a sweep up to " + N(0) + " Hz needs a rate above twice that, not " + N(1) + " Hz";
    case TRefused::NoisePeriod: return "a noise's period must be a power of two from 1024 to 1048576 frames";
    case TRefused::PeriodLength: return "a period of " + N(0) + " frames needs a length of at least " + N(1) + " s";
    case TRefused::NoiseBand:
        return "a noise's band must rise from above 0 Hz to below half the rate (" + N(0) + " Hz)";
    case TRefused::PulseDuty: return "a pulse's duty cycle must be 1 to 99 %";
    case TRefused::BurstCycles: return "a burst must be 0.5 to 100 cycles, in whole or half cycles";
    case TRefused::BurstPeriod:
        return "a burst of " + N(0) + " cycles is longer than its period of " + N(1) + " cycles";
    case TRefused::AmplitudeRatio: return "the two tones' amplitude ratio must be above 0";
    case TRefused::TonesSame: return "the two tones must differ";
    case TRefused::MultitoneCount: return "a multitone must have 2 to 1000 tones";
    case TRefused::MultitoneRise: return "a multitone's tones must rise from above 0 Hz";
    case TRefused::FftLength: return "an FFT length must be a power of two from 1024 to 1048576";
    case TRefused::FftLonger: return "an FFT of " + N(0) + " frames needs a length of at least " + N(1) + " s";
    // For example, 48000 Hz over 4096 points is 11.72 Hz a bin, and tones at 20 and 25 Hz both lie
    // nearest bin 2.
    case TRefused::FftBins:
        return N(0) + " tones from " + N(1) + " Hz fall two on one bin of a " + N(2) + "-point FFT (" + N(3) +
               " Hz a bin): take a longer FFT or fewer tones";
    case TRefused::JTestLevel: return "the J-test has its own level (its tone peaks at -3 dBFS)";
    case TRefused::ExtrasTogether: return "a right channel of its own, modulation and added harmonics go one at a time";
    case TRefused::ExtrasSingleSine:
        return "a right channel of its own, modulation and added harmonics need a single sine";
    case TRefused::RightTwoChannels: return "a right channel of its own needs two channels";
    case TRefused::RightRoute: return "a right channel of its own takes no channel route";
    case TRefused::PhaseRange: return "a phase must be -360 to 360 degrees";
    case TRefused::AmDepth: return "an AM depth must be 0 to 100 %";
    // Below that limit the lower sideband, tone minus rate, stays above 0 Hz: 1000 Hz modulated at
    // 400 Hz has it at 600.
    case TRefused::ModulationRate:
        return "a modulation's rate must lie above 0 Hz and below the tone's " + N(0) + " Hz";
    case TRefused::FmRate:
        return "an FM's rate must be above 0 Hz, its deviation above 0 Hz and below the tone's " + N(0) + " Hz";
    case TRefused::HarmonicNumber: return "an added harmonic is the second or higher";
    case TRefused::NotAboveZero: return Who(*this) + " must be above 0 Hz";
    // Harmonic 3 with 51000 and 96000 reads "harmonic 3 of 51000 Hz needs a rate above twice that,
    // not 96000 Hz".
    case TRefused::BeyondHalf:
        return Who(*this) + " of " + N(0) + " Hz needs a rate above twice that, not " + N(1) + " Hz";
    case TRefused::NeedsCalibration:
        return "a level in volts needs a calibration: the RMS volts a full-scale sine gives at the output";
    case TRefused::CalibrationZero: return "a calibration must be above 0 V";
    case TRefused::VoltsZero: return "a level in volts must be above 0";
    case TRefused::RateRange: return "a rate of " + N(0) + " Hz is outside 8000..192000 Hz";
    case TRefused::LengthRange: return "a length must be 10 ms to 24 h";
    case TRefused::RouteChannels: return "a channel route needs two channels";
    case TRefused::FlacFloat: return "a FLAC file holds whole samples of 16 or 24 bits, not float";
    // At 192000 Hz, stereo and 24 bits, 1152000 bytes a second, 4 GiB is reached after about 62
    // minutes.
    case TRefused::AiffSize: return "an AIFF file holds at most 4 GiB of samples; W64, FLAC and WAV (RF64) hold more";
    case TRefused::DitherFloat: return "dither is for 16- and 24-bit samples: float has no step to hide";
    case TRefused::DitherJTest:
        return "the J-test is exact in its samples' codes, and dither would bury its square wave of one step";
    case TRefused::ToneSilent: return "the tone has nothing below half the rate (" + N(0) + " Hz)";
    // The first and last numbers are levels and carry units; the middle one is a plain difference
    // in dB.
    case TRefused::LevelClips:
        return "a level of " + L(0) + " RMS would clip: this signal's peaks lie " + N(1) +
               " dB above its RMS, so it takes at most " + L(2);
    case TRefused::NoiseClips:
        return "a level of " + L(0) + " RMS would clip: this noise's highest peak over " + N(1) + " s lies " + N(2) +
               " dB above its RMS, so it takes at most " + L(3);
    // Listed instead of a default, so that a compiler's switch warning can point out a new refusal
    // that has no sentence yet.
    case TRefused::Count: break;
    }
    return {};
}
