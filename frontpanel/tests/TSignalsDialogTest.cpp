// The signals window, opened from the panel's menu with real clicks: each signal's fields,
// what they start and what a change while it plays reaches, what it refuses and how it
// says so, its keyboard and its names, its fields and the calibration as last started; and
// the sweep it starts: the panel's frequency readout follows the sweep's law while it plays
// and comes back to the knob when it ends or stops.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>
#include <cmath>
#include <functional>
#include <vector>

#include "TEdit.h"
#include "TForm1.h"
#include "TForm1Layout.h"
#include "TGroupBox.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TPanelFixture.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSignalsDialog.h"
#include "TSoundService.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

class TSignalsDialogTest : public QObject, TPanelFixture {
    Q_OBJECT

    QStringList FWarnings;

    // «Развёртка…», or another item, picked from the menu on the background.
    TSignalsDialog* OpenDialog(const QString& Item = "Развёртка…")
    {
        [&] { Pick(Item); }();
        TSignalsDialog* Dialog = FForm->SignalsDialog();
        if (!Dialog || !QTest::qWaitForWindowExposed(Dialog))
            return nullptr;
        return Dialog;
    }

    static void Type(TEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Backspace);
        QTest::keyClicks(Edit, Text);
    }

    static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }

    double Shown() const { return FForm->iSevenSegmentAnalog1->Value(); }

    // The signal chosen in the list with the keyboard, as a user without a mouse would.
    static bool Choose(TSignalsDialog& Dialog, const QString& Kind)
    {
        QComboBox* List = Dialog.KindList;
        List->setFocus();
        for (int Key = 0; Key < List->count() && List->currentText() != Kind; ++Key)
            QTest::keyClick(List, List->findText(Kind) > List->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        return List->currentText() == Kind;
    }

    // A case of a signal: its kind in the list, the choices clicked and the boxes typed into.
    struct TAsked {
        const char* Kind;
        std::vector<std::pair<const char*, const char*>> Typed;
        std::vector<std::pair<const char*, int>> Clicked{};
    };

    static bool Ask(TSignalsDialog& Dialog, const TAsked& Asked)
    {
        if (!Choose(Dialog, QString::fromUtf8(Asked.Kind)))
            return false;
        for (auto [Name, Index] : Asked.Clicked) {
            TRadioButton* Button = Dialog.Option(Name, Index);
            if (Button == nullptr || !Button->isVisible())
                return false;
            Click(Button);
        }
        for (auto [Name, Text] : Asked.Typed) {
            TEdit* Box = Dialog.Edit(Name);
            if (Box == nullptr || !Box->isVisible() || !Box->isEnabled())
                return false;
            Type(Box, QString::fromUtf8(Text));
        }
        return true;
    }

    // The controls Tab is to stop at: every box, list and button the window shows and lets
    // be used, of each group of choices the one chosen (its arrows choose within it).
    static QSet<QWidget*> Stops(TSignalsDialog& Dialog)
    {
        QSet<QWidget*> Expected;
        for (QWidget* W : Dialog.findChildren<QWidget*>()) {
            const auto* Choice = qobject_cast<QRadioButton*>(W);
            const bool Control = qobject_cast<QLineEdit*>(W) || qobject_cast<QComboBox*>(W) ||
                                 (qobject_cast<QAbstractButton*>(W) && (!Choice || Choice->isChecked()));
            if (Control && W->isVisible() && W->isEnabled())
                Expected << W;
        }
        return Expected;
    }

    // Types Text into the field named Field and presses the window's start button; the field,
    // or null when there is none of that name.
    static TEdit* StartWith(TSignalsDialog& Dialog, const QString& Field, const QString& Text)
    {
        auto* Edit = Dialog.findChild<TEdit*>(Field);
        if (Edit == nullptr)
            return nullptr;
        Type(Edit, Text);
        Click(Dialog.StartButton);
        return Edit;
    }

private slots:
    void initTestCase() { UseOwnSettings(); }

    void init()
    {
        ClearSettings();
        FWarnings.clear();
        TMessageDialog::SetHook([this](const QString&, const QString& Text) { FWarnings << Text; });
        StartPanel();
    }

    void cleanup()
    {
        FForm.reset();
        TMessageDialog::SetHook(nullptr);
    }

    // A linear sweep of 100 to 1000 Hz over 1.5 s, once: the readout climbs with the law and
    // goes back to the knob's 0 at the end; the window's buttons follow.
    void ReadoutFollowsTheSweep()
    {
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        Type(Dialog->FromEdit, "100");
        Type(Dialog->ToEdit, "1000");
        Type(Dialog->SecondsEdit, "1,5");
        Type(Dialog->LevelEdit, "-20");
        Click(Dialog->LinearButton);
        Click(Dialog->StartButton);
        QVERIFY(FWarnings.isEmpty());
        QVERIFY(FForm->SignalPlays());
        QVERIFY(!Dialog->StartButton->isEnabled());
        QVERIFY(Dialog->StopButton->isEnabled());
        // The panel's stop button is red as for a tone; its start button stays a start.
        QCOMPARE(FForm->LbButton2->Color(), QColor::fromRgb(TForm1Layout::RunningButtons.Stop));
        QCOMPARE(FForm->LbButton1->Color(), QColor::fromRgb(TForm1Layout::IdleButtons.Start));
        QCOMPARE(FForm->PlayingSignal()->Kind, TSignalKind::Sweep);
        QCOMPARE(*FForm->PlayingSignal()->Level, -20.0);
        QCOMPARE(TSoundService::Instance().Volume(), 0xFFFFFFFFu); // dBFS at the output

        QElapsedTimer Clock;
        Clock.start();
        double Last = 0;
        for (double At : {0.3, 0.7, 1.1}) {
            QTest::qWait(int(At * 1000 - double(Clock.elapsed())));
            const double Seconds = double(Clock.elapsed()) / 1000;
            // The law, within the 20 ms of the readout's step and a little for the test's own.
            const double Law = 100 + 900 * Seconds / 1.5;
            QVERIFY2(std::abs(Shown() - Law) < 900 * 0.08 / 1.5, qPrintable(QString::number(Shown())));
            QCOMPARE(FForm->iLedBar1->Position(), Shown());
            QVERIFY(Shown() > Last);
            Last = Shown();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!FForm->SignalPlays(), 2000);
        QCOMPARE(Shown(), 0.0);
        QCOMPARE(FForm->LbButton2->Color(), QColor::fromRgb(TForm1Layout::IdleButtons.Stop));
        QVERIFY(Dialog->StartButton->isEnabled());
        QVERIFY(!Dialog->StopButton->isEnabled());
        QVERIFY(!FForm->PlayingSignal());
    }

    // A repeated sweep plays until stopped: by the window's stop button, or the panel's, or a
    // turn of the frequency knob, which stops the sound in the endless mode before a start.
    // The panel is then as stopped, its readout back at the knob.
    void RepeatedSweepStops_data()
    {
        QTest::addColumn<QString>("By");
        QTest::addColumn<double>("Knob");
        QTest::newRow("window's stop") << "window" << 0.0;
        QTest::newRow("panel's stop") << "panel" << 0.0;
        QTest::newRow("frequency knob") << "knob" << 1.0;
    }

    void RepeatedSweepStops()
    {
        QFETCH(QString, By);
        QFETCH(double, Knob);
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        Type(Dialog->SecondsEdit, "0,5");
        Click(Dialog->RepeatButton);
        Click(Dialog->StartButton);
        QTest::qWait(800);
        QVERIFY(FForm->SignalPlays());
        QVERIFY(Shown() >= 20 && Shown() <= 20000);
        if (By == "knob")
            QTest::keyClick(FForm->iKnob1, Qt::Key_PageUp);
        else
            Click(By == "panel" ? static_cast<QWidget*>(FForm->LbButton2) : Dialog->StopButton);
        QVERIFY(!FForm->SignalPlays());
        QVERIFY(!TSoundService::Instance().IsPlaying());
        QCOMPARE(Shown(), Knob);
        QVERIFY(Dialog->StartButton->isEnabled());
        QVERIFY(FForm->LbButton1->isEnabled());
        QVERIFY(!FForm->LbButton2->isEnabled());
    }

    // What is no sweep is refused with a warning, and nothing plays.
    void RefusesWhatIsNoSweep_data()
    {
        // clang-format off
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Says");
        QTest::newRow("below 1 Hz") << "FromEdit" << "0,5" << "от 1 до 20000 Гц";
        QTest::newRow("above 20 kHz") << "ToEdit" << "21000" << "от 1 до 20000 Гц";
        QTest::newRow("no number") << "ToEdit" << "many" << "от 1 до 20000 Гц";
        QTest::newRow("too short") << "SecondsEdit" << "0,05" << "от 0,1 секунды";
        QTest::newRow("just too short") << "SecondsEdit" << "0,099" << "от 0,1 секунды";
        QTest::newRow("longer than a day") << "SecondsEdit" << "86401" << "до 24 часов";
        QTest::newRow("below -100 dBFS") << "LevelEdit" << "-100,5" << "от −100";
        QTest::newRow("would clip") << "LevelEdit" << "-3" << "перегрузку";
        QTest::newRow("full scale") << "LevelEdit" << "0" << "перегрузку";
        // clang-format on
    }

    void RefusesWhatIsNoSweep()
    {
        QFETCH(QString, Field);
        QFETCH(QString, Text);
        QFETCH(QString, Says);
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        TEdit* Edit = StartWith(*Dialog, Field, Text);
        QVERIFY(Edit);
        QCOMPARE(FWarnings.size(), 1);
        QVERIFY2(FWarnings[0].contains(Says), qPrintable(FWarnings[0]));
        QVERIFY(!FForm->SignalPlays());
        QVERIFY(Edit->hasFocus());
    }

    // The ends of each range that the messages give are accepted, and the sweep plays
    // them as they were typed.
    void AcceptsTheEndsOfItsRanges_data()
    {
        // clang-format off
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<double>("Value");
        QTest::newRow("from 1 Hz") << "FromEdit" << "1" << 1.0;
        QTest::newRow("to 20000 Hz") << "ToEdit" << "20000" << 20000.0;
        QTest::newRow("0,1 s") << "SecondsEdit" << "0,1" << 0.1;
        QTest::newRow("24 hours") << "SecondsEdit" << "86400" << 86400.0;
        QTest::newRow("-100 dBFS") << "LevelEdit" << "-100" << -100.0;
        QTest::newRow("-3,02 dBFS") << "LevelEdit" << "-3,02" << -3.02;
        // clang-format on
    }

    void AcceptsTheEndsOfItsRanges()
    {
        QFETCH(QString, Field);
        QFETCH(QString, Text);
        QFETCH(double, Value);
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        TEdit* Edit = StartWith(*Dialog, Field, Text);
        QVERIFY(Edit);
        QVERIFY2(FWarnings.isEmpty(), qPrintable(FWarnings.join('\n')));
        QVERIFY(FForm->PlayingSignal());
        const TMeasurementSignal& Signal = *FForm->PlayingSignal();
        const double Played = Field == "FromEdit"      ? Signal.From
                              : Field == "ToEdit"      ? Signal.To
                              : Field == "SecondsEdit" ? Signal.Seconds
                                                       : *Signal.Level;
        QCOMPARE(Played, Value);
        Click(Dialog->StopButton);
        QVERIFY(!FForm->SignalPlays());
    }

    // The window is borderless as the panel is: its bare faces move it with the left button,
    // and its own close button closes it; the controls keep their presses.
    void BorderlessMovedByItsFacesAndClosedByItsButton()
    {
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        QVERIFY(Dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QWindow* Window = Dialog->windowHandle();
        auto Drag = [&](QPoint At) {
            const QPoint Start = Dialog->pos(), Delta(-20, 15);
            const QPoint Cursor = Window->mapToGlobal(At + Delta);
            QTest::mousePress(Window, Qt::LeftButton, {}, At);
            QTest::mouseMove(Window, At + Delta);
            QTest::mouseRelease(Window, Qt::LeftButton, {}, Window->mapFromGlobal(Cursor));
            return Dialog->pos() - Start;
        };
        QCOMPARE(Drag({4, 200}), QPoint(-20, 15));  // the outer frame
        QCOMPARE(Drag({30, 20}), QPoint(-20, 15));  // beside the title plate
        QCOMPARE(Drag({20, 160}), QPoint(-20, 15)); // the face, left of the fields
        const QPoint OnEdit = Dialog->FromEdit->mapTo(Dialog, QPoint(5, 5));
        QCOMPARE(Drag(OnEdit), QPoint(0, 0));
        auto* Close = Dialog->findChild<QWidget*>("CloseButton");
        QVERIFY(Close);
        QCOMPARE(Close->toolTip(), QString("Закрыть окно"));
        QTest::mouseClick(Close, Qt::LeftButton, {}, Close->rect().center());
        QTRY_VERIFY(!Dialog->isVisible());
    }

    // On every signal's page, every caption and choice shows its whole text, and no two
    // controls that show at once overlap.
    void TextsFitWithoutOverlapping()
    {
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        for (int Kind = 0; Kind < Dialog->KindList->count(); ++Kind) {
            Dialog->KindList->setCurrentIndex(Kind);
            for (QWidget* Face : Dialog->findChildren<QWidget*>()) {
                QList<QWidget*> Parts = Face->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                Parts.removeIf([](const QWidget* Part) { return !Part->isVisible(); });
                for (QWidget* Part : Parts) {
                    const QString Name = Dialog->KindList->currentText() + ": " + Part->objectName() + " " +
                                         Part->metaObject()->className();
                    QVERIFY2(Face->rect().contains(Part->geometry()), qPrintable(Name));
                    // A text that wraps needs its lines' height at its width.
                    if (const auto* Wrapped = qobject_cast<QLabel*>(Part); Wrapped && Wrapped->wordWrap())
                        QVERIFY2(Wrapped->heightForWidth(Wrapped->width()) <= Wrapped->height(), qPrintable(Name));
                    else if (qobject_cast<QAbstractButton*>(Part) || qobject_cast<QLabel*>(Part))
                        QVERIFY2(Part->sizeHint().width() <= Part->width(),
                                 qPrintable(Name + QString(" needs %1").arg(Part->sizeHint().width())));
                    for (QWidget* Other : Parts)
                        QVERIFY2(Other == Part || !Other->geometry().intersects(Part->geometry()), qPrintable(Name));
                }
            }
        }
    }

    // The window opens beside the panel, on the side with room, and never over its
    // readouts; inside the screen. Panel: where the panel's left edge is, as a share of the
    // room the screen leaves it.
    void OpensBesideThePanel_data()
    {
        QTest::addColumn<double>("Panel");
        QTest::addColumn<bool>("Extras");
        QTest::newRow("panel on the left") << 0.0 << false;
        QTest::newRow("panel on the right") << 1.0 << false;
        QTest::newRow("panel in the middle, extras open") << 0.5 << true;
        QTest::newRow("panel on the right, extras open") << 1.0 << true;
    }

    void OpensBesideThePanel()
    {
        QFETCH(double, Panel);
        QFETCH(bool, Extras);
        if (Extras)
            FForm->SpeedButton5Click();
        const QRect Area = FForm->screen()->availableGeometry();
        FForm->move(Area.left() + int(Panel * (Area.width() - FForm->frameGeometry().width())), Area.top());
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        const QRect Frame = Dialog->frameGeometry();
        QVERIFY2(Area.contains(Frame), qPrintable(QString("%1 %2").arg(Frame.x()).arg(Frame.width())));
        for (QWidget* Readout : {static_cast<QWidget*>(FForm->iSevenSegmentAnalog1),
                                 static_cast<QWidget*>(FForm->iLedBar1), static_cast<QWidget*>(FForm->iKnob1)}) {
            const QRect OnScreen(Readout->mapToGlobal(QPoint()), Readout->size());
            QVERIFY2(!Frame.intersects(OnScreen), qPrintable(Readout->objectName()));
        }
        if (!Extras)
            QVERIFY(!Frame.intersects(FForm->frameGeometry()));
    }

    // Each signal in the list shows its own boxes and choices, and only those, above the
    // level, its unit and the calibration, which the J-test, having its own level, greys.
    void EachKindShowsItsFields_data()
    {
        // clang-format off
        QTest::addColumn<QString>("Kind");
        QTest::addColumn<QStringList>("Fields");
        QTest::newRow("sweep") << "Развёртка" << QStringList{"FromEdit", "ToEdit", "SecondsEdit", "LawGroup", "RepeatGroup"};
        QTest::newRow("tone") << "Тон" << QStringList{"ToneFrequencyEdit", "HarmonicsEdit", "RightEdit", "PhaseEdit"};
        QTest::newRow("modulation") << "Модуляция"
            << QStringList{"CarrierEdit", "ModulationGroup", "ModRateEdit", "DepthEdit", "DeviationEdit"};
        QTest::newRow("pulse") << "Импульсы" << QStringList{"PulseFrequencyEdit", "DutyEdit"};
        QTest::newRow("burst") << "Пачка" << QStringList{"BurstFrequencyEdit", "CyclesEdit", "BurstPeriodEdit", "WindowGroup"};
        QTest::newRow("intermodulation") << "Интермодуляция" << QStringList{"IntermodGroup", "LowEdit", "HighEdit", "RatioEdit"};
        QTest::newRow("multitone") << "Мультитон" << QStringList{"MultiFromEdit", "MultiToEdit", "CountEdit", "FftEdit"};
        QTest::newRow("noise") << "Шум" << QStringList{"ColourGroup", "BandFromEdit", "BandToEdit", "PeriodEdit"};
        QTest::newRow("J-test") << "J-тест" << QStringList{};
        // clang-format on
    }

    void EachKindShowsItsFields()
    {
        QFETCH(QString, Kind);
        QFETCH(QStringList, Fields);
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        QVERIFY(Choose(*Dialog, Kind));
        QStringList Shown;
        for (QWidget* W : Dialog->findChildren<QWidget*>())
            if ((qobject_cast<TEdit*>(W) || qobject_cast<TGroupBox*>(W)) && W->isVisible())
                Shown << W->objectName();
        Fields << "LevelEdit"
               << "UnitGroup"
               << "CalibrationEdit";
        Shown.sort();
        Fields.sort();
        QCOMPARE(Shown, Fields);
        const bool Levelled = Kind != "J-тест";
        QCOMPARE(Dialog->LevelEdit->isEnabled(), Levelled);
        QCOMPARE(Dialog->CalibrationEdit->isEnabled(), Levelled);
        QCOMPARE(Dialog->Option("UnitGroup", 1)->isEnabled(), Levelled);
    }

    // What is typed and chosen is what the panel plays, once started.
    void StartPlaysWhatWasAskedFor()
    {
        struct TCase {
            TAsked Asked;
            std::function<bool(const TMeasurementSignal&)> Plays;
        };
        const std::vector<TCase> Cases = {
            {{"Тон", {{"ToneFrequencyEdit", "997,5"}, {"HarmonicsEdit", "2:-40; 3:-60,5"}, {"LevelEdit", "-10"}}},
             [](const TMeasurementSignal& S) {
                 return S.Kind == TSignalKind::Tone && S.Parts.size() == 1 && S.Parts[0].Frequency == 997.5 &&
                        S.Harmonics.size() == 2 && S.Harmonics[1].Number == 3 && S.Harmonics[1].Db == -60.5 &&
                        S.Level == -10 && S.LevelUnit == TLevelUnit::Dbfs;
             }},
            {{"Тон", {{"HarmonicsEdit", ""}, {"RightEdit", "1004"}, {"PhaseEdit", "90"}, {"LevelEdit", "-10"}}},
             [](const TMeasurementSignal& S) {
                 return S.Harmonics.empty() && S.RightFrequency == 1004 && S.Phase == 90 && S.Format.Channels == 2;
             }},
            {{"Модуляция",
              {{"CarrierEdit", "1000"}, {"ModRateEdit", "100"}, {"DeviationEdit", "240,48"}},
              {{"ModulationGroup", 1}}},
             [](const TMeasurementSignal& S) {
                 return S.Modulation == TModulation::Fm && S.ModulationRate == 100 && S.ModulationAmount == 240.48;
             }},
            {{"Импульсы", {{"PulseFrequencyEdit", "500"}, {"DutyEdit", "25"}}},
             [](const TMeasurementSignal& S) {
                 return S.Kind == TSignalKind::Pulse && S.Parts[0].Frequency == 500 && S.Duty == 25;
             }},
            {{"Пачка", {{"CyclesEdit", "6,5"}, {"BurstPeriodEdit", ""}}, {{"WindowGroup", 1}}},
             [](const TMeasurementSignal& S) {
                 // Played once, for as long as itself (6.5 ms), but no less than the shortest signal.
                 return S.Kind == TSignalKind::Burst && S.BurstCycles == 6.5 && !S.BurstPeriod &&
                        S.Window == TBurstWindow::Rect && S.Seconds == 0.01;
             }},
            {{"Интермодуляция", {}, {{"IntermodGroup", 1}}},
             [](const TMeasurementSignal& S) {
                 return S.Kind == TSignalKind::Intermod && S.Intermod.Low == 250 && S.Intermod.High == 8000 &&
                        S.Intermod.Ratio == 4;
             }},
            {{"Интермодуляция",
              {{"LowEdit", "1000"}, {"HighEdit", "1100"}, {"RatioEdit", "1"}},
              {{"IntermodGroup", 3}}},
             [](const TMeasurementSignal& S) {
                 return S.Intermod.Low == 1000 && S.Intermod.High == 1100 && S.Intermod.Ratio == 1;
             }},
            {{"Мультитон", {{"CountEdit", "31"}, {"FftEdit", "65536"}, {"LevelEdit", "-20"}}},
             [](const TMeasurementSignal& S) {
                 return S.Kind == TSignalKind::Multitone && S.MultitoneCount == 31 && S.Fft == 65536 &&
                        S.MultitoneFrom == 20 && S.MultitoneTo == 20000;
             }},
            {{"Шум", {{"BandFromEdit", "100"}, {"BandToEdit", "10000"}, {"PeriodEdit", ""}}, {{"ColourGroup", 1}}},
             [](const TMeasurementSignal& S) {
                 return S.Kind == TSignalKind::Noise && S.Colour == TNoiseColour::Pink &&
                        S.Band == std::pair{100.0, 10000.0} && !S.Period;
             }},
            {{"J-тест", {}}, [](const TMeasurementSignal& S) { return S.Kind == TSignalKind::JTest && !S.Level; }},
            {{"Импульсы", {{"LevelEdit", "0,5"}, {"CalibrationEdit", "2"}}, {{"UnitGroup", 3}}},
             [](const TMeasurementSignal& S) {
                 return S.Level == 0.5 && S.LevelUnit == TLevelUnit::Vrms && S.Calibration == 2;
             }},
        };
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        for (const TCase& Case : Cases) {
            const QString Name = QString::fromUtf8(Case.Asked.Kind);
            QVERIFY2(Ask(*Dialog, Case.Asked), qPrintable(Name));
            Click(Dialog->StartButton);
            QVERIFY2(FWarnings.isEmpty() && Dialog->Refusal().isEmpty(),
                     qPrintable(Name + ": " + FWarnings.join(' ') + Dialog->Refusal()));
            QVERIFY2(FForm->SignalPlays() && FForm->PlayingSignal(), qPrintable(Name));
            QVERIFY2(Case.Plays(*FForm->PlayingSignal()), qPrintable(Name));
            QVERIFY(FForm->WhatPlays().contains(Name.left(5)));
            Click(Dialog->StopButton);
            QVERIFY(!FForm->SignalPlays());
        }
    }

    // What cannot be played is refused in words and nothing plays: a box that holds no number
    // in its range, with a warning, and the engine's reasons on the window's face.
    void RefusalsAreShownInWords_data()
    {
        QTest::addColumn<int>("Case");
        QTest::addColumn<bool>("OnTheFace");
        QTest::addColumn<QString>("Says");
        QTest::newRow("burst longer than its period")
            << 0 << true << "пачка в 20 периодов тона длиннее своего повтора через 10";
        QTest::newRow("a level that clips") << 1 << true << "уровень 0,00 дБFS (RMS) даёт перегрузку";
        QTest::newRow("volts without a calibration") << 2 << true << "нужна калибровка";
        QTest::newRow("two tones on one bin") << 3 << true << "30 тонов от 20 Гц попадают по два на одну полосу БПФ";
        QTest::newRow("duty out of range") << 4 << false << "от 1 до 99 %";
        QTest::newRow("harmonics mistyped") << 5 << false << "номер от 2";
        QTest::newRow("half a band") << 6 << false << "обе её границы";
        QTest::newRow("FFT no whole number") << 7 << false << "Длина БПФ";
        QTest::newRow("harmonics and a right channel") << 8 << true << "не вместе";
        QTest::newRow("pulses above half the rate") << 9 << true << "импульсы на 95000 Гц — не ниже половины";
        QTest::newRow("a tone above half the rate")
            << 11 << true << "у тона нет ничего ниже половины частоты дискретизации";
        QTest::newRow("volts that clip") << 10 << true << "уровень 3 В (RMS) даёт перегрузку";
    }

    void RefusalsAreShownInWords()
    {
        QFETCH(int, Case);
        QFETCH(bool, OnTheFace);
        QFETCH(QString, Says);
        const TAsked Cases[] = {
            {"Пачка", {{"CyclesEdit", "20"}, {"BurstPeriodEdit", "10"}}},
            {"Интермодуляция", {{"LevelEdit", "0"}}},
            {"Импульсы", {{"LevelEdit", "0"}, {"CalibrationEdit", ""}}, {{"UnitGroup", 1}}},
            {"Мультитон", {{"CountEdit", "30"}, {"FftEdit", "1024"}}},
            {"Импульсы", {{"DutyEdit", "0"}}},
            {"Тон", {{"HarmonicsEdit", "2-40"}}},
            {"Шум", {{"BandFromEdit", "100"}, {"BandToEdit", ""}}},
            {"Мультитон", {{"FftEdit", "65536,5"}}},
            {"Тон", {{"HarmonicsEdit", "2:-40"}, {"RightEdit", "1004"}}},
            {"Импульсы", {{"PulseFrequencyEdit", "95000"}}},
            {"Тон", {{"LevelEdit", "3"}, {"CalibrationEdit", "2"}}, {{"UnitGroup", 3}}},
            {"Тон", {{"ToneFrequencyEdit", "95000"}}},
        };
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        QVERIFY(Ask(*Dialog, Cases[Case]));
        Click(Dialog->StartButton);
        QVERIFY(!FForm->SignalPlays());
        QVERIFY(!FForm->PlayingSignal());
        QVERIFY(!TSoundService::Instance().IsPlaying());
        if (OnTheFace) {
            QVERIFY(FWarnings.isEmpty());
            QVERIFY2(Dialog->Refusal().startsWith("Не звучит: "), qPrintable(Dialog->Refusal()));
            QVERIFY2(Dialog->Refusal().contains(Says), qPrintable(Dialog->Refusal()));
            // In the panel's Russian: no English word left but the units' letters.
            QVERIFY2(!Dialog->Refusal().remove("RMS").contains(QRegularExpression("[A-Za-z]{3,}")),
                     qPrintable(Dialog->Refusal()));
            // All of it in view.
            const QLabel* Note = Dialog->findChild<QLabel*>("RefusalNote");
            QVERIFY(Note->isVisible());
            QVERIFY2(Note->heightForWidth(Note->width()) <= Note->height(), qPrintable(Note->text()));
        } else {
            QCOMPARE(FWarnings.size(), 1);
            QVERIFY2(FWarnings[0].contains(Says), qPrintable(FWarnings[0]));
        }
        // Put right, it plays, and the window's words go.
        if (OnTheFace) {
            QVERIFY(Ask(*Dialog, {"Импульсы",
                                  {{"PulseFrequencyEdit", "1000"}, {"DutyEdit", "50"}, {"LevelEdit", "-20"}},
                                  {{"UnitGroup", 0}}}));
            Click(Dialog->StartButton);
            QVERIFY(FForm->SignalPlays());
            QCOMPARE(Dialog->Refusal(), QString());
        }
    }

    // Every refusal the engine can give has the panel's own words, whoever it names and in
    // whatever unit: no English left but the units' letters and the files' names, and each
    // number the English gives, as often, with a decimal comma and a minus sign.
    void EveryRefusalIsInRussian_data()
    {
        QTest::addColumn<int>("What");
        for (int What = int(TRefused::Nothing) + 1; What < int(TRefused::Count); ++What)
            QTest::newRow(TSignalFault{TRefused(What)}.Text().c_str()) << What;
    }

    void EveryRefusalIsInRussian()
    {
        QFETCH(int, What);
        const QRegularExpression Allowed(R"(дБFS|дБu|дБV|RMS|AES17|FLAC|AIFF|W64|WAV|RF64|J-)");
        for (int Who = 0; Who < int(TFaultSubject::Count); ++Who)
            for (int Unit = 0; Unit < int(TFaultUnit::Count); ++Unit) {
                TSignalFault Fault{TRefused(What), TFaultSubject(Who), 7, {}};
                for (std::size_t I = 0; I < Fault.Numbers.size(); ++I)
                    Fault.Numbers[I] = {-1.25 - double(I), TFaultNumber::TStyle::Short, TFaultUnit(Unit)};
                const QString English = QString::fromStdString(Fault.Text());
                const QString Russian = TSignalsDialog::InRussian(Fault);
                QVERIFY2(!English.isEmpty() && !Russian.isEmpty(), qPrintable(English));
                QVERIFY2(!QString(Russian).remove(Allowed).contains(QRegularExpression("[A-Za-z]")),
                         qPrintable(Russian));
                QVERIFY2(!Russian.contains(QRegularExpression(R"(\d\.\d|-\d)")), qPrintable(Russian));
                for (std::size_t I = 0; I < Fault.Numbers.size(); ++I) {
                    const QString Number = QString::number(-1.25 - double(I));
                    QVERIFY2(Russian.count(QString(Number).replace('.', ',').replace('-', QChar(0x2212))) ==
                                 English.count(Number),
                             qPrintable(English + " / " + Russian));
                }
                if (English.contains("harmonic 7"))
                    QVERIFY2(Russian.contains("гармоника 7"), qPrintable(Russian));
            }
    }

    // While the window's signal plays, a choice clicked, a box left, another signal in the
    // list: each reaches the sound at once, without the start button. A change refused is
    // said on the face, and what played plays on.
    void ChangesWhilePlayingReachTheSound()
    {
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        QVERIFY(Ask(*Dialog, {"Интермодуляция", {{"LevelEdit", "-20"}}, {{"IntermodGroup", 0}}}));
        Click(Dialog->StartButton);
        QVERIFY(FForm->SignalPlays());
        QCOMPARE(FForm->PlayingSignal()->Intermod.Low, 60.0);

        Click(Dialog->Option("IntermodGroup", 2));
        QCOMPARE(FForm->PlayingSignal()->Intermod.Low, 19000.0);
        Type(Dialog->LevelEdit, "-30");
        QTest::keyClick(Dialog->LevelEdit, Qt::Key_Tab);
        QCOMPARE(*FForm->PlayingSignal()->Level, -30.0);
        QVERIFY(Choose(*Dialog, "Импульсы"));
        QCOMPARE(FForm->PlayingSignal()->Kind, TSignalKind::Pulse);
        QVERIFY(FForm->WhatPlays().contains("Импульсы"));

        Type(Dialog->LevelEdit, "0");
        QTest::keyClick(Dialog->LevelEdit, Qt::Key_Return);
        QVERIFY2(Dialog->Refusal().contains("даёт перегрузку"), qPrintable(Dialog->Refusal()));
        QVERIFY(FForm->SignalPlays());
        QCOMPARE(*FForm->PlayingSignal()->Level, -30.0);
        QVERIFY(FWarnings.isEmpty());
        Type(Dialog->LevelEdit, "-25");
        QTest::keyClick(Dialog->LevelEdit, Qt::Key_Return);
        QCOMPARE(*FForm->PlayingSignal()->Level, -25.0);
        QCOMPARE(Dialog->Refusal(), QString());
        QVERIFY(FWarnings.isEmpty());
        Click(Dialog->StopButton);
        QVERIFY(!FForm->SignalPlays());
    }

    // On every signal's page Tab goes round every control the window shows, in the order they
    // are read, top to bottom, and the close button last; Backtab goes back.
    void TabReachesEveryControl()
    {
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        for (int Kind = 0; Kind < Dialog->KindList->count(); ++Kind) {
            Dialog->KindList->setCurrentIndex(Kind);
            const QString Page = Dialog->KindList->currentText();
            Dialog->KindList->setFocus(Qt::TabFocusReason);
            QList<QWidget*> Order;
            while (Order.size() < 40) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* Focus = QApplication::focusWidget();
                if (Focus == Dialog->KindList)
                    break;
                Order << Focus;
            }
            Order.prepend(Dialog->KindList);
            const QSet<QWidget*> Reached(Order.begin(), Order.end());
            QCOMPARE(Reached.size(), Order.size());
            QVERIFY2(Reached == Stops(*Dialog), qPrintable(Page));
            QCOMPARE(Order.back()->objectName(), QString("CloseButton"));
            for (int I = 1; I + 1 < Order.size(); ++I)
                QVERIFY2(Order[I]->mapTo(Dialog, QPoint()).y() >= Order[I - 1]->mapTo(Dialog, QPoint()).y(),
                         qPrintable(Page + ": " + Order[I]->objectName()));
            QTest::keyClick(Dialog->KindList, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("CloseButton"));
        }
    }

    // Every control the window shows has a name of its own for a screen reader, on every
    // signal's page, playing or not.
    void EveryControlIsNamed()
    {
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        for (bool Playing : {false, true}) {
            if (Playing) {
                QVERIFY(Ask(*Dialog, {"Импульсы", {{"LevelEdit", "-20"}}, {{"UnitGroup", 0}}}));
                Click(Dialog->StartButton);
                QVERIFY(FForm->SignalPlays());
            }
            for (int Kind = 0; Kind < Dialog->KindList->count(); ++Kind) {
                Dialog->KindList->setCurrentIndex(Kind);
                QMap<QString, QString> Names;
                for (QWidget* W : Dialog->findChildren<QWidget*>()) {
                    if (!W->isVisible() || !(W->focusPolicy() & Qt::TabFocus))
                        continue;
                    QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W);
                    QVERIFY(A);
                    const QString Name = A->text(QAccessible::Name).trimmed();
                    const QString Where = Dialog->KindList->currentText() + ": " + W->objectName();
                    QVERIFY2(!Name.isEmpty(), qPrintable(Where));
                    QVERIFY2(!Names.contains(Name), qPrintable(Where + " and " + Names.value(Name) + ": " + Name));
                    Names[Name] = W->objectName();
                }
                // The list says what it holds, and is named for what it chooses.
                QCOMPARE(Dialog->KindList->accessibleName(), QString("Вид сигнала"));
                QVERIFY(Names.contains("Стоп сигнала"));
            }
        }
    }

    // The calibration is the panel's, kept in its settings whether or not it remembers the
    // rest; the window comes back at the next run with it, its unit and the signal last
    // started, and «Развёртка…» still opens it on the sweep.
    void CalibrationSurvivesARestart()
    {
        TSignalsDialog* Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        QCOMPARE(Dialog->CalibrationEdit->text(), QString());
        QVERIFY(Ask(*Dialog, {"Тон", {{"LevelEdit", "0"}, {"CalibrationEdit", "2,45"}}, {{"UnitGroup", 1}}}));
        Click(Dialog->StartButton);
        QVERIFY(FForm->SignalPlays());
        QCOMPARE(*FForm->PlayingSignal()->Calibration, 2.45);
        QVERIFY(!FForm->PanelMenu()->RemembersSettings());
        FForm.reset();

        StartPanel();
        Dialog = OpenDialog("Сигналы…");
        QVERIFY(Dialog);
        QCOMPARE(Dialog->CalibrationEdit->text(), QString("2,45"));
        QVERIFY(Dialog->Option("UnitGroup", 1)->isChecked());
        QCOMPARE(Dialog->KindList->currentText(), QString("Тон"));
        Click(Dialog->StartButton);
        QVERIFY(FForm->SignalPlays());
        QCOMPARE(*FForm->PlayingSignal()->Calibration, 2.45);
        QCOMPARE(FForm->PlayingSignal()->LevelUnit, TLevelUnit::Dbu);
        Click(Dialog->StopButton);
        Dialog = OpenDialog();
        QCOMPARE(Dialog->KindList->currentText(), QString("Развёртка"));
    }

    // The window opens with the defaults, and after a start with what was started, also at
    // the next run.
    void SweepIsKept()
    {
        TSignalsDialog* Dialog = OpenDialog();
        QVERIFY(Dialog);
        QCOMPARE(Dialog->FromEdit->text(), QString("20"));
        QCOMPARE(Dialog->ToEdit->text(), QString("20000"));
        QCOMPARE(Dialog->SecondsEdit->text(), QString("10"));
        QCOMPARE(Dialog->LevelEdit->text(), QString("-6"));
        QVERIFY(Dialog->ExponentialButton->isChecked());
        QVERIFY(Dialog->OnceButton->isChecked());

        Type(Dialog->FromEdit, "20000");
        Type(Dialog->ToEdit, "31,5");
        Type(Dialog->SecondsEdit, "2,5");
        Dialog->LevelEdit->setText("−12,5"); // pasted, with a typographic minus
        Click(Dialog->LinearButton);
        Click(Dialog->RepeatButton);
        Click(Dialog->StartButton);
        QVERIFY(FForm->SignalPlays());
        QVERIFY(FWarnings.isEmpty());
        FForm.reset();

        StartPanel();
        Dialog = OpenDialog();
        QVERIFY(Dialog);
        QCOMPARE(Dialog->FromEdit->text(), QString("20000"));
        QCOMPARE(Dialog->ToEdit->text(), QString("31,5"));
        QCOMPARE(Dialog->SecondsEdit->text(), QString("2,5"));
        QCOMPARE(Dialog->LevelEdit->text(), QString("-12,5"));
        QVERIFY(Dialog->LinearButton->isChecked());
        QVERIFY(Dialog->RepeatButton->isChecked());
    }
};

QTEST_MAIN(TSignalsDialogTest)
#include "TSignalsDialogTest.moc"
