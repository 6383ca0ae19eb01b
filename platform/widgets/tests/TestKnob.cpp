// The knob's contracts: user turns raise PositionChangeUser, with the new position, only on
// a real change, code never does; the range holds the position; the wheel takes one step
// per 30 ms; a knob that loses the mouse to a modal box, or is hidden, is no longer being
// turned.

#include "TModalExit.h"
#include "TiKnob.h"

#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using std::chrono::milliseconds;

// A point Radius pixels from the knob's centre at a scale angle (degrees, y up).
QPointF OnKnob(const TiKnob& Knob, double Degrees, double Radius = 20)
{
    const double A = Degrees * std::numbers::pi / 180;
    // The sine is subtracted because widget coordinates grow downwards: 90 degrees at radius 20
    // gives the offset (0, -20), straight above the centre.
    return Knob.Center() + QPointF(Radius * std::cos(A), -Radius * std::sin(A));
}

void SendMouse(TiKnob& Knob, QEvent::Type Type, const QPointF& At, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
    const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(Type, At, Knob.mapToGlobal(At), Button, Held, Keys);
    QApplication::sendEvent(&Knob, &Event);
}

void SendWheel(TiKnob& Knob, int Delta, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
    const QPointF At = Knob.Center();
    QWheelEvent Event(At, Knob.mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Keys, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&Knob, &Event);
}

// A drag of Steps moves of one pixel each, up and to the right by turns, from Start on the knob:
// as a hand moves a mouse, pressed and released around it. Where it ends.
QPointF DragPixels(TiKnob& Knob, QPointF Start, int Steps, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
    SendMouse(Knob, QEvent::MouseButtonPress, Start, Keys);
    const int Sign = Steps < 0 ? -1 : 1;
    QPointF At = Start;
    for (int Step = 0; Step < std::abs(Steps); ++Step) {
        At += Step % 2 ? QPointF(0, -Sign) : QPointF(Sign, 0);
        SendMouse(Knob, QEvent::MouseMove, At, Keys);
    }
    SendMouse(Knob, QEvent::MouseButtonRelease, At, Keys);
    return At;
}

} // namespace

class TestKnob : public QObject {
    Q_OBJECT

    std::unique_ptr<TiKnob> FKnob;
    // Declared after FKnob, so it is destroyed first and the knob it watches is still there.
    std::unique_ptr<QSignalSpy> FSpy;
    // The time the knob is told. It is not put back between tests, so a test that moves it must
    // count from the value it finds.
    milliseconds FNow{1000};

private slots:
    // Qt Test calls this before every test function and every data row, so each starts with a new
    // knob, its default range and an empty spy.
    void init()
    {
        FKnob = std::make_unique<TiKnob>();
        FKnob->resize(208, 178);
        FKnob->show();
        // The lambda reads FNow at each call, so a test moves the knob's time by assigning to it
        // and needs no real waiting.
        FKnob->SetClock([this] { return FNow; });
        FSpy = std::make_unique<QSignalSpy>(FKnob.get(), &TiKnob::PositionChangeUser);
    }

