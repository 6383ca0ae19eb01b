// The front panel through the sound service and a real PulseAudio server: a level and a
// frequency typed in, an endless tone started and stopped with the buttons, the knobs
// turned while it plays, endless noise, pink noise and a sweep chosen from the menu; and what
// the panel shows while that server is away.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <thread>

#include "SignalMeasures.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm1.h"
#include "TLbButton.h"
#include "TLoopedToneTest.h"
#include "TPanelMenu.h"
#include "TPulseServer.h"
#include "TRadioButton.h"
#include "TSignalsDialog.h"
#include "TSoundService.h"
#include "TSpeedButton.h"
#include "TSweepStream.h"
#include "TWaveTable.h"
#include "TiKnob.h"
#include "TiLedBar.h"

namespace {

void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }

void Enter(TEdit* Edit, TSpeedButton* Open, TBitBtn* Apply, const char* Text)
{
    Click(Open);
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, Text);
    Click(Apply);
}

// The start, each change and the stop are no steeper than the tone itself at its highest
// and loudest, and nothing falls silent on the way.
void ExpectNoClicksOrGaps(const TRecording& Rec, int Highest, int Loudest)
{
    const std::size_t Onset = Rec.Onset();
    const std::size_t End = Rec.End();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const double Steepest = Loudest / 100.0 * 2 * std::numbers::pi * Highest / Rec.Rate();
    for (int Channel : {0, 1})
        EXPECT_LE(Rec.LargestStep(Channel, 0, Rec.Frames()), 2 * Steepest) << "channel " << Channel;
    EXPECT_LE(Rec.LongestQuiet(Onset, End), std::size_t(Rec.Frame(0.003)));
}

// The panel on the screen, with level 50 and 1000 Hz typed in.
void ShowAtHalfLevel1000Hz(TForm1& Form)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Enter(Form.Edit2, Form.SpeedButton7, Form.BitBtn3, "50");
    Enter(Form.Edit1, Form.SpeedButton6, Form.BitBtn2, "1000");
}

TEST_F(TLoopedToneTest, FrontPanelPlaysWhatWasTypedIn)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    ASSERT_EQ(Form.CurrentFrequency(), 1000);
    ASSERT_EQ(Form.CurrentLevel(), 50);

    int HeightWhilePlaying = 0;
    Record(
        "front_panel",
        [&] {
            Click(Form.LbButton1);
            HeightWhilePlaying = Form.height();
        },
        [&] { Click(Form.LbButton2); });
    EXPECT_EQ(HeightWhilePlaying, 699);
    EXPECT_EQ(Form.height(), 647);
    // Level 50 is half scale on both channels of the mono tone.
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});
}

TEST_F(TLoopedToneTest, FrontPanelKnobsTurnWithoutClicksOrGaps)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);

    // A stream that already runs, as after the panel's first sound: a new stream's first
    // milliseconds can reach the sink's monitor cut off, however they start.
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);

    // Every step of either knob makes the sound anew, as fast as a hand turns them.
    int Highest = 0;
    int Loudest = 0;
    Record(
        "front_panel_knobs",
        [&] {
            Click(Form.LbButton1);
            QTest::qWait(200);
            for (int Step = 0; Step < 40; ++Step) {
                QTest::keyClick(Step % 4 == 3 ? Form.iKnob2 : Form.iKnob1,
                                Step % 8 == 3 ? Qt::Key_PageDown : Qt::Key_PageUp);
                Highest = std::max(Highest, Form.CurrentFrequency());
                Loudest = std::max(Loudest, Form.CurrentLevel());
                QTest::qWait(25);
            }
        },
        [&] { Click(Form.LbButton2); });
    ASSERT_GT(Highest, 1020);
    ExpectNoClicksOrGaps(*FRec, Highest, Loudest);
}

