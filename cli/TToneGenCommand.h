#pragma once
// The tonegen command: options applied to one TToneGen in the order given, then the
// image is described (-i), exported (-o) and played (-p).

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "TMeasurementSignal.h"
#include "TToneSetting.h"

class TToneGen;

class TToneGenCommand {
public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1; // export failed, no sound output
    static constexpr int ExitUsage = 2;  // bad option, value out of range, invalid note

    TToneGenCommand(std::ostream& Out, std::ostream& Err);

    // Args without the program name. Interrupt is the ending signal that arrived (SIGINT,
    // SIGTERM, SIGHUP), 0 until one does: it ends a playback with 0 and an export with
    // 128 + the signal, the file it would replace left as it was.
    int Run(const std::vector<std::string>& Args, const std::atomic<int>& Interrupt);

    static std::string Usage();      // --help
    static std::string ShortUsage(); // no arguments at all
    static std::string Completion(); // the bash completion of the options

    // Sample widths: the component's 8 and 16 bits, the measurement signals' 24 and float.
    enum class TBits : std::uint8_t { Eight, Sixteen, TwentyFour, Float };

private:
    using TAction = std::function<void(TToneGen&)>; // throws EUsage for an invalid note name

    struct TOption;
    static const std::vector<TOption>& Options();
    bool Parse(const std::vector<std::string>& Args);
    void CheckCombinations() const;
    std::vector<std::string> Signals() const;
    bool OfATone() const;
    TMeasurementSignal MeasurementSignal(const TToneGen& Gen, std::string& Described) const;
    bool Measuring() const;
    bool OtherType() const;
    bool WideBits() const;
    int Execute(const std::atomic<int>& Interrupt);
    int ExecuteMeasurement(TToneGen& Gen, const std::atomic<int>& Interrupt);
    void PlayOn(TToneGen& Gen);
    int Fail(int Code, const std::string& Message);
    int Stopped(int Signal);
    int CannotWriteStandardOutput(int Errno);

    std::ostream& FOut;
    std::ostream& FErr;
    std::vector<TAction> FActions;
    std::string FOutput;
    std::optional<TFileType> FType; // as -t gives it; else from the output's name
    bool FPlay = false;
    bool FLoop = false;
    bool FFade = true;
    bool FInfo = false;
    bool FEnvelope = false;
    std::string FFraction; // the -f option in force when its value has a fraction, as given
    int FLeftVolume = ToneSettings::LeftVolume.Default;
    int FRightVolume = ToneSettings::RightVolume.Default;
    bool FVolumeGiven = false;
    bool FHelp = false;
    bool FVersion = false;

    // Measurement signals, and the options of the legacy images they go beyond.
    std::optional<std::pair<double, double>> FSweep;
    std::optional<TSweepLaw> FSweepLaw;
    std::optional<TIntermod> FImd;
    std::optional<TNoiseColour> FColour;
    std::optional<std::uint64_t> FSeed;
    std::optional<double> FLevel;
    TLevelUnit FLevelUnit = TLevelUnit::Dbfs;
    std::optional<double> FCalibration;
    std::optional<TDbfs> FDbfs;
    std::optional<TChannelRoute> FRoute;
    std::string FToneOption;      // the last option that shaped the tone, for messages
    std::string FPartialsOption;  // the last option that added partials to it (--am, --am-note)
    std::optional<TTGWave> FWave; // the last of the component's waves -w gave

    // The analyser's signals, and what shapes them.
    std::optional<double> FDuty;
    std::optional<double> FBurstCycles;
    std::optional<double> FBurstPeriod;
    bool FCea2010 = false;
    std::optional<TBurstWindow> FWindow;
    struct TMultitoneAsked {
        double From, To;
        int Count;
    };
    std::optional<TMultitoneAsked> FMultitone;
    std::optional<int> FFft;
    std::optional<int> FPeriodic;
    std::optional<std::pair<double, double>> FBand;
    bool FJTest = false;
    std::vector<THarmonic> FHarmonics;
    std::optional<TModulation> FModulation;
    double FModulationRate = 0, FModulationAmount = 0;
    std::optional<double> FRightFrequency;
    std::optional<double> FPhase;
    bool FDither = false;
    int FRate = 0;                // as given; 0 for the component's
    std::optional<TBits> FBits;   // as given
    std::int64_t FDurationMs = 0; // as given; 0 for the component's
    bool FStereo = false;
    bool FClassic = false;
    bool FListDevices = false;
    std::optional<std::string> FDevice;
};