    // The rows rely on the default range of 0 to 100, where an arrow moves by 0.1 and a page key
    // or a wheel notch by 1.
    void KeysAndWheelTurnTheKnob_data()
    {
        QTest::addColumn<double>("Start");
        QTest::addColumn<int>("Key");   // 0: a wheel notch instead
        QTest::addColumn<int>("Wheel"); // angle delta of the notch
        QTest::addColumn<double>("Expected");
        QTest::addColumn<int>("Events");
        QTest::newRow("up arrow") << 50.0 << int(Qt::Key_Up) << 0 << 50.1 << 1;
        QTest::newRow("right arrow") << 50.0 << int(Qt::Key_Right) << 0 << 50.1 << 1;
        QTest::newRow("down arrow") << 50.0 << int(Qt::Key_Down) << 0 << 49.9 << 1;
        QTest::newRow("left arrow") << 50.0 << int(Qt::Key_Left) << 0 << 49.9 << 1;
        QTest::newRow("page up") << 50.0 << int(Qt::Key_PageUp) << 0 << 51.0 << 1;
        QTest::newRow("page down") << 50.0 << int(Qt::Key_PageDown) << 0 << 49.0 << 1;
        QTest::newRow("home") << 50.0 << int(Qt::Key_Home) << 0 << 0.0 << 1;
        QTest::newRow("end") << 50.0 << int(Qt::Key_End) << 0 << 100.0 << 1;
        QTest::newRow("wheel away") << 50.0 << 0 << 120 << 51.0 << 1;
        QTest::newRow("wheel towards") << 50.0 << 0 << -120 << 49.0 << 1;
        QTest::newRow("small wheel delta is a whole step") << 50.0 << 0 << 15 << 51.0 << 1;
        // No real change, no event.
        QTest::newRow("home at the minimum") << 0.0 << int(Qt::Key_Home) << 0 << 0.0 << 0;
        QTest::newRow("end at the maximum") << 100.0 << int(Qt::Key_End) << 0 << 100.0 << 0;
        QTest::newRow("page up at the maximum") << 100.0 << int(Qt::Key_PageUp) << 0 << 100.0 << 0;
        // 99.95 + 0.1 would be 100.05 and is held at 100. The position still moved by 0.05, so the
        // event is due, unlike in the rows that start at the limit.
        QTest::newRow("arrow up near the maximum") << 99.95 << int(Qt::Key_Up) << 0 << 100.0 << 1;
        QTest::newRow("wheel below the minimum") << 0.0 << 0 << -120 << 0.0 << 0;
        QTest::newRow("other key") << 50.0 << int(Qt::Key_A) << 0 << 50.0 << 0;
    }

    void KeysAndWheelTurnTheKnob()
    {
        QFETCH(double, Start);
        QFETCH(int, Key);
        QFETCH(int, Wheel);
        QFETCH(double, Expected);
        QFETCH(int, Events);
        FKnob->SetPosition(Start);
        if (Key)
            QTest::keyClick(FKnob.get(), Qt::Key(Key));
        else
            SendWheel(*FKnob, Wheel);
        QCOMPARE(FKnob->Position(), Expected);
        QCOMPARE(FSpy->count(), Events);
        if (Events) // the turn tells where the knob now stands
            QCOMPARE(FSpy->last().at(0).toDouble(), Expected);
    }

    // The focus frame shows once the keyboard is on the knob (Tab brought it, or a key turned
    // it), not after a press or a focus given in code; it goes with the focus.
    void FocusFrameShowsForTheKeyboard_data()
    {
        QTest::addColumn<int>("Reason");
        QTest::addColumn<bool>("KeyFirst");
        QTest::addColumn<bool>("Shows");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << false << true;
        QTest::newRow("back tab") << int(Qt::BacktabFocusReason) << false << true;
        QTest::newRow("press") << int(Qt::MouseFocusReason) << false << false;
        QTest::newRow("window start") << int(Qt::ActiveWindowFocusReason) << false << false;
        QTest::newRow("code") << int(Qt::OtherFocusReason) << false << false;
        QTest::newRow("press, then a key") << int(Qt::MouseFocusReason) << true << true;
    }