TEST_F(TLoopedToneTest, FrontPanelKnobRemakesALongTimedToneWithoutAGap)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);

    // A timed tone of 30 seconds: every knob step makes its image anew while it plays,
    // which takes the panel longer than a fade.
    Click(Form.SpeedButton5);
    Click(Form.CheckBox1);
    Form.Edit3->setFocus();
    Form.Edit3->selectAll();
    QTest::keyClicks(Form.Edit3, "30000");
    int Highest = 0;
    Record(
        "front_panel_timed_knob",
        [&] {
            Click(Form.LbButton1);
            QTest::qWait(200);
            for (int Step = 0; Step < 10; ++Step) {
                QTest::keyClick(Form.iKnob1, Qt::Key_PageUp);
                Highest = std::max(Highest, Form.CurrentFrequency());
                QTest::qWait(100);
            }
        },
        [&] { Click(Form.LbButton2); });
    ASSERT_EQ(Form.ToneGen1->Duration(), 30000);
    ExpectNoClicksOrGaps(*FRec, Highest, Form.CurrentLevel());
}

// The envelope of each channel over [From, To) never falls by more than MaxDip dB below the
// span's median level.
void ExpectNoDips(const TRecording& Rec, std::size_t From, std::size_t To, double MaxDip)
{
    for (int Channel : {0, 1}) {
        const TRecording::TDip Dip = Rec.DeepestDip(Channel, From, To);
        std::printf("[ measured ] channel %d: deepest dip %.3f dB at %.3f s\n", Channel, Dip.Decibels,
                    Rec.Seconds(Dip.Frame));
        EXPECT_GT(Dip.Decibels, -MaxDip) << "channel " << Channel << " at " << Rec.Seconds(Dip.Frame) << " s";
    }
}

// The figures ExpectNoClicksOrGaps holds to, for the record.
void PrintStepsAndGaps(const TRecording& Rec, int Highest, int Loudest)
{
    const double Steepest = Loudest / 100.0 * 2 * std::numbers::pi * Highest / Rec.Rate();
    const float Step = std::max(Rec.LargestStep(0, 0, Rec.Frames()), Rec.LargestStep(1, 0, Rec.Frames()));
    std::printf("[ measured ] largest step %.2f x the tone's own, longest gap %.2f ms\n", Step / Steepest,
                1000.0 * Rec.Seconds(Rec.LongestQuiet(Rec.Onset(), Rec.End())));
}

// Whole-hertz steps with the page key and tenth-hertz steps with the arrow key, as a hand
// tunes in a tone: the tone goes on at each new pitch without a dip, a click or a gap, and
// the tenths are heard.
TEST_F(TLoopedToneTest, FrontPanelTunesWithoutDips)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);

    constexpr int WholeSteps = 20;
    constexpr int TenthSteps = 23;
    Record(
        "front_panel_tuning",
        [&] {
            Click(Form.LbButton1);
            QTest::qWait(200);
            for (int Step = 0; Step < WholeSteps; ++Step) {
                QTest::keyClick(Form.iKnob1, Qt::Key_PageUp);
                QTest::qWait(40);
            }
            for (int Step = 0; Step < TenthSteps; ++Step) {
                QTest::keyClick(Form.iKnob1, Qt::Key_Right);
                QTest::qWait(40);
            }
        },
        [&] { Click(Form.LbButton2); });
    std::printf("[ measured ] %s synthesis\n", Form.ToneGen1->Precise() ? "precise" : "classic");
    const double Tuned = 1000 + WholeSteps + TenthSteps * 0.1;
    ASSERT_EQ(Form.CurrentFrequency(), 1022); // the panel shows the whole hertz

    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    const std::size_t End = Rec.End();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    ASSERT_GT(End - Onset, Rec.Frame(4.0));
    ExpectNoDips(Rec, Onset + Rec.Frame(0.05), End - Rec.Frame(0.05), 1.0);
    PrintStepsAndGaps(Rec, int(Tuned) + 1, 50);
    ExpectNoClicksOrGaps(Rec, int(Tuned) + 1, 50);
    // The steps are over well before the last three seconds.
    for (int Channel : {0, 1}) {
        const double Heard = Rec.Frequency(Channel, End - Rec.Frame(3.0), End - Rec.Frame(0.1));
        std::printf("[ measured ] channel %d: %.3f Hz after the steps\n", Channel, Heard);
        EXPECT_NEAR(Heard, Tuned, 0.05) << "channel " << Channel;
    }
}

