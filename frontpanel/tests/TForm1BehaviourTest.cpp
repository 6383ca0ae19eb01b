// The front panel driven as a person would: mouse clicks, keys and the wheel on the real
// controls, then a look at the controls, ToneGen1 and the sound output.

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <random>

#include "Conversions.h"
#include "TBevel.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm1Layout.h"
#include "TImage.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TPanel.h"
#include "TPanelFixture.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSoundService.h"
#include "TSpeedButton.h"
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

class TForm1BehaviourTest : public QObject, TPanelFixture {
    Q_OBJECT

    TSoundService& Sound() { return TSoundService::Instance(); }
    void Key(QWidget* W, Qt::Key K, int Times = 1)
    {
        for (int I = 0; I < Times; ++I)
            QTest::keyClick(W, K);
    }
    // Triggers an item of the panel's menu or of one of its submenus, without opening it.
    void Trigger(const QString& Caption)
    {
        for (QMenu* Menu : FForm->findChildren<QMenu*>())
            for (QAction* Action : Menu->actions())
                if (Action->text() == Caption)
                    Action->trigger();
    }
    // Types into an entry box and leaves it by clicking Target, as a person would.
    void Type(TEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Backspace);
        QTest::keyClicks(Edit, Text);
    }

private slots:
    void init() { QVERIFY(OpenForm()); }

    void cleanup()
    {
        CloseForm();
        QVERIFY(!Sound().IsPlaying()); // destroying the window stops the sound
    }

    // Sets the level knob a tenth below a half and steps up to it: 0.5 must give 0 and 2.5 must
    // give 2, where rounding half up would give 1 and 3. The last case, 41.7, is no tie and rounds
    // to 42 as usual.
    void KnobsRoundTiesToEven()
    {
        struct TCase {
            double From;
            std::int32_t Level;
        };
        for (const TCase C : {TCase{0.4, 0}, TCase{1.4, 2}, TCase{2.4, 2}, TCase{3.4, 4}, TCase{41.6, 42}}) {
            FForm->iKnob2->SetPosition(C.From);
            Key(FForm->iKnob2, Qt::Key_Right); // + 0.1
            QCOMPARE(FForm->CurrentLevel(), C.Level);
            // The knob passes its level to the generator although nothing has been started, unlike
            // a level typed and applied in DirectEntryChecksWhatIsTyped.
            QCOMPARE(FForm->ToneGen1->LeftVolume(), C.Level);
            QCOMPARE(FForm->ToneGen1->RightVolume(), C.Level);
            QCOMPARE(FForm->iSevenSegmentAnalog2->Value(), double(C.Level));
            QCOMPARE(FForm->Edit2->text(), QString::number(C.Level));
        }
    }

    // At 7 the readouts show 7, while the bar and the generator stop at lower limits of their own;
    // the hint must tell the chosen 7 and not the bar's 10 or the generator's 20.
    void FrequencyKnobShowsItsValueEverywhere()
    {
        Key(FForm->iKnob1, Qt::Key_PageUp, 7);
        QCOMPARE(FForm->CurrentFrequency(), 7);
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), 7.0);
        QCOMPARE(FForm->Edit1->text(), QString("7"));
        QCOMPARE(FForm->iLedBar1->Position(), 10.0); // the bar shows at least 10
        QCOMPARE(FForm->ToneGen1->Frequency(), 20);  // and the generator plays 20 Hz
        QTest::mouseMove(FForm->iLedBar1, QPoint(5, 50));
        QCOMPARE(FForm->iLedBar1->toolTip(), QString("Частота сигнала 7 Гц."));
        Key(FForm->iKnob1, Qt::Key_End);
        QCOMPARE(FForm->CurrentFrequency(), 20000);
        QCOMPARE(FForm->ToneGen1->Frequency(), 20000);
    }

    // The level knob has to be turned first: once the frequency knob has copied the choices, the
    // generator holds the square wave and the check for tgSine would fail.
    void KnobsCopyExtrasOnlyFromTheFrequencyKnob()
    {
        Click(FForm->SpeedButton5);
        Click(FForm->RadioButton3); // square
        Click(FForm->RadioButton6); // 8 bit
        Click(FForm->RadioButton9); // stereo
        Key(FForm->iKnob2, Qt::Key_PageUp);
        QCOMPARE(FForm->ToneGen1->Waveform(), tgSine);
        Key(FForm->iKnob1, Qt::Key_PageUp);
        QCOMPARE(FForm->ToneGen1->Waveform(), tgSquare);
        QCOMPARE(FForm->ToneGen1->Resolution(), tg8Bit);
        QVERIFY(FForm->ToneGen1->Stereo());
    }

    // Whether a knob stops the sound or plays it anew follows the endless check box and
    // the start button.
    void KnobStopsOrRestarts_data()
    {
        QTest::addColumn<bool>("Endless");
        QTest::addColumn<bool>("Started");
        QTest::addColumn<bool>("UncheckAfterStart");
        QTest::addColumn<bool>("PlaysAfterKnob");
        QTest::newRow("endless, idle") << true << false << false << false;
        QTest::newRow("endless, on") << true << true << false << true;
        // Without the endless box a step plays a timed tone even though start was never clicked.
        QTest::newRow("timed, idle") << false << false << false << true;
        // The tone began as endless and start is still disabled, but the box is now unchecked, so
        // the step stops the sound.
        QTest::newRow("endless on, box unchecked") << true << true << true << false;
    }

    void KnobStopsOrRestarts()
    {
        QFETCH(bool, Endless);
        QFETCH(bool, Started);
        QFETCH(bool, UncheckAfterStart);
        QFETCH(bool, PlaysAfterKnob);
        Click(FForm->SpeedButton5);
        // The box is checked when the window opens, so a click is needed just for the timed rows.
        if (!Endless)
            Click(FForm->CheckBox1);
        if (Started)
            Click(FForm->LbButton1);
        if (UncheckAfterStart)
            Click(FForm->CheckBox1);
        const bool StartEnabled = FForm->LbButton1->isEnabled();
        const int Height = FForm->height();
        // Low positions would not do: the generator raises anything under 20 Hz to 20, so a step
        // from 5 to 6 gives the same tone and is left alone.
        FForm->iKnob1->SetPosition(1000); // a step from here changes the tone
        Key(FForm->iKnob1, Qt::Key_PageUp);
        QCOMPARE(Sound().IsPlaying(), PlaysAfterKnob);
        QCOMPARE(FForm->LbButton1->isEnabled(), StartEnabled); // buttons and window keep their state
        QCOMPARE(FForm->height(), Height);
        // An endless precise tone is made while it plays; any other sound is the image.
        const bool Streamed = FForm->ToneGen1->Precise() && FForm->ToneGen1->Loop();
        // CurrentImage is compared by address: the sound output must be playing the generator's
        // own buffer, or hold no image for a streamed tone. The silent rows skip this.
        if (PlaysAfterKnob)
            QCOMPARE(Sound().CurrentImage(), Streamed ? nullptr : FForm->ToneGen1->GetDataBuffer());
    }

    // In the precise synthesis the generator plays the knob where it stands, tenths and
    // all; the panel shows whole hertz either way, and the entry box gives whole ones.
    void KnobPlaysItsExactPosition_data()
    {
        QTest::addColumn<bool>("Precise");
        QTest::newRow("precise") << true;
        QTest::newRow("classic") << false;
    }

    // The knob goes from 1000 to 1000.3, which rounds to 1000 Hz, and then to 1000.6, which rounds
    // to 1001. Precise synthesis plays the tenths, classic plays the rounded number.
    void KnobPlaysItsExactPosition()
    {
        QFETCH(bool, Precise);
        FForm->ToneGen1->SetPrecise(Precise);
        FForm->iKnob1->SetPosition(999);
        Key(FForm->iKnob1, Qt::Key_PageUp);
        Key(FForm->iKnob1, Qt::Key_Right, 3);
        QCOMPARE(FForm->CurrentFrequency(), 1000);
        QCOMPARE(FForm->ToneGen1->Frequency(), 1000);
        // QCOMPARE allows doubles a tiny relative difference, so tenths added up step by step
        // still match 1000.3.
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), Precise ? 1000.3 : 1000.0);
        Key(FForm->iKnob1, Qt::Key_Right, 3);
        QCOMPARE(FForm->CurrentFrequency(), 1001);
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), 1001.0);
        QCOMPARE(FForm->Edit1->text(), QString("1001"));
        FForm->iLedBar1MouseMove(); // as the mouse passing over the bar would
        QCOMPARE(FForm->iLedBar1->toolTip(), QString("Частота сигнала 1001 Гц."));
        // Checked after the hover as well as the steps, so a hint handler that wrote the rounded
        // 1001 back to the generator would show up here in the precise row.
        QCOMPARE(FForm->ToneGen1->Frequency(), 1001);
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), Precise ? 1000.6 : 1001.0);

        // The start button gives the generator the same, whatever it held before.
        FForm->ToneGen1->SetFrequency(440);
        Click(FForm->LbButton1);
        QCOMPARE(FForm->ToneGen1->Frequency(), 1001);
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), Precise ? 1000.6 : 1001.0);

        // A typed frequency is a whole one, and the knob's tenths are gone with it.
        Click(FForm->SpeedButton6);
        Type(FForm->Edit1, "2000");
        Click(FForm->BitBtn2);
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), 2000.0);
        // Stopping and starting again must not bring the old 0.6 Hz back from the knob.
        Click(FForm->LbButton2);
        Click(FForm->LbButton1);
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), 2000.0);
    }

    // A step that makes the same sound as the one playing leaves it alone: no new image
    // while the endless tone plays, and no stop once its box is unchecked. Each row turns
    // a knob one step up from From with the tone on, then back down with the box unchecked.
    void UnchangedSoundIsLeftAlone_data()
    {
        QTest::addColumn<bool>("Precise");
        QTest::addColumn<bool>("Level");
        QTest::addColumn<double>("From");
        QTest::addColumn<Qt::Key>("Step");
        QTest::addColumn<bool>("Changes");
        // 1000.1 still rounds to 1000, so the classic generator has nothing new to play.
        QTest::newRow("classic, a tenth within the hertz") << false << false << 1000.0 << Qt::Key_Right << false;
        // 1000.5 is a tie and rounds to the even 1000; 1000.6 rounds to 1001, so this tenth
        // changes the tone.
        QTest::newRow("classic, a tenth across the hertz") << false << false << 1000.5 << Qt::Key_Right << true;
        QTest::newRow("classic, a hertz") << false << false << 1000.0 << Qt::Key_PageUp << true;
        QTest::newRow("precise, a tenth") << true << false << 1000.0 << Qt::Key_Right << true;
        // 5 and 6 Hz are both raised to the generator's lowest tone of 20 Hz.
        QTest::newRow("precise, below the lowest tone") << true << false << 5.0 << Qt::Key_PageUp << false;
        QTest::newRow("level, a tenth within the step") << true << true << 40.0 << Qt::Key_Right << false;
        QTest::newRow("level, a tenth across the step") << true << true << 40.5 << Qt::Key_Right << true;
    }

    void UnchangedSoundIsLeftAlone()
    {
        QFETCH(bool, Precise);
        QFETCH(bool, Level);
        QFETCH(double, From);
        QFETCH(Qt::Key, Step);
        QFETCH(bool, Changes);
        const Qt::Key Back = Step == Qt::Key_Right ? Qt::Key_Left : Qt::Key_PageDown;
        TiKnob* Knob = Level ? FForm->iKnob2 : FForm->iKnob1;
        FForm->ToneGen1->SetPrecise(Precise);
        FForm->iKnob1->SetPosition(1000);
        Key(FForm->iKnob1, Qt::Key_PageUp); // a tone above the generator's lowest
        Knob->SetPosition(From - 1);
        Key(Knob, Qt::Key_PageUp);
        Click(FForm->SpeedButton5);
        Click(FForm->LbButton1);
        QVERIFY(Sound().IsPlaying());

        // The classic synthesis makes the image anew for a new tone; the precise one hands
        // the running sound the new frequency, and makes no image at all.
        const auto Generations = FForm->ToneGen1->GenerationCount();
        const std::uint32_t Volume = Sound().Volume();
        Key(Knob, Step);
        const auto Made = Generations + (Changes && !Level && !Precise ? 1 : 0);
        QCOMPARE(FForm->ToneGen1->GenerationCount(), Made);
        QCOMPARE(Sound().Volume() != Volume, Changes && Level);
        QVERIFY(Sound().IsPlaying());

        Click(FForm->CheckBox1);
        Key(Knob, Back);
        QCOMPARE(Sound().IsPlaying(), !Changes);
        QCOMPARE(FForm->ToneGen1->GenerationCount(), Made);
    }

    // Level 50 of 100 is half of 65535, cut to 32767 or 0x7FFF, and the volume word holds that
    // number in both its 16-bit halves.
    void LevelKnobWhilePlayingReplaysWithTheNewVolume()
    {
        Click(FForm->LbButton1);
        QCOMPARE(Sound().Volume(), 0u);
        const auto Generations = FForm->ToneGen1->GenerationCount();
        Key(FForm->iKnob2, Qt::Key_PageUp, 50);
        QVERIFY(Sound().IsPlaying());
        QCOMPARE(Sound().Volume(), 0x7FFF7FFFu);
        QCOMPARE(FForm->ToneGen1->GenerationCount(), Generations); // the level needs no new image
    }

    // Picking a band moves the knob to the band's low end, and CurrentFrequency with it. Setting
    // the knob to 20000 first gives the readout and the generator a value that shows whether they
    // were touched.
    void BandsNarrowTheFrequencyKnob()
    {
        Key(FForm->iKnob1, Qt::Key_End);
        Click(FForm->SpeedButton3);
        QVERIFY(FForm->ComboBox1->isVisible());
        QCOMPARE(FForm->SpeedButton3->toolTip(), QString("Скрыть"));
        struct TCase {
            int Index;
            double Lo, Hi;
            QString Readout;
        };
        // Down from no selection: item 1 "весь диапазон", item 2 "0 - 10 гц", item 3 "10 - 100 гц"...
        const TCase Cases[] = {{0, 0, 20000, "20000"}, {1, 0, 10, "20000"}, {2, 10, 100, "10"}, {3, 100, 1000, "100"}};
        FForm->ComboBox1->setFocus();
        for (const TCase& C : Cases) {
            Key(FForm->ComboBox1, Qt::Key_Down);
            QCOMPARE(FForm->ComboBox1->currentIndex(), C.Index);
            QCOMPARE(FForm->iKnob1->PositionMin(), C.Lo);
            QCOMPARE(FForm->iKnob1->PositionMax(), C.Hi);
            QCOMPARE(FForm->iKnob1->Position(), C.Lo);
            QCOMPARE(FForm->CurrentFrequency(), std::int32_t(C.Lo));
            QCOMPARE(FForm->Edit1->text(), C.Readout); // the first two bands leave the readouts alone
        }
        QCOMPARE(FForm->ToneGen1->Frequency(), 20000); // a band changes nothing that plays
        Click(FForm->SpeedButton3);
        QVERIFY(FForm->ComboBox1->isHidden());
        QVERIFY(FForm->Panel5->isHidden());
        Key(FForm->iKnob1, Qt::Key_End); // the band stays in force
        // The top of the band picked last, 100 to 1000, although its list is hidden.
        QCOMPARE(FForm->CurrentFrequency(), 1000);
    }

    void DirectEntryChecksWhatIsTyped()
    {
        Click(FForm->SpeedButton6);
        QVERIFY(FForm->Edit1->isVisible());
        QCOMPARE(FForm->SpeedButton6->toolTip(), QString("Скрыть"));
        Type(FForm->Edit1, "2a5 -000");
        QCOMPARE(FForm->Edit1->text(), QString("25000"));
        Click(FForm->BitBtn2); // leaving the box cuts the number to the maximum
        QCOMPARE(FForm->Edit1->text(), QString("20000"));
        QCOMPARE(FForm->CurrentFrequency(), 20000);
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), 20000.0);

        Type(FForm->Edit1, "");
        Click(FForm->BitBtn2);
        QCOMPARE(Warnings, QStringList{"Введите значение частоты сигнала."});
        QCOMPARE(FForm->Edit1->text(), QString("0"));

        FForm->Edit1->setFocus();
        FForm->Edit1->setText("99999999999"); // pasted: not filtered, caught on leaving
        Click(FForm->BitBtn2);
        QCOMPARE(Warnings.size(), 2);
        QCOMPARE(FForm->Edit1->text(), QString("0"));

        Click(FForm->SpeedButton7);
        Type(FForm->Edit2, "");
        Click(FForm->BitBtn3);
        QCOMPARE(Warnings.last(), QString("Введите значение уровня громкости."));
        Type(FForm->Edit2, "150");
        Click(FForm->BitBtn3);
        QCOMPARE(FForm->CurrentLevel(), 100);
        QCOMPARE(FForm->ToneGen1->LeftVolume(), 0); // no endless tone: the generator is left alone
        Click(FForm->SpeedButton7);
        QCOMPARE(FForm->SpeedButton7->toolTip(), QString("Задать дискретно"));
    }

    // The frequency box takes what a person types for a fraction in the precise synthesis,
    // which plays it exactly; the classic one keeps to whole hertz. Whatever the box cannot
    // use is refused where it shows: the box flashes, and no character vanishes silently.
    void DirectEntryTakesWhatThePanelPlays_data()
    {
        QTest::addColumn<bool>("Precise");
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<QString>("Kept");
        QTest::addColumn<int>("Refused");
        QTest::addColumn<double>("Plays");
        QTest::newRow("precise, a point") << true << "1000.5"
                                          << "1000.5" << 0 << 1000.5;
        QTest::newRow("precise, a comma") << true << "1000,5"
                                          << "1000,5" << 0 << 1000.5;
        QTest::newRow("precise, hundredths") << true << "440,25"
                                             << "440,25" << 0 << 440.25;
        QTest::newRow("precise, a second separator") << true << "100.0.5"
                                                     << "100.05" << 1 << 100.05;
        QTest::newRow("precise, an exponent") << true << "5e3"
                                              << "53" << 1 << 53.0;
        QTest::newRow("precise, a sign") << true << "-50"
                                         << "50" << 1 << 50.0;
        QTest::newRow("classic, whole hertz") << false << "1000.5"
                                              << "10005" << 1 << 10005.0;
    }

    void DirectEntryTakesWhatThePanelPlays()
    {
        QFETCH(bool, Precise);
        QFETCH(QString, Typed);
        QFETCH(QString, Kept);
        QFETCH(int, Refused);
        QFETCH(double, Plays);
        FForm->ToneGen1->SetPrecise(Precise);
        Click(FForm->LbButton1);
        Click(FForm->SpeedButton6);
        QCOMPARE(FForm->Edit1->toolTip().contains("1000,5"), Precise);
        QSignalSpy Refusals(FForm->Edit1, &TEdit::Refused);
        Type(FForm->Edit1, Typed);
        QCOMPARE(FForm->Edit1->text(), Kept);
        QCOMPARE(Refusals.size(), Refused);
        QCOMPARE(FForm->Edit1->Flashing(), Refused > 0);
        Click(FForm->BitBtn2);
        QVERIFY(Warnings.isEmpty());
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), Plays);
        QCOMPARE(FForm->CurrentFrequency(), std::int32_t(Rtl::Round(Plays)));
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), double(Rtl::Round(Plays)));
        QTRY_VERIFY(!FForm->Edit1->Flashing());
    }

    // The typed 5 lies outside the band of 10 to 100, so the full range has to be back before it
    // is applied; it already is once the entry box is open and nothing has been typed yet.
    void ApplyingAFrequencyRestoresTheFullRangeAndRestartsTheTone()
    {
        Click(FForm->SpeedButton3);
        FForm->ComboBox1->setFocus();
        Key(FForm->ComboBox1, Qt::Key_Down, 3); // 10 - 100
        Click(FForm->LbButton1);
        Click(FForm->SpeedButton6);
        QCOMPARE(FForm->iKnob1->PositionMax(), 20000.0);
        Type(FForm->Edit1, "5");
        Click(FForm->BitBtn2);
        QCOMPARE(FForm->CurrentFrequency(), 5);
        QCOMPARE(FForm->iLedBar1->Position(), 10.0);
        QCOMPARE(FForm->ToneGen1->Frequency(), 20);
        QVERIFY(Sound().IsPlaying());
    }

    // The panel reaches exactly as far as the tone generator goes: a knob, its LED bar and
    // its entry box end at the setting's maximum, which the frequency box's hint names, and
    // a number typed beyond it plays as that maximum.
    void LimitsAreTheToneGeneratorsOwn_data()
    {
        QTest::addColumn<bool>("Frequency");
        QTest::newRow("frequency") << true;
        QTest::newRow("level") << false;
    }

    void LimitsAreTheToneGeneratorsOwn()
    {
        QFETCH(bool, Frequency);
        const TToneSetting& Setting = Frequency ? ToneSettings::Frequency : ToneSettings::LeftVolume;
        const QString Max = QString::number(Setting.Max);
        QCOMPARE((Frequency ? FForm->iKnob1 : FForm->iKnob2)->PositionMax(), double(Setting.Max));
        QCOMPARE((Frequency ? FForm->iLedBar1 : FForm->iLedBar2)->PositionMax(), double(Setting.Max));
        if (Frequency)
            QVERIFY(FForm->Edit1->toolTip().contains(" " + Max + " "));
        Click(FForm->LbButton1); // an endless tone, which an entry reaches at once
        Click(Frequency ? FForm->SpeedButton6 : FForm->SpeedButton7);
        TEdit* Edit = Frequency ? FForm->Edit1 : FForm->Edit2;
        Type(Edit, QString::number(Setting.Max + 1));
        Click(Frequency ? FForm->BitBtn2 : FForm->BitBtn3);
        QCOMPARE(Edit->text(), Max);
        if (Frequency) {
            QCOMPARE(FForm->ToneGen1->Frequency(), Setting.Max);
        } else {
            QCOMPARE(FForm->ToneGen1->LeftVolume(), Setting.Max);
            QCOMPARE(FForm->ToneGen1->RightVolume(), ToneSettings::RightVolume.Max);
        }
    }

    // The duration box's limit is the panel's own, one image of the generator long at most:
    // its hint names it, and a longer time typed plays as it.
    void TimedToneLimitIsOneNumber()
    {
        const QString Longest = QString::number(TForm1Layout::LongestTimedTone);
        QVERIFY(FForm->Edit3->toolTip().contains(" " + Longest + " "));
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        Type(FForm->Edit3, QString::number(TForm1Layout::LongestTimedTone + 1));
        Click(FForm->LbButton1);
        QCOMPARE(FForm->Edit3->text(), Longest);
        QCOMPARE(FForm->ToneGen1->Duration(), TForm1Layout::LongestTimedTone);
    }

    // Start changes the sound, both buttons, the window height and the timer together, and stop
    // has to undo them. The window grows by 52, from 647 to 699, for the run strip.
    void StartAndStop()
    {
        Click(FForm->LbButton1); // before anything was chosen: 20 Hz, silent
        QCOMPARE(FForm->ToneGen1->Frequency(), 20);
        QCOMPARE(FForm->ToneGen1->Duration(), 1000);
        QVERIFY(FForm->ToneGen1->Loop());
        QVERIFY(Sound().IsLooping());
        QCOMPARE(Sound().Volume(), 0u);
        QVERIFY(!FForm->LbButton1->isEnabled());
        QVERIFY(FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->LbButton1->Color(), QColor(0x80, 0x80, 0x80));
        QCOMPARE(FForm->LbButton2->Color(), QColor(0x80, 0x00, 0x00));
        QCOMPARE(FForm->height(), 699);
        QVERIFY(FForm->Timer1->isActive());
        QCOMPARE(FForm->iLedBar3->width(), 177);
        QCOMPARE(FForm->Bevel3->width(), 183);

        Click(FForm->LbButton2);
        QVERIFY(!Sound().IsPlaying());
        QCOMPARE(FForm->height(), 647);
        QVERIFY(!FForm->Timer1->isActive());
        QCOMPARE(FForm->iLedBar3->Position(), 0.0);
        QCOMPARE(FForm->LbButton1->Color(), QColor(0xDD, 0xFF, 0xDF));
        QCOMPARE(FForm->LbButton2->Color(), QColor(Qt::white));
        QVERIFY(!FForm->LbButton2->isEnabled());
    }

    void TimedStart()
    {
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        QVERIFY(FForm->Edit3->isEnabled());
        Click(FForm->LbButton1); // "0" ms: the generator's minimum of 10
        QCOMPARE(FForm->ToneGen1->Duration(), 10);
        QVERIFY(!FForm->ToneGen1->Loop());
        // Unlike an endless tone, a timed one leaves start enabled, so it can be played again
        // before it ends.
        QVERIFY(FForm->LbButton1->isEnabled());
        QVERIFY(FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->height(), 699); // the run strip shows the timed tone too

        Type(FForm->Edit3, "30001");
        Click(FForm->LbButton1); // leaving the box first cuts the number
        QCOMPARE(FForm->Edit3->text(), QString("30000"));
        QCOMPARE(FForm->ToneGen1->Duration(), 30000);
        Type(FForm->Edit3, "");
        Click(FForm->LbButton1);
        QCOMPARE(Warnings, QStringList{"Введите время звучания сигнала в миллисекундах."});

        Click(FForm->LbButton2);
        QVERIFY(!FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->height(), 647);
    }

    // A timed tone fills the run strip as it plays; at its end the panel looks as after the
    // stop button.
    void TimedToneShowsItsProgressAndEnds()
    {
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        Type(FForm->Edit3, "400");
        Click(FForm->LbButton1);
        QCOMPARE(FForm->height(), 699);
        QVERIFY(FForm->Timer1->isActive());
        QVERIFY(FForm->LbButton2->isEnabled());
        QList<double> Seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!FForm->LbButton2->isEnabled())
                    return true;
                if (Seen.isEmpty() || Seen.last() != FForm->iLedBar3->Position())
                    Seen << FForm->iLedBar3->Position();
                return false;
            },
            5000));
        QVERIFY2(Seen.size() >= 3, qPrintable(QString::number(Seen.size())));
        QVERIFY(std::is_sorted(Seen.begin(), Seen.end()));
        QVERIFY(Seen.last() > 50);
        QVERIFY(Seen.last() <= 100);
        QCOMPARE(FForm->height(), 647);
        QVERIFY(!FForm->Timer1->isActive());
        QCOMPARE(FForm->iLedBar3->Position(), 0.0);
        QVERIFY(FForm->LbButton1->isEnabled());
        QCOMPARE(FForm->LbButton1->Color(), QColor(0xDD, 0xFF, 0xDF));
        QCOMPARE(FForm->LbButton2->Color(), QColor(Qt::white));
    }

    // Whatever a person does, in any order, what the panel shows and what plays agree: the
    // buttons and the menu's checks are the player's choices, the readouts its values, and a
    // sound that plays is made of them, at the level the level knob says.
    void WhatPlaysAgreesWithWhatThePanelShows()
    {
        Click(FForm->SpeedButton5);
        std::mt19937 Random(20270104);
        const std::pair<TRadioButton*, TTGWave> Waves[] = {{FForm->RadioButton1, tgSine},
                                                           {FForm->RadioButton2, tgSawtooth},
                                                           {FForm->RadioButton3, tgSquare},
                                                           {FForm->RadioButton4, tgTriangle},
                                                           {FForm->RadioButton5, tgNoise}};
        const char* const Colours[] = {"Белый", "Розовый", "Коричневый"};
        const char* const Routes[] = {"Оба", "Только левый", "Только правый", "Правый в противофазе"};
        const Qt::Key Keys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Left};
        for (int Step = 0; Step < 300; ++Step) {
            switch (Random() % 11) {
            case 0:
            case 1: Key(FForm->iKnob1, Keys[Random() % 4]); break;
            case 2: Key(FForm->iKnob2, Keys[Random() % 4]); break;
            case 3: Click(Waves[Random() % 5].first); break;
            case 4: Click(Random() % 2 ? FForm->RadioButton6 : FForm->RadioButton7); break;
            case 5: Click(Random() % 2 ? FForm->RadioButton8 : FForm->RadioButton9); break;
            case 6: Trigger(Colours[Random() % 3]); break;
            case 7: Trigger(Routes[Random() % 4]); break;
            case 8:
                if (FForm->LbButton1->isEnabled())
                    Click(FForm->LbButton1);
                break;
            case 9:
                if (FForm->LbButton2->isEnabled())
                    Click(FForm->LbButton2);
                break;
            default: Click(FForm->CheckBox1); break;
            }
            const TPanelPlayer& Player = FForm->Player();
            const TPanelPlayer::TChoices& Choices = Player.Choices();
            for (const auto& [Button, Wave] : Waves)
                QCOMPARE(Button->isChecked(), Choices.Waveform == Wave);
            QCOMPARE(FForm->RadioButton6->isChecked(), Choices.Resolution == tg8Bit);
            QCOMPARE(FForm->RadioButton9->isChecked(), Choices.Stereo);
            QCOMPARE(Choices.Colour, FForm->PanelMenu()->NoiseColour());
            QCOMPARE(Choices.Route, FForm->PanelMenu()->Route());
            QCOMPARE(Player.Endless(), FForm->CheckBox1->isChecked());
            QCOMPARE(FForm->LbButton1->isEnabled(), FForm->Run() != TForm1::TRun::Endless);
            QCOMPARE(FForm->LbButton2->isEnabled(), FForm->Run() != TForm1::TRun::Stopped);
            QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), double(FForm->CurrentFrequency()));
            QCOMPARE(FForm->iSevenSegmentAnalog2->Value(), double(FForm->CurrentLevel()));
            QCOMPARE(FForm->iLedBar2->Position(), double(FForm->CurrentLevel()));
            if (!Player.Live() || FForm->Run() != TForm1::TRun::Endless || !FForm->CheckBox1->isChecked())
                continue;
            // An endless tone plays what the panel shows.
            const TToneGen& Gen = *FForm->ToneGen1;
            QCOMPARE(Gen.Waveform(), Choices.Waveform);
            QCOMPARE(Gen.Resolution(), Choices.Resolution);
            QCOMPARE(Gen.Stereo(), Choices.Stereo);
            QCOMPARE(Gen.Frequency(), std::int16_t(std::clamp(FForm->CurrentFrequency(), 20, 20000)));
            const std::uint32_t Half = std::uint32_t(Gen.LeftVolume() * 65535 / 100);
            QCOMPARE(Gen.LeftVolume(), std::int16_t(FForm->CurrentLevel()));
            QCOMPARE(Sound().Volume(), Half + (Half << 16));
            const bool Coloured = Choices.Waveform == tgNoise && Choices.Colour != TNoiseColour::White;
            QCOMPARE(FForm->PlayingSignal().has_value(), Coloured);
            if (Coloured)
                QCOMPARE(FForm->PlayingSignal()->Colour, Choices.Colour);
        }
        Trigger("Белый");
        Trigger("Оба");
    }

    // What plays where it is not the plain tone is said on the run strip and to assistive
    // technology, without opening a menu; the plain tone's strip is as it always was.
    void RunStripSaysWhatPlays_data()
    {
        QTest::addColumn<bool>("Precise");
        QTest::addColumn<bool>("Noise");
        QTest::addColumn<QString>("Colour");
        QTest::addColumn<QString>("Route");
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<QString>("Says");
        QTest::newRow("the plain tone") << true << false << "Белый"
                                        << "Оба"
                                        << "1000"
                                        << "";
        QTest::newRow("pink noise") << true << true << "Розовый"
                                    << "Оба"
                                    << "1000"
                                    << "Розовый шум";
        QTest::newRow("white noise, left") << true << true << "Белый"
                                           << "Только левый"
                                           << "1000"
                                           << "только левый";
        QTest::newRow("a tenth") << true << false << "Розовый"
                                 << "Оба"
                                 << "1000,5"
                                 << "1000,5 Гц";
        QTest::newRow("brown, inverted") << true << true << "Коричневый"
                                         << "Правый в противофазе"
                                         << "1000,5"
                                         << "Коричневый шум · правый в противофазе";
        QTest::newRow("classic") << false << false << "Белый"
                                 << "Оба"
                                 << "1000"
                                 << "классический синтез";
    }

    void RunStripSaysWhatPlays()
    {
        QFETCH(bool, Precise);
        QFETCH(bool, Noise);
        QFETCH(QString, Colour);
        QFETCH(QString, Route);
        QFETCH(QString, Typed);
        QFETCH(QString, Says);
        FForm->ToneGen1->SetPrecise(Precise);
        Click(FForm->SpeedButton5);
        Click(Noise ? FForm->RadioButton5 : FForm->RadioButton1);
        Click(FForm->RadioButton9);
        Trigger(Colour);
        Trigger(Route);
        QVERIFY(!FForm->PlayingNote()->isVisible()); // nothing plays yet
        Click(FForm->LbButton1);
        Click(FForm->SpeedButton6);
        Type(FForm->Edit1, Typed);
        Click(FForm->BitBtn2);
        QCOMPARE(FForm->PlayingNote()->isVisible(), !Says.isEmpty());
        QCOMPARE(FForm->PlayingNote()->text(), Says);
        QCOMPARE(FForm->iLedBar3->accessibleDescription(), Says);
        Click(FForm->LbButton2);
        QVERIFY(!FForm->PlayingNote()->isVisible());
        Trigger("Белый");
        Trigger("Оба");
    }

    void StartWithANonNumberGoesToTheErrorReport()
    {
        QStringList Reports;
        TMessageDialog::SetHook([&](const QString&, const QString& Text) { Reports << Text; });
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        // Neither the key filter nor the check on leaving sees this text, so start's own
        // conversion has to turn it down.
        FForm->Edit3->setText("12x"); // pasted, and the box never had the focus
        Click(FForm->LbButton1);
        QCOMPARE(Reports, QStringList{"'12x' is not a valid integer value"});
        QVERIFY(!Sound().IsPlaying()); // nothing plays, nothing changed beyond the choices
        QVERIFY(FForm->LbButton1->isEnabled());
        QVERIFY(!FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->height(), 647);
    }

    // The window is 580 wide with the extras panel open and 275 with it closed, 305 less. The
    // strip of a running tone has to shrink with the window.
    void ExtrasPanelWidensTheWindowAndTheRunIndicator()
    {
        Click(FForm->SpeedButton5);
        QCOMPARE(FForm->width(), 580);
        QCOMPARE(FForm->SpeedButton5->toolTip(), QString("Скрыть"));
        Click(FForm->LbButton1);
        QCOMPARE(FForm->iLedBar3->width(), 500);
        QCOMPARE(FForm->Bevel3->width(), 505);
        Click(FForm->SpeedButton5);
        QCOMPARE(FForm->width(), 275);
        QCOMPARE(FForm->iLedBar3->width(), 177);
        QCOMPARE(FForm->SpeedButton5->toolTip(), QString("Дополнительно"));
        FForm->resize(400, FForm->height()); // exactly 400 counts as open
        // The click closes the panel, and the same 305 comes off the width: 400 − 305 = 95.
        Click(FForm->SpeedButton5);
        QCOMPARE(FForm->width(), 95);
    }

    // The filter keeps 1, 2 and 3; disabling the box must not clear them.
    void DurationBoxFollowsTheCheckBox()
    {
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        Type(FForm->Edit3, "12a -3");
        QCOMPARE(FForm->Edit3->text(), QString("123"));
        Click(FForm->CheckBox1);
        QVERIFY(!FForm->Edit3->isEnabled());
        QCOMPARE(FForm->Edit3->text(), QString("123"));
    }

    void RunIndicatorWrapsFrom99To0()
    {
        Click(FForm->LbButton1);
        FForm->iLedBar3->SetPosition(95);
        QList<double> Seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (Seen.isEmpty() || Seen.last() != FForm->iLedBar3->Position())
                    Seen << FForm->iLedBar3->Position();
                return Seen.size() >= 2 && Seen.last() < 50 && Seen.contains(99.0);
            },
            5000));
        QVERIFY(Seen.contains(99.0));
        QVERIFY(!Seen.contains(100.0));
        QVERIFY(Seen.last() < 50);
    }

    // The endless strip keeps its pace, a position every 10 ms and a round in a second, while
    // its timer wakes only to show a change, at most 12.5 times a second: every wake-up
    // lights or darkens a segment, or stops at the last position before the round starts
    // again.
    void RunIndicatorWakesOnlyToChangeAndKeepsItsPace_data()
    {
        QTest::addColumn<bool>("Wide");
        QTest::newRow("177 px") << false;
        QTest::newRow("500 px, a segment for every position") << true;
    }

    void RunIndicatorWakesOnlyToChangeAndKeepsItsPace()
    {
        QFETCH(bool, Wide);
        if (Wide)
            Click(FForm->SpeedButton5);
        Click(FForm->LbButton1);
        TiLedBar& Strip = *FForm->iLedBar3;
        struct TWake {
            double Position;
            int Lit;
            int Ahead; // ms to the next wake-up
        };
        QList<TWake> Wakes;
        connect(FForm->Timer1, &QTimer::timeout, this, [&] {
            Wakes.append({Strip.Position(), Strip.LitCount(), FForm->Timer1->interval()});
        });
        // From the first return to 0 to the next: one whole round.
        auto Rounds = [&] {
            return std::count_if(Wakes.begin(), Wakes.end(), [](const TWake& W) { return W.Position == 0; });
        };
        QVERIFY(QTest::qWaitFor([&] { return Rounds() >= 2; }, 10000));
        const auto First = std::find_if(Wakes.begin(), Wakes.end(), [](const TWake& W) { return W.Position == 0; });
        const auto Next = std::find_if(First + 1, Wakes.end(), [](const TWake& W) { return W.Position == 0; });
        int Ms = First->Ahead;
        for (auto W = First + 1; W != Next; ++W) {
            const TWake& Before = *(W - 1);
            const int Steps = Before.Ahead / 10;
            const QString At = QString("at %1 after %2").arg(W->Position).arg(Before.Position);
            if (W->Position != 99)
                QVERIFY2(W->Lit != Before.Lit, qPrintable("a wake-up that changed nothing " + At));
            QCOMPARE(W->Position, Before.Position + Steps);
            Ms += W->Ahead;
        }
        QCOMPARE(Ms, 1000);
        // 80 ms frames up to 96, then 99 and 0.
        QVERIFY2(Next - First <= 14, qPrintable(QString("%1 wake-ups in a round").arg(Next - First)));
    }

    void LedBarHintsShowTheCurrentValues()
    {
        Click(FForm->SpeedButton6);
        Type(FForm->Edit1, "1000");
        Click(FForm->BitBtn2);
        Key(FForm->iKnob2, Qt::Key_PageUp, 3);
        Click(FForm->LbButton1);
        QTest::mouseMove(FForm->iLedBar2, QPoint(5, 5));
        // Level 3 of 100 is an amplitude of 0.03, and 20·log10(0.03) is −30.46, shown rounded to
        // −30,5 with a typographic minus.
        QCOMPARE(FForm->iLedBar2->toolTip(), QString("Уровень громкости 3.  Пик −30,5 дБFS."));
        QTest::mouseMove(FForm->iLedBar3, QPoint(20, 10));
        QCOMPARE(FForm->iLedBar3->toolTip(),
                 QString("Сигнал генератора включен. Частота сигнала 1000 Гц.  Уровень громкости сигнала 3."));
    }

    // Assistive technology finds the knobs by their names, and each reads the value its
    // readout shows; the readouts, LED bars and boxes say the same, each under its own name.
    void InstrumentsTellTheirValues()
    {
        Click(FForm->SpeedButton6);
        Type(FForm->Edit1, "1000");
        Click(FForm->BitBtn2);
        Key(FForm->iKnob2, Qt::Key_PageUp, 3);
        struct TCase {
            QWidget* Control;
            QAccessible::Role Role;
            const char* Name;
            const char* Value;
        };
        for (const TCase& C :
             {TCase{FForm->iKnob1, QAccessible::Slider, "Частота сигнала, Гц", "1000"},
              TCase{FForm->iSevenSegmentAnalog1, QAccessible::StaticText, "Индикатор частоты сигнала, Гц", "1000"},
              TCase{FForm->iLedBar1, QAccessible::ProgressBar, "Шкала частоты сигнала", "1000"},
              TCase{FForm->Edit1, QAccessible::EditableText, "Ввод частоты сигнала, Гц", "1000"},
              TCase{FForm->iKnob2, QAccessible::Slider, "Уровень громкости", "3"},
              TCase{FForm->iSevenSegmentAnalog2, QAccessible::StaticText, "Индикатор уровня громкости", "3"},
              TCase{FForm->iLedBar2, QAccessible::ProgressBar, "Шкала уровня громкости", "3"},
              // Named for good, whatever its hint says a press does now.
              TCase{FForm->SpeedButton6, QAccessible::Button, "Задать частоту дискретно", ""},
              TCase{FForm->SpeedButton7, QAccessible::Button, "Задать уровень дискретно", ""},
              TCase{FForm->ComboBox1, QAccessible::ComboBox, "Поддиапазон регулятора частоты", ""},
              TCase{FForm->ComboBox1->view(), QAccessible::List, "Поддиапазоны регулятора частоты", ""},
              TCase{FForm->Edit3, QAccessible::EditableText, "Миллисекунд", "0"},
              TCase{FForm->LbButton2, QAccessible::Button, "Стоп сигнал", ""}}) {
            QAccessibleInterface* A = QAccessible::queryAccessibleInterface(C.Control);
            QVERIFY(A);
            QCOMPARE(A->role(), C.Role);
            QCOMPARE(A->text(QAccessible::Name), QString(C.Name));
            if (*C.Value)
                QCOMPARE(A->text(QAccessible::Value), QString(C.Value));
        }
    }

    // Every control the window shows has a name of its own; what the window does not show
    // (the extras panel while it is closed, the run strip while nothing plays) is not
    // showing to assistive technology; the choices are focusable once in view.
    void EveryControlShownIsNamedOnce_data()
    {
        QTest::addColumn<bool>("Open"); // the extras panel, and a tone playing
        QTest::newRow("narrow") << false;
        QTest::newRow("extras open, playing") << true;
    }

    void EveryControlShownIsNamedOnce()
    {
        QFETCH(bool, Open);
        if (Open) {
            Click(FForm->SpeedButton5);
            Click(FForm->LbButton1);
        }
        const QSet<QAccessible::Role> Controls = {
            QAccessible::Slider,      QAccessible::ProgressBar,  QAccessible::Button,
            QAccessible::RadioButton, QAccessible::CheckBox,     QAccessible::ComboBox,
            QAccessible::List,        QAccessible::EditableText, QAccessible::StaticText};
        QMap<QString, QString> Names; // name: the control's object name
        int Choices = 0;
        for (QWidget* W : FForm->findChildren<QWidget*>()) {
            QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W);
            if (!A || !Controls.contains(A->role()) || qobject_cast<QLabel*>(W))
                continue; // the captions on the background are no controls
            const bool InView = W->isVisibleTo(FForm.get()) &&
                                FForm->rect().intersects(QRect(W->mapTo(FForm.get(), QPoint()), W->size()));
            QCOMPARE(!A->state().invisible, InView && W->isVisible());
            if (A->state().invisible)
                continue;
            const QString Name = A->text(QAccessible::Name).trimmed();
            QVERIFY2(!Name.isEmpty(), qPrintable(W->objectName()));
            QVERIFY2(!Names.contains(Name), qPrintable(Name + ": " + W->objectName() + ", " + Names.value(Name)));
            Names[Name] = W->objectName();
            if (A->role() == QAccessible::RadioButton || A->role() == QAccessible::CheckBox) {
                QVERIFY2(A->state().focusable, qPrintable(Name));
                ++Choices;
            }
        }
        QCOMPARE(Choices, Open ? 10 : 0);
        QCOMPARE(Names.contains("Ход сигнала"), Open);
    }

    void PreviewsAreDrawnPixelExact()
    {
        Click(FForm->SpeedButton5);
        const QImage& Sine = FForm->Image2->Picture();
        QCOMPARE(Sine.size(), QSize(239, 121));
        const QRgb Green = qRgb(0, 0xFF, 0);
        QCOMPARE(Sine.pixel(0, 60), Green);
        for (int X = 0; X < 239; ++X) {
            int Rows = 0;
            for (int Y = 0; Y < 121; ++Y)
                Rows += Sine.pixel(X, Y) == Green;
            QCOMPARE(Rows, 1); // one pixel a column
            QCOMPARE(Sine.pixel(X, 0) == Green, X >= 53 && X <= 66);
            QCOMPARE(Sine.pixel(X, 120) == Green, X >= 173 && X <= 186);
        }

        QTest::mouseMove(FForm->RadioButton3, QPoint(10, 10)); // the mouse passes over "Меандр"
        const QImage Square = FForm->Image2->Picture();
        const QRgb Red = qRgb(0xFF, 0, 0);
        for (QPoint P : {QPoint(0, 90), QPoint(44, 90), QPoint(45, 50), QPoint(45, 10), QPoint(99, 10), QPoint(100, 50),
                         QPoint(155, 11), QPoint(199, 10)})
            QCOMPARE(Square.pixel(P), Red);
        QCOMPARE(Square.pixel(200, 10), qRgb(0, 0, 0)); // the last end point stays undrawn
        QCOMPARE(Square.pixel(230, 50), qRgb(0, 0, 0));
        QVERIFY(FForm->RadioButton1->isChecked());

        Click(FForm->LbButton1); // starting redraws the checked waveform
        QCOMPARE(FForm->Image2->Picture().pixel(0, 60), Green);

        Click(FForm->RadioButton2);
        const QImage Saw = FForm->Image2->Picture();
        for (QPoint P : {QPoint(0, 90), QPoint(50, 10), QPoint(50, 89), QPoint(100, 50), QPoint(150, 10)})
            QCOMPARE(Saw.pixel(P), qRgb(0, 0xFF, 0xFF));
        Click(FForm->RadioButton4);
        const QImage Triangle = FForm->Image2->Picture();
        for (QPoint P : {QPoint(0, 90), QPoint(45, 10), QPoint(90, 90), QPoint(150, 10)})
            QCOMPARE(Triangle.pixel(P), qRgb(0xFF, 0xFF, 0));
        QCOMPARE(Triangle.pixel(195, 90), qRgb(0, 0, 0));

        Click(FForm->RadioButton5);
        QVERIFY(FForm->Image3->isVisible());
        QVERIFY(FForm->Image2->isHidden());
        Click(FForm->RadioButton1);
        QVERIFY(FForm->Image3->isHidden());
        QVERIFY(FForm->Image2->isVisible());
    }
};

QTEST_MAIN(TForm1BehaviourTest)
#include "TForm1BehaviourTest.moc"