    void FocusFrameShowsForTheKeyboard()
    {
        QFETCH(int, Reason);
        QFETCH(bool, KeyFirst);
        QFETCH(bool, Shows);
        // The focus needs a second widget to come from and go to, so this test builds its own
        // window and leaves FKnob alone. The window owns both children.
        QWidget Window;
        auto* Other = new QWidget(&Window);
        Other->setFocusPolicy(Qt::StrongFocus);
        auto* Knob = new TiKnob(&Window);
        Knob->resize(208, 178);
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Other->setFocus();
        // Taken while the other widget has the focus; both later pictures are compared with this
        // one, pixel by pixel.
        const QImage Unfocused = Knob->grab().toImage();
        Knob->setFocus(Qt::FocusReason(Reason));
        if (KeyFirst) {
            // Home is used because it must not move the pointer: the last comparison with
            // Unfocused can hold only if the knob already stands at its minimum.
            QTest::keyClick(Knob, Qt::Key_Home);
            QApplication::processEvents();
        }
        QCOMPARE(Knob->ShowsFocus(), Shows);
        QCOMPARE(Knob->grab().toImage() != Unfocused, Shows);
        // Even a Tab reason must not leave the frame on, since here the knob is the one losing the
        // focus.
        Other->setFocus(Qt::TabFocusReason);
        QVERIFY(!Knob->ShowsFocus());
        QCOMPARE(Knob->grab().toImage(), Unfocused);
    }

    void KeyHeldShowsTheKnobTurning()
    {
        // Without a release the key counts as held, and the knob shows itself turning until the
        // release arrives.
        QTest::keyPress(FKnob.get(), Qt::Key_Up);
        QVERIFY(FKnob->IsTurning());
        QTest::keyRelease(FKnob.get(), Qt::Key_Up);
        QVERIFY(!FKnob->IsTurning());
    }

    void CodeNeverRaisesTheEvent()
    {
        FKnob->SetPositionMax(20000);
        FKnob->SetPosition(15000);
        FKnob->SetPositionMin(10);
        // 15000 drops to 100 here, a real change of position, yet the spy must stay empty because
        // no user made it.
        FKnob->SetPositionMax(100); // clamps the position
        FKnob->SetPosition(10);
        QCOMPARE(FKnob->Position(), 10.0);
        QCOMPARE(FSpy->count(), 0);
    }

    void RangeHoldsThePosition_data()
    {
        QTest::addColumn<double>("Min");
        QTest::addColumn<double>("Max");
        QTest::addColumn<double>("Position");
        QTest::addColumn<double>("NewMin"); // set first, then NewMax
        QTest::addColumn<double>("NewMax");
        QTest::addColumn<double>("AfterMin");
        QTest::addColumn<double>("AfterMax");
        QTest::newRow("narrowed below the position") << 0.0 << 20000.0 << 15000.0 << 10.0 << 100.0 << 15000.0 << 100.0;
        QTest::newRow("narrowed above the position") << 0.0 << 20000.0 << 5.0 << 1000.0 << 3000.0 << 1000.0 << 1000.0;
        QTest::newRow("minimum passes the maximum for a while")
            << 0.0 << 10.0 << 5.0 << 17000.0 << 20000.0 << 17000.0 << 17000.0;
        QTest::newRow("widened keeps it") << 1000.0 << 3000.0 << 2000.0 << 0.0 << 20000.0 << 2000.0 << 2000.0;
    }

    void RangeHoldsThePosition()
    {
        QFETCH(double, Min);
        QFETCH(double, Max);
        QFETCH(double, Position);
        QFETCH(double, NewMin);
        QFETCH(double, NewMax);
        QFETCH(double, AfterMin);
        QFETCH(double, AfterMax);
        FKnob->SetPositionMin(Min);
        FKnob->SetPositionMax(Max);
        // Set after both limits, since the default maximum of 100 would cut a start such as 15000
        // down to 100.
        FKnob->SetPosition(Position);
        FKnob->SetPositionMin(NewMin);
        QCOMPARE(FKnob->Position(), AfterMin);
        FKnob->SetPositionMax(NewMax);
        QCOMPARE(FKnob->Position(), AfterMax);
    }

    void SetPositionClampsToTheRange()
    {
        FKnob->SetPosition(250);
        QCOMPARE(FKnob->Position(), 100.0);
        FKnob->SetPosition(-3);
        QCOMPARE(FKnob->Position(), 0.0);
    }