// The share of the third harmonic of Frequency in [From, From + Length) of a channel, in dB
// against the fundamental, from least-squares sine fits.
double ThirdHarmonicDb(const TRecording& Rec, int Channel, std::size_t From, std::size_t Length, double Frequency)
{
    std::vector<double> Part(Length);
    for (std::size_t I = 0; I < Length; ++I)
        Part[I] = Rec.Sample(Channel, From + I);
    return 20 * std::log10(Measure::FitSine(Part, 3 * Frequency, Rec.Rate()).Amplitude /
                           Measure::FitSine(Part, Frequency, Rec.Rate()).Amplitude);
}

// While an endless 1000 Hz sine plays, «Меандр» is clicked and then 1000.5 typed and applied,
// as a person would: the square takes over at once without a gap, a click beyond its own
// steps or a dip, and the tone then plays the tenth exactly.
TEST_F(TLoopedToneTest, FrontPanelPlaysWhatIsChosenWhileItPlays)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    Click(Form.SpeedButton5);
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);

    Record(
        "front_panel_live",
        [&] {
            Click(Form.LbButton1);
            QTest::qWait(1000);
            Click(Form.RadioButton3);
            QTest::qWait(1000);
            Enter(Form.Edit1, Form.SpeedButton6, Form.BitBtn2, "1000.5");
        },
        [&] { Click(Form.LbButton2); });
    ASSERT_EQ(Form.ToneGen1->Waveform(), tgSquare);
    ASSERT_EQ(Form.ToneGen1->ExactFrequency(), 1000.5);
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const std::size_t End = Rec.End();

    // Where the square begins: the first 5 ms (five whole periods) with a third harmonic.
    const std::size_t Window = Rec.Frame(0.005);
    std::size_t Square = TRecording::None;
    for (std::size_t At = Onset + Rec.Frame(0.2); At + Window < End; At += Window / 5)
        if (ThirdHarmonicDb(Rec, 0, At, Window, 1000) > -30) {
            Square = At;
            break;
        }
    ASSERT_NE(Square, TRecording::None) << "no square wave was heard";
    const double Before = ThirdHarmonicDb(Rec, 0, Square - Rec.Frame(0.3), Rec.Frame(0.2), 1000);
    const double Within = ThirdHarmonicDb(Rec, 0, Square + Rec.Frame(0.05), Rec.Frame(0.1), 1000);
    std::printf("[ measured ] third harmonic %.1f dB before the click, %.2f dB 50 ms after it\n", Before, Within);
    EXPECT_LT(Before, -60);
    EXPECT_NEAR(Within, -9.54, 1.0);

    // The square's own steepest step, from where it is steady; the crossfade keeps within
    // twice it, and its level within a decibel of the lower of the two shapes'.
    const float Steady = std::max(Rec.LargestStep(0, Square + Rec.Frame(0.1), Square + Rec.Frame(0.5)),
                                  Rec.LargestStep(1, Square + Rec.Frame(0.1), Square + Rec.Frame(0.5)));
    for (int Channel : {0, 1}) {
        EXPECT_LE(Rec.LargestStep(Channel, Square - Rec.Frame(0.05), Square + Rec.Frame(0.05)), 2 * Steady);
        const std::vector<double> Level = Rec.Envelope(Channel, Square - Rec.Frame(0.1), Square + Rec.Frame(0.1));
        const auto Median = [&Level](std::size_t From, std::size_t To) {
            std::vector<double> Part(Level.begin() + std::ptrdiff_t(From), Level.begin() + std::ptrdiff_t(To));
            std::nth_element(Part.begin(), Part.begin() + std::ptrdiff_t(Part.size() / 2), Part.end());
            return Part[Part.size() / 2];
        };
        const double Lower = std::min(Median(0, Rec.Frame(0.09)), Median(Rec.Frame(0.12), Level.size()));
        const double Lowest = *std::min_element(Level.begin() + std::ptrdiff_t(Rec.Frame(0.09)),
                                                Level.begin() + std::ptrdiff_t(Rec.Frame(0.12)));
        std::printf("[ measured ] channel %d: the crossfade's lowest level %.2f dB against the lower shape's\n",
                    Channel, 20 * std::log10(Lowest / Lower));
        EXPECT_GT(20 * std::log10(Lowest / Lower), -1.0) << "channel " << Channel;
    }
    PrintStepsAndGaps(Rec, 1001, 50);
    EXPECT_LE(Rec.LongestQuiet(Onset, End), std::size_t(Rec.Frame(0.003)));

    // The tenth, exactly, over the last seconds.
    for (int Channel : {0, 1}) {
        const double Heard = Rec.Frequency(Channel, End - Rec.Frame(2.5), End - Rec.Frame(0.1));
        std::printf("[ measured ] channel %d: %.4f Hz after 1000.5 was typed\n", Channel, Heard);
        EXPECT_NEAR(Heard, 1000.5, 0.01) << "channel " << Channel;
    }
}

