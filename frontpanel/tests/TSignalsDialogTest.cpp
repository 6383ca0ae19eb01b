// The sweep window, opened from the panel's menu with real clicks: its fields and choices
// as last started, what it refuses, and the sweep it starts: the panel's frequency readout
// follows the sweep's law while it plays and comes back to the knob when it ends or stops.

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <cmath>

#include "TEdit.h"
#include "TForm1.h"
#include "TForm1Layout.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TPanelFixture.h"
#include "TRadioButton.h"
#include "TSignalsDialog.h"
#include "TSoundService.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

class TSignalsDialogTest : public QObject, TPanelFixture {
    Q_OBJECT

    QStringList FWarnings;

    // «Развёртка…» picked from the menu on the background.
    TSignalsDialog* OpenDialog()
    {
        [&] { Pick("Развёртка…"); }();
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
