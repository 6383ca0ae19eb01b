// The tone generator component through the sound service and a real PulseAudio server.

#include "TLoopedToneTest.h"
#include "TToneGen.h"

namespace {

TEST_F(TLoopedToneTest, ToneGenLoopsAToneWithSeparateChannelVolumes)
{
    TToneGen Gen(nullptr);
    Gen.SetFrequency(1000);
    Gen.SetDuration(1000); // one second: the seam falls where a cycle ends
    Gen.SetStereo(true);
    Gen.SetLoop(true);
    Gen.SetLeftVolume(50);
    Gen.SetRightVolume(100);
    Record(
        "tonegen_loop", [&] { Gen.Play(); }, [&] { Gen.Stop(); });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 1.0f, .LeftToRight = 0.5});
}

} // namespace

// The analyser's signals played through the service at the sink's rate, as the sink
// receives them.

#include <complex>
#include <numbers>

#include "TMeasurementSignal.h"
#include "TSoundService.h"

namespace {

using std::numbers::pi;

class TAnalyserSignalTest : public TLoopedToneTest {
protected:
    // Plays Signal without end while the sink is recorded, then stops it.
    void Play(const char* Name, TMeasurementSignal Signal)
    {
        Signal.Format.Rate = TRecorder::Rate;
        Signal.Format.Channels = 2;
        ASSERT_EQ(Signal.Fault(), "");
        TSoundService& Sound = TSoundService::Instance();
        Record(
            Name, [&] { ASSERT_TRUE(Sound.PlayStream(Signal.MakeStream(TRecorder::Rate, true))) << Sound.Fault(); },
            [&] { Sound.Stop(); });
    }

    // The complex amplitude of Hz over Count frames of a channel from From: a cos(wt + p)
    // gives a e^(ip).
    std::complex<double> Phasor(int Channel, double Hz, std::size_t From, std::size_t Count) const
    {
        std::complex<double> Sum = 0;
        for (std::size_t N = 0; N < Count; ++N)
            Sum += double(FRec->Sample(Channel, From + N)) *
                   std::polar(1.0, -2 * pi * std::fmod(Hz * double(N), FRec->Rate()) / FRec->Rate());
        return Sum * 2.0 / double(Count);
    }
};

// SMPTE's two tones: 4:1, each at its frequency (its phase the same a second later), and
// nothing else beside them.
TEST_F(TAnalyserSignalTest, SmpteReachesTheSinkAsMade)
{
    TMeasurementSignal Signal;
    Signal.Kind = TSignalKind::Intermod;
    Signal.Level = -10;
    ASSERT_NO_FATAL_FAILURE(Play("analyser_smpte", Signal));
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const std::size_t From = Onset + Rec.Frame(0.2), Second = std::size_t(Rec.Rate());
    ASSERT_GT(Rec.End(), From + 2 * Second);
    for (int Channel : {0, 1}) {
        SCOPED_TRACE(Channel == 0 ? "left" : "right");
        const std::complex<double> Low = Phasor(Channel, 60, From, Second);
        const std::complex<double> High = Phasor(Channel, 7000, From, Second);
        EXPECT_NEAR(20 * std::log10(std::abs(Low) / std::abs(High)), 20 * std::log10(4.0), 0.01);
        for (const auto& [Hz, First] : {std::pair{60.0, Low}, std::pair{7000.0, High}}) {
            const double Turn = std::arg(Phasor(Channel, Hz, From + Second, Second) / First);
            EXPECT_LT(std::abs(Turn / (2 * pi)), 1e-6) << Hz << " Hz";
        }
        // What is left once both tones are taken away.
        double Rest = 0, All = 0;
        for (std::size_t N = 0; N < Second; ++N) {
            const double T = double(N) / Rec.Rate(), V = Rec.Sample(Channel, From + N);
            const double Tones = std::real(Low * std::polar(1.0, 2 * pi * 60 * T)) +
                                 std::real(High * std::polar(1.0, 2 * pi * 7000 * T));
            Rest += (V - Tones) * (V - Tones);
            All += V * V;
        }
        EXPECT_LT(10 * std::log10(Rest / All), -100);
    }
}

// Bursts of 10 cycles of 1 kHz every 100 cycles: one every 100 ms to the frame, each of
// the Hann-windowed shape over 10 ms, and exactly silent between.
TEST_F(TAnalyserSignalTest, BurstsReachTheSinkAsMade)
{
    TMeasurementSignal Signal;
    Signal.Kind = TSignalKind::Burst;
    Signal.Parts = {{100, 1000, tgSine}};
    Signal.BurstPeriod = 100;
    Signal.Level = -20;
    ASSERT_NO_FATAL_FAILURE(Play("analyser_burst", Signal));
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset(1e-4f);
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const auto Period = std::size_t(Rec.Rate() / 10), Length = std::size_t(Rec.Rate() / 100);
    // A burst begins at its zero, the frame before the first sound after a silence.
    std::size_t Start = Onset + Period;
    auto Begins = [&](std::size_t N) { return Rec.Sample(0, N + 1) != 0 && Rec.IsSilent(N - 200, N + 1, 0); };
    while (!Begins(Start))
        ++Start;
    const double Scale = Rec.Peak(0, Start, Start + Length) / TBurstStream::Peak(10, TBurstWindow::Hann);
    int Bursts = 0;
    for (; Start + 2 * Period < Rec.End(); Start += Period, ++Bursts) { // the last one may fade
        double Off = 0;
        for (std::size_t N = 0; N < Length; ++N) {
            const double Cycles = 1000.0 * double(N) / Rec.Rate();
            const double Shape = (0.5 - 0.5 * std::cos(2 * pi * Cycles / 10)) * std::sin(2 * pi * Cycles);
            Off = std::max(Off, std::abs(Rec.Sample(0, Start + N) / Scale - Shape));
        }
        EXPECT_LT(Off, 1e-4) << "burst " << Bursts;
        EXPECT_TRUE(Rec.IsSilent(Start + Length + 1, Start + Period, 0)) << "after burst " << Bursts;
    }
    EXPECT_GE(Bursts, 25);
}

} // namespace