// A hand at work for ten seconds while an endless tone plays: 20 steps of the frequency knob,
// 20 changes of waveform and 20 of the level, one every 167 ms. Nothing falls silent, and no
// step of the sound is steeper than twice the steepest of the shapes it went through.
TEST_F(TLoopedToneTest, FrontPanelTakesKnobsWaveformsAndLevelsWithoutAGapOrAClick)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    Click(Form.SpeedButton5);
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);
    TRadioButton* const Shapes[] = {Form.RadioButton3, Form.RadioButton2, Form.RadioButton4, Form.RadioButton1};
    int Highest = 0, Loudest = 0;
    Record(
        "front_panel_hand",
        [&] {
            Click(Form.LbButton1);
            for (int Step = 0; Step < 60; ++Step) {
                QTest::qWait(167);
                switch (Step % 3) {
                case 0: QTest::keyClick(Form.iKnob1, Step % 2 ? Qt::Key_PageDown : Qt::Key_PageUp); break;
                case 1: Click(Shapes[(Step / 3) % 4]); break;
                default: QTest::keyClick(Form.iKnob2, Step % 2 ? Qt::Key_PageDown : Qt::Key_PageUp); break;
                }
                Highest = std::max(Highest, Form.CurrentFrequency());
                Loudest = std::max(Loudest, Form.CurrentLevel());
            }
        },
        [&] { Click(Form.LbButton2); });
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    // The steepest a band-limited shape of the panel's goes at the highest frequency and
    // level: the square's and the sawtooth's edges, as the device's rate allows them.
    double Steepest = 0;
    for (TTGWave Wave : {tgSine, tgSquare, tgSawtooth, tgTriangle}) {
        const auto Partials = TWaveTable::PartialsBelowHalf(Wave, Highest, Rec.Rate());
        Steepest = std::max(Steepest, TWaveTable::Get(Wave, Partials)->Steepest() * Highest / Rec.Rate());
    }
    Steepest *= Loudest / 100.0;
    const float Step = std::max(Rec.LargestStep(0, Onset, Rec.End()), Rec.LargestStep(1, Onset, Rec.End()));
    const std::size_t Gap = Rec.LongestQuiet(Onset, Rec.End());
    std::printf("[ measured ] largest step %.2f x the steepest shape's own, longest gap %.2f ms\n", Step / Steepest,
                1000.0 * Rec.Seconds(Gap));
    EXPECT_LE(Step, 2 * Steepest);
    EXPECT_LE(Gap, std::size_t(Rec.Frame(0.003)));
    EXPECT_GT(Rec.Seconds(Rec.End() - Onset), 10.0);
}

// The endless noise is made while it plays: a second later it is other noise.
TEST_F(TLoopedToneTest, FrontPanelNoiseNeverRepeats)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    Click(Form.SpeedButton5);
    Click(Form.RadioButton5);
    ASSERT_TRUE(Form.RadioButton5->isChecked());
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);

    Record(
        "front_panel_noise", [&] { Click(Form.LbButton1); }, [&] { Click(Form.LbButton2); });
    std::printf("[ measured ] %s synthesis\n", Form.ToneGen1->Precise() ? "precise" : "classic");
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    ASSERT_GT(Rec.End() - Onset, Rec.Frame(2.8));
    for (int Channel : {0, 1}) {
        const double Alike = Rec.Correlation(Channel, Onset + Rec.Frame(0.2), Onset + Rec.Frame(1.7), Rec.Frame(1.0));
        std::printf("[ measured ] channel %d: correlation with itself 1 s later %.4f\n", Channel, Alike);
        EXPECT_LT(std::abs(Alike), 0.05) << "channel " << Channel;
    }
}