    void LabelsFollowTheRange_data()
    {
        QTest::addColumn<double>("Min");
        QTest::addColumn<double>("Max");
        QTest::addColumn<QStringList>("Labels");
        QTest::newRow("full frequency range")
            << 0.0 << 20000.0 << QStringList{"0", "4000", "8000", "12000", "16000", "20000"};
        QTest::newRow("level") << 0.0 << 100.0 << QStringList{"0", "20", "40", "60", "80", "100"};
        QTest::newRow("band 0 - 10") << 0.0 << 10.0 << QStringList{"0", "2", "4", "6", "8", "10"};
        QTest::newRow("band 10 - 100") << 10.0 << 100.0 << QStringList{"10", "28", "46", "64", "82", "100"};
    }

    void LabelsFollowTheRange()
    {
        QFETCH(double, Min);
        QFETCH(double, Max);
        QFETCH(QStringList, Labels);
        FKnob->SetPositionMax(Max);
        FKnob->SetPositionMin(Min);
        for (int Index = 0; Index < Labels.size(); ++Index)
            QCOMPARE(FKnob->TickLabel(Index), Labels[Index]);
    }

    void DragTurnsByThePointersAngle()
    {
        // Over 0 .. 270 one degree of turn is one unit of position.
        FKnob->SetPositionMax(270);
        FKnob->SetPosition(100);
        SendMouse(*FKnob, QEvent::MouseButtonPress, OnKnob(*FKnob, 90));
        QVERIFY(FKnob->IsTurning());
        QCOMPARE(FSpy->count(), 0); // a press alone turns nothing

        // From 90 to 89.5 degrees is half a degree clockwise: 100 + 0.5 = 100.5.
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 89.5)); // clockwise: up
        QVERIFY(std::abs(FKnob->Position() - 100.5) < 1e-9);
        // Each move is measured from the one before: 120 - 89.5 = 30.5 degrees back, and 100.5 -
        // 30.5 = 70.
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 120)); // anticlockwise: down
        QVERIFY(std::abs(FKnob->Position() - 70) < 1e-9);
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 120, 30)); // same angle, no change
        QCOMPARE(FSpy->count(), 2);

        // Where the pointer's angle jumps from 180 to -180 the turn goes on smoothly.
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 175));
        // The move to 175 took off 55, leaving 15. -175 is the same direction as 185, so 10 more
        // come off and 5 remain. A plain difference of the two angles would be 350 degrees the
        // other way and throw the knob to its maximum.
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, -175));
        QVERIFY(std::abs(FKnob->Position() - 5) < 1e-9);
        // 75 degrees further would give -70, which is held at 0. The position still changes from 5
        // to 0, so this is the fifth and last event.
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, -100)); // far beyond the minimum
        QCOMPARE(FKnob->Position(), 0.0);
        SendMouse(*FKnob, QEvent::MouseButtonRelease, OnKnob(*FKnob, -100));
        QVERIFY(!FKnob->IsTurning());
        QCOMPARE(FSpy->count(), 5);

        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 0)); // released: no turn
        QCOMPARE(FSpy->count(), 5);
    }

    void PressBesideTheKnobDoesNotTurnIt()
    {
        // The following move reports the left button as held, so it is the place of the press that
        // keeps the knob still.
        SendMouse(*FKnob, QEvent::MouseButtonPress, QPointF(1, 1));
        SendMouse(*FKnob, QEvent::MouseMove, QPointF(1, 170));
        QVERIFY(!FKnob->IsTurning());
        QCOMPARE(FSpy->count(), 0);
    }

    // The press moves the focus, and the exit check of the box that had it shows a modal
    // box, which takes the release: the knob must not go on turning (its pointer red).
    void ModalBoxOnThePressEndsTheTurn()
    {
        QWidget Window;
        Window.resize(220, 220);
        auto* Edit = new TModalExit(&Window);
        auto* Knob = new TiKnob(&Window);
        Knob->setGeometry(0, 30, 208, 178);
        QSignalSpy Turns(Knob, &TiKnob::PositionChangeUser);
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        // Both Arm and the press on the window handle take window coordinates, so the point on the
        // knob is mapped first.
        const QPoint At = Knob->mapTo(&Window, OnKnob(*Knob, 90).toPoint());
        Edit->Arm(At);

        // Sent to the window, not to the knob, so that Qt moves the focus as for a real click. The
        // box opens inside the edit's focusOutEvent and is closed by its own timer, so it has come
        // and gone when this call returns.
        QTest::mousePress(Window.windowHandle(), Qt::LeftButton, {}, At);
        // Shows that the box really came up; without it the checks below would prove nothing.
        QCOMPARE(Edit->Boxes(), 1);
        QCOMPARE(Window.focusWidget(), Knob);
        QVERIFY(!Knob->IsTurning());
        // Were the knob still turning, this move from 90 to 45 degrees would change its position
        // and raise the event.
        SendMouse(*Knob, QEvent::MouseMove, OnKnob(*Knob, 45));
        QCOMPARE(Turns.count(), 0);
    }

    void HidingOrBlockingEndsTheTurn_data()
    {
        QTest::addColumn<bool>("ByKey"); // held by a key, otherwise by the mouse
        QTest::addColumn<bool>("Hide");  // otherwise a modal box comes up
        QTest::newRow("dragged, hidden") << false << true;
        QTest::newRow("dragged, blocked") << false << false;
        QTest::newRow("key held, blocked") << true << false;
    }

    void HidingOrBlockingEndsTheTurn()
    {
        QFETCH(bool, ByKey);
        QFETCH(bool, Hide);
        if (ByKey)
            QTest::keyPress(FKnob.get(), Qt::Key_Up);
        else
            SendMouse(*FKnob, QEvent::MouseButtonPress, OnKnob(*FKnob, 90));
        QVERIFY(FKnob->IsTurning());
        if (Hide) {
            FKnob->hide();
            FKnob->show();
        } else {
            QDialog Box(FKnob.get());
            QTimer::singleShot(0, &Box, &QDialog::accept);
            Box.exec();
        }
        QVERIFY(!FKnob->IsTurning());
        const qsizetype Turns = FSpy->count();
        SendMouse(*FKnob, QEvent::MouseMove, OnKnob(*FKnob, 45));
        QCOMPARE(FSpy->count(), Turns);
    }

    // Ctrl makes the wheel fine, Shift makes the wheel and the page keys coarse; the other
    // steps stay as they are.
    void ModifiersMakeFineAndCoarseSteps_data()
    {
        QTest::addColumn<int>("Key"); // 0: a wheel notch away instead
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<double>("Expected");
        QTest::newRow("ctrl wheel") << 0 << int(Qt::ControlModifier) << 1000.1;
        QTest::newRow("shift wheel") << 0 << int(Qt::ShiftModifier) << 1100.0;
        QTest::newRow("plain wheel") << 0 << int(Qt::NoModifier) << 1001.0;
        QTest::newRow("shift page up") << int(Qt::Key_PageUp) << int(Qt::ShiftModifier) << 1100.0;
        QTest::newRow("shift page down") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << 900.0;
        QTest::newRow("shift arrow") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 1000.1;
        QTest::newRow("ctrl page up") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 1001.0;
    }

    void ModifiersMakeFineAndCoarseSteps()
    {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(double, Expected);
        FKnob->SetPositionMax(20000);
        FKnob->SetKeyCoarseStepSize(100);
        FKnob->SetPosition(1000);
        const auto Keys = Qt::KeyboardModifiers(Modifiers);
        if (Key)
            QTest::keyClick(FKnob.get(), Qt::Key(Key), Keys);
        else
            SendWheel(*FKnob, 120, Keys);
        QVERIFY(std::abs(FKnob->Position() - Expected) < 1e-9);
        QCOMPARE(FSpy->count(), 1);
    }

    // With Shift a drag follows the pointer's motion, an arrow step a pixel up or to the
    // right, on the arrow steps' grid, wherever the pointer goes around the knob.
    void ShiftDragTurnsFinelyOnTheStepGrid()
    {
        FKnob->SetPositionMax(20000);
        FKnob->SetPosition(997.34);
        const QPointF End = DragPixels(*FKnob, OnKnob(*FKnob, 90), 27, Qt::ShiftModifier);
        QCOMPARE(FKnob->Position(), 1000.0); // exactly: the grid's own value
        QCOMPARE(FSpy->count(), 27);

        // Across the knob's centre and back, a pixel left: the angle plays no part.
        SendMouse(*FKnob, QEvent::MouseButtonPress, End, Qt::ShiftModifier);
        SendMouse(*FKnob, QEvent::MouseMove, End + QPointF(0, 60), Qt::ShiftModifier);
        SendMouse(*FKnob, QEvent::MouseMove, End + QPointF(-1, 0), Qt::ShiftModifier);
        QCOMPARE(FKnob->Position(), 999.9);
        // Shift let go mid-drag: the angle leads again, from where the pointer is.
        SendMouse(*FKnob, QEvent::MouseMove, End + QPointF(-1, 1), Qt::NoModifier);
        SendMouse(*FKnob, QEvent::MouseButtonRelease, End + QPointF(-1, 1));
        QVERIFY(std::abs(FKnob->Position() - 999.9) < 20000.0 / 270 * 3); // a small angle, not a jump
    }

    void LogScaleStartsAtItsFloorAndLabelsTheDecades_data()
    {
        QTest::addColumn<double>("Min");
        QTest::addColumn<double>("Max");
        QTest::addColumn<double>("Floor");
        QTest::addColumn<bool>("Logarithmic");
        QTest::addColumn<QStringList>("Labels");
        QTest::newRow("full range") << 0.0 << 20000.0 << 20.0 << true
                                    << QStringList{"20", "100", "1000", "10000", "20000"};
        QTest::newRow("floor off") << 0.0 << 20000.0 << 0.0 << false
                                   << QStringList{"0", "4000", "8000", "12000", "16000", "20000"};
        QTest::newRow("band 0 - 10, below the floor")
            << 0.0 << 10.0 << 20.0 << false << QStringList{"0", "2", "4", "6", "8", "10"};
        QTest::newRow("band 100 - 1000, not from zero")
            << 100.0 << 1000.0 << 20.0 << false << QStringList{"100", "280", "460", "640", "820", "1000"};
    }

    void LogScaleStartsAtItsFloorAndLabelsTheDecades()
    {
        QFETCH(double, Min);
        QFETCH(double, Max);
        QFETCH(double, Floor);
        QFETCH(bool, Logarithmic);
        QFETCH(QStringList, Labels);
        FKnob->SetPositionMax(Max);
        FKnob->SetPositionMin(Min);
        FKnob->SetLogScaleFloor(Floor);
        QCOMPARE(FKnob->Logarithmic(), Logarithmic);
        QCOMPARE(FKnob->PositionMin(), Logarithmic ? Floor : Min);
        QCOMPARE(FKnob->Position(), FKnob->PositionMin());
        QStringList Shown;
        for (int Index = 0; Index < FKnob->TickLabelCount(); ++Index)
            Shown << FKnob->TickLabel(Index);
        QCOMPARE(Shown, Labels);
        // The geometric middle of the range stands at the top.
        const double Middle = Logarithmic ? std::sqrt(Floor * Max) : (Min + Max) / 2;
        QVERIFY(std::abs(FKnob->AngleOf(Middle) - 90) < 1e-9);
        QCOMPARE(FSpy->count(), 0);

        // The floor taken away gives the range back as it was asked.
        FKnob->SetLogScaleFloor(0);
        QCOMPARE(FKnob->PositionMin(), Min);
        QCOMPARE(FKnob->TickLabel(0), QString::number(Min));
    }

    // On the logarithmic scale a pixel of plain drag is the same small share of an octave
    // anywhere, up or down.
    void LogDragMovesByTheSameShareEverywhere_data()
    {
        QTest::addColumn<double>("Start");
        QTest::addColumn<int>("Pixels");
        QTest::newRow("20 Hz, up") << 20.0 << 1;
        QTest::newRow("1 kHz, up") << 1000.0 << 1;
        QTest::newRow("1 kHz, down") << 1000.0 << -1;
        QTest::newRow("20 kHz, down") << 20000.0 << -1;
    }

    void LogDragMovesByTheSameShareEverywhere()
    {
        QFETCH(double, Start);
        QFETCH(int, Pixels);
        FKnob->SetPositionMax(20000);
        FKnob->SetLogScaleFloor(20);
        FKnob->SetPosition(Start);
        DragPixels(*FKnob, OnKnob(*FKnob, 90), Pixels);
        const double Share = std::abs(FKnob->Position() / Start - 1);
        QVERIFY2(Share > 0.004 && Share <= 0.005, qPrintable(QString::number(Share)));
    }

    // From the bottom of the logarithmic scale to 1000.0 Hz by hand: one plain drag to near
    // it, stopped at the pixel that comes nearest, and one Shift-drag for the rest; each
    // within a small screen.
    void ThousandHertzIsReachedInTwoDrags()
    {
        FKnob->SetPositionMax(20000);
        FKnob->SetLogScaleFloor(20);
        QCOMPARE(FKnob->Position(), 20.0);
        int Pixels = 0;
        while (std::abs(FKnob->Position() * std::exp2(TiKnob::LogDragOctavesPerPixel) - 1000) <
               std::abs(FKnob->Position() - 1000))
            FKnob->SetPosition(FKnob->Position() * std::exp2(TiKnob::LogDragOctavesPerPixel)), ++Pixels;
        FKnob->SetPosition(20);
        DragPixels(*FKnob, OnKnob(*FKnob, 90), Pixels);
        QVERIFY(Pixels / 2 < 768);
        const double Near = FKnob->Position();
        QVERIFY2(std::abs(Near - 1000) < 5, qPrintable(QString::number(Near)));
        DragPixels(*FKnob, OnKnob(*FKnob, 90), int(std::lround((1000 - Near) * 10)), Qt::ShiftModifier);
        QCOMPARE(FKnob->Position(), 1000.0);
    }

    void WheelTakesOneStepPer30Milliseconds_data()
    {
        QTest::addColumn<QList<int>>("Times"); // of the wheel notches, in ms
        QTest::addColumn<double>("Expected");
        QTest::newRow("10 ms apart") << QList<int>{0, 10} << 51.0;
        QTest::newRow("29 ms apart") << QList<int>{0, 29} << 51.0;
        // The limit itself counts: a notch exactly 30 ms after the last accepted one is taken.
        QTest::newRow("30 ms apart") << QList<int>{0, 30} << 52.0;
        // The notch at 20 is dropped and the one at 30 is measured from 0, so two steps are made.
        // Measured from 20 it would be only 10 ms late and be dropped too, giving 51.
        QTest::newRow("throttled notch does not restart the interval") << QList<int>{0, 20, 30} << 52.0;
        QTest::newRow("burst") << QList<int>{0, 5, 10, 15, 20, 25, 60} << 52.0;
    }

    void WheelTakesOneStepPer30Milliseconds()
    {
        QFETCH(QList<int>, Times);
        QFETCH(double, Expected);
        FKnob->SetPosition(50);
        // Earlier rows have moved FNow on, so the times of this row are added to wherever it
        // stands now.
        const milliseconds Start = FNow;
        for (int Time : Times) {
            FNow = Start + milliseconds(Time);
            SendWheel(*FKnob, 120);
        }
        QCOMPARE(FKnob->Position(), Expected);
        // Each accepted notch is one step of 1 and one event, so 52 means two events; a dropped
        // notch must raise none.
        QCOMPARE(FSpy->count(), int(Expected - 50));
    }
};

QTEST_MAIN(TestKnob)
#include "TestKnob.moc"