// Pink noise picked in the menu and started with the panel's button: at the sink, its octave
// bands lie on a level line, and its level is the noise's −15 dBFS at the panel's level 50.
TEST_F(TLoopedToneTest, FrontPanelPlaysPinkNoise)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    Click(Form.SpeedButton5);
    Click(Form.RadioButton5);
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);
    // Picked as the menu picks it, and white again at the end: the choice is kept for the
    // tests that follow.
    auto Pick = [&Form](const char* Caption) {
        for (QMenu* Menu : Form.findChildren<QMenu*>())
            for (QAction* Action : Menu->actions())
                if (Action->text() == Caption)
                    Action->trigger();
    };
    const std::unique_ptr<void, std::function<void(void*)>> White(&Form, [&Pick](void*) { Pick("Белый"); });
    Pick("Розовый");
    ASSERT_EQ(Form.PanelMenu()->NoiseColour(), TNoiseColour::Pink);

    Record(
        "front_panel_pink", [&] { Click(Form.LbButton1); }, [&] { Click(Form.LbButton2); });
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const std::size_t From = Onset + Rec.Frame(0.1), To = Rec.End() - Rec.Frame(0.1);
    ASSERT_GT(To - From, Rec.Frame(3.0));
    for (int Channel : {0, 1}) {
        std::vector<double> Heard(To - From);
        for (std::size_t I = 0; I < Heard.size(); ++I)
            Heard[I] = Rec.Sample(Channel, From + I);
        const Measure::TBandCheck Bands = Measure::OctaveBands(Heard, Rec.Rate(), 20, 20000, 1, 0);
        const double Level = Measure::RmsDb(Heard);
        std::printf("[ measured ] channel %d: octave-band slope %+.3f dB, largest band off %.2f dB, "
                    "level %.2f dBFS\n",
                    Channel, Bands.Slope, Bands.LargestOff, Level);
        // Three seconds hold fewer cycles of the lowest bands than the engine's twenty.
        EXPECT_NEAR(Bands.Slope, 0, 0.3) << "channel " << Channel;
        EXPECT_LT(Bands.LargestOff, 1.5) << "channel " << Channel;
        EXPECT_NEAR(Level, -15 + 20 * std::log10(0.5), 0.3) << "channel " << Channel;
    }
}

// An exponential sweep from the sweep window: at the sink it follows its law from 100 Hz to
// 10 kHz over three seconds at its level in dBFS, whatever the panel's level knob says.
// Measured as the engine's tests measure an exported sweep, from where it began; without
// the fade in, which would blur where that is.
TEST_F(TLoopedToneTest, FrontPanelPlaysASweep)
{
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    TSoundService::Instance().SetFading(false);
    const std::unique_ptr<void, void (*)(void*)> FadeAgain(&Form,
                                                           [](void*) { TSoundService::Instance().SetFading(true); });
    ASSERT_TRUE(TSoundService::Instance().Open(96000));
    QTest::qWait(300);
    Form.ShowSignalsDialog(TSignalsDialog::TPage::Sweep);
    TSignalsDialog& Dialog = *Form.SignalsDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    for (auto [Edit, Text] : {std::pair{Dialog.FromEdit, "100"},
                              {Dialog.ToEdit, "10000"},
                              {Dialog.SecondsEdit, "3"},
                              {Dialog.LevelEdit, "-10"}})
        Edit->setText(Text);
    Click(Dialog.ExponentialButton);
    Click(Dialog.OnceButton);

    Record(
        "front_panel_sweep", [&] { Click(Dialog.StartButton); }, [] {});
    QTest::qWait(100);
    EXPECT_FALSE(Form.SignalPlays()); // over by itself
    const TRecording& Rec = *FRec;
    const std::size_t Onset = Rec.Onset();
    ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
    const double Heard = Rec.Seconds(Rec.End() - Onset);
    std::printf("[ measured ] the sweep sounded %.3f s\n", Heard);
    EXPECT_NEAR(Heard, 3.0, 0.01);

    // Where it began, between samples: the onset's crossing of the threshold, less the time
    // the sine from phase zero takes to reach it.
    const double Threshold = 0.01, Peak = std::sqrt(2.0) * std::pow(10.0, -10.0 / 20);
    const double Before = Rec.Sample(0, Onset - 1), At = Rec.Sample(0, Onset);
    const double Crossing = double(Onset) - 1 + (Threshold - Before) / (At - Before);
    const double Start = Crossing - std::asin(Threshold / Peak) / (2 * std::numbers::pi * 100) * Rec.Rate();
    const TSweepStream Law(100, 10000, TSweepLaw::Exponential, static_cast<std::int64_t>(Rec.Frame(3.0)), Rec.Rate(),
                           false);
    const auto First = std::size_t(std::ceil(Start));
    std::vector<double> Sweep(Rec.Frame(3.0) - 1);
    for (std::size_t I = 0; I < Sweep.size(); ++I)
        Sweep[I] = Rec.Sample(0, First + I);
    const double Offset = (double(First) - Start) / Rec.Rate();
    const Measure::TSweepCheck Check =
        Measure::CheckSweep(Sweep, Rec.Rate(), [&](double Seconds) { return Law.Cycles(Seconds + Offset); });
    const double Level = Measure::RmsDb(Sweep, Sweep.size() / 20, Sweep.size() - Sweep.size() / 20);
    std::printf("[ measured ] frequency off the law at most %.1e %%, level spread %.1e dB, level %.3f dBFS\n",
                100 * Check.FrequencyError, Check.LevelSpreadDb, Level);
    EXPECT_LT(Check.FrequencyError, 0.0005);
    EXPECT_LT(Check.LevelSpreadDb, 0.1);
    EXPECT_NEAR(Level, -10, 0.05);
    // Both channels of the mono sweep alike.
    EXPECT_NEAR(Rec.Rms(1, Onset, Rec.End()) / Rec.Rms(0, Onset, Rec.End()), 1.0, 0.005);
}

TEST_F(TLoopedToneTest, FrontPanelShowsWhenTheToneIsNotHeard)
{
    TPulseServer::TRestartAtEnd RestartAtEnd;
    TForm1 Form;
    ShowAtHalfLevel1000Hz(Form);
    const QColor Heard = Form.iLedBar3->BackgroundColor();
    auto NotHeard = [&] {
        Form.iLedBar3MouseMove();
        return Form.iLedBar3->BackgroundColor() != Heard &&
               Form.iLedBar3->Hint().startsWith("Сигнал не звучит: нет звукового вывода");
    };

    // The server goes away while the tone plays: the run strip says so within a few ticks.
    Click(Form.LbButton1);
    ASSERT_FALSE(NotHeard());
    TPulseServer::Stop();
    EXPECT_TRUE(QTest::qWaitFor(NotHeard, 5000));
    Click(Form.LbButton2);

    // A start without a server: the panel starts as for an audible tone, but the strip stands
    // still and says on itself that nothing is heard, and a tip beside the start button says
    // why, with no box to close.
    Click(Form.LbButton1);
    const auto Failed = std::chrono::steady_clock::now();
    EXPECT_EQ(Form.height(), 699);
    EXPECT_TRUE(NotHeard());
    EXPECT_TRUE(Form.NoSoundNote()->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(Form.iLedBar3->Position(), 0.0);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Form.iLedBar3->Hint());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Click(Form.LbButton2);

    // The server is back: the next start after the pause is heard, in the strip's colour.
    TPulseServer::Start();
    std::this_thread::sleep_until(Failed + TSoundService::RetryInterval);
    Record(
        "front_panel_back", [&] { Click(Form.LbButton1); },
        [&] {
            EXPECT_FALSE(NotHeard());
            Click(Form.LbButton2);
        });
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
