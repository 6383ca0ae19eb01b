// The borderless window's own handling: dragging by the background, minimizing, closing
// (which ends the event loop and the sound) and the modal About window.

#include "TPanelFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "TLbButton.h"
#include "TPanel.h"
#include "TSoundService.h"
#include "TSpeedButton.h"

namespace {

constexpr std::uint32_t VolumeBefore = 0x40004000;

// A mouse move delivered to W whatever buttons are held, also none.
void Move(QWidget* W, QPoint At, Qt::MouseButtons Held = Qt::NoButton)
{
    QMouseEvent Event(QEvent::MouseMove, At, W->mapToGlobal(At), Qt::NoButton, Held, Qt::NoModifier);
    QApplication::sendEvent(W, &Event);
}

} // namespace

class TForm1WindowTest : public QObject, TPanelFixture {
    Q_OBJECT

    // The window itself, or one of its controls by name.
    QWidget* Surface(const QString& Name) const
    {
        return Name == "Form1" ? FForm.get() : FForm->findChild<QWidget*>(Name);
    }

private slots:
    void init()
    {
        TSoundService::Instance().SetVolume(VolumeBefore);
        FForm = std::make_unique<TForm1>();
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }

    void cleanup() { FForm.reset(); }

    // Centred on the free area, moved only as far as the panel at its largest (the extras
    // open, playing) needs to stay on it from the same corner. On the tests' screen there is
    // room below for the run strip, but not right of the centred place for the extras.
    void FirstShownCentred()
    {
        const QRect Area = FForm->screen()->availableGeometry(), Frame = FForm->frameGeometry();
        QVERIFY(Area.contains(QRect(Frame.topLeft(), TForm1Layout::Largest)));
        QCOMPARE(Frame.center().y(), Area.center().y());
        QVERIFY(Area.center().x() + TForm1Layout::Largest.width() - Frame.width() / 2 > Area.right());
        QCOMPARE(Frame.left() + TForm1Layout::Largest.width() - 1, Area.right());
    }

    // A left press on the background, a move by (Dx, Dy): the window follows, and the
    // pressed point stays under the cursor. The screen's edge is no limit.
    void LeftDragMovesTheWindow_data()
    {
        QTest::addColumn<QString>("Surface");
        QTest::addColumn<QPoint>("Press");
        QTest::addColumn<QPoint>("Delta");
        QTest::newRow("left margin") << "Panel1" << QPoint(4, 300) << QPoint(30, 20);
        QTest::newRow("between strips") << "Panel1" << QPoint(140, 56) << QPoint(-15, 40);
        QTest::newRow("bottom corner") << "Panel1" << QPoint(271, 644) << QPoint(7, -9);
        QTest::newRow("off the desktop") << "Panel1" << QPoint(4, 4) << QPoint(-2000, -1500);
        QTest::newRow("window itself") << "Form1" << QPoint(2, 2) << QPoint(25, 35);
    }

    void LeftDragMovesTheWindow()
    {
        QFETCH(QString, Surface);
        QFETCH(QPoint, Press);
        QFETCH(QPoint, Delta);
        QWidget* W = this->Surface(Surface);
        if (W == FForm->Panel1)
            QCOMPARE(FForm->childAt(Press), FForm->Panel1); // the point is bare background
        FForm->move(200, 150);
        const QPoint Start = FForm->pos();

        QTest::mousePress(W, Qt::LeftButton, {}, Press);
        QVERIFY(FForm->Dragging());
        QTest::mouseMove(W, Press + Delta);
        QCOMPARE(FForm->pos(), Start + Delta);
        QTest::mouseMove(W, Press); // the cursor, relative to the moved window, where it was pressed
        QCOMPARE(FForm->pos(), Start + Delta);
        QTest::mouseRelease(W, Qt::LeftButton, {}, Press);
        QVERIFY(!FForm->Dragging());

        Move(W, Press + Delta);
        QCOMPARE(FForm->pos(), Start + Delta);
    }

    void OtherButtonsDoNotDrag_data()
    {
        QTest::addColumn<QString>("Surface");
        QTest::addColumn<Qt::MouseButton>("Button");
        QTest::newRow("right on Panel1") << "Panel1" << Qt::RightButton;
        QTest::newRow("middle on Panel1") << "Panel1" << Qt::MiddleButton;
        QTest::newRow("right on the window") << "Form1" << Qt::RightButton;
    }

    void OtherButtonsDoNotDrag()
    {
        QFETCH(QString, Surface);
        QFETCH(Qt::MouseButton, Button);
        QWidget* W = this->Surface(Surface);
        const QPoint Press(4, 300), Start = FForm->pos();
        QTest::mousePress(W, Button, {}, Press);
        QVERIFY(!FForm->Dragging());
        QTest::mouseMove(W, Press + QPoint(40, 30));
        QTest::mouseRelease(W, Button, {}, Press + QPoint(40, 30));
        QCOMPARE(FForm->pos(), Start);
    }

    // Releasing any button ends the drag, even while the left one is still held.
    void AnyReleaseEndsTheDrag_data()
    {
        QTest::addColumn<Qt::MouseButton>("Released");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void AnyReleaseEndsTheDrag()
    {
        QFETCH(Qt::MouseButton, Released);
        QWidget* Panel1 = FForm->Panel1;
        const QPoint Press(4, 300), Start = FForm->pos();
        QTest::mousePress(Panel1, Qt::LeftButton, {}, Press);
        if (Released != Qt::LeftButton)
            QTest::mousePress(Panel1, Released, {}, Press);
        QVERIFY(FForm->Dragging());
        QTest::mouseRelease(Panel1, Released, {}, Press);
        QVERIFY(!FForm->Dragging());
        Move(Panel1, Press + QPoint(50, 60), Released == Qt::LeftButton ? Qt::NoButton : Qt::LeftButton);
        QCOMPARE(FForm->pos(), Start);
        if (Released != Qt::LeftButton)
            QTest::mouseRelease(Panel1, Qt::LeftButton, {}, Press + QPoint(50, 60));
    }

    void MovingWithoutAPressDoesNothing()
    {
        const QPoint Start = FForm->pos();
        for (QWidget* W : {static_cast<QWidget*>(FForm->Panel1), static_cast<QWidget*>(FForm.get())}) {
            Move(W, QPoint(4, 300));
            Move(W, QPoint(90, 320));
        }
        QCOMPARE(FForm->pos(), Start);
        QVERIFY(!FForm->Dragging());
    }

    // Presses go where the platform puts them: to the control under the point, which
    // keeps them; only bare background drags. Local is a point of the control
    // that nothing covers (null: its centre).
    void OnlyTheBackgroundDrags_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QPoint>("Local");
        QTest::addColumn<bool>("Drags");
        QTest::newRow("background beside the run strip") << "Panel1" << QPoint(45, 660) << true;
        QTest::newRow("background right of the extras") << "Panel1" << QPoint(576, 300) << true;
        QTest::newRow("knob") << "iKnob1" << QPoint() << false;
        QTest::newRow("speed button") << "SpeedButton3" << QPoint() << false;
        QTest::newRow("display") << "iSevenSegmentAnalog1" << QPoint() << false;
        QTest::newRow("framed label") << "iLabel3" << QPoint() << false;
        QTest::newRow("loudspeaker image") << "Image1" << QPoint() << false;
        QTest::newRow("preview image") << "Image2" << QPoint() << false;
        QTest::newRow("bevel edge") << "Bevel3" << QPoint(1, 1) << false;
        QTest::newRow("run indicator") << "iLedBar3" << QPoint() << false;
        QTest::newRow("title strip") << "Panel4" << QPoint(2, 2) << true;
        QTest::newRow("radio button") << "RadioButton3" << QPoint(5, 5) << false;
    }

    void OnlyTheBackgroundDrags()
    {
        QFETCH(QString, Control);
        QFETCH(QPoint, Local);
        QFETCH(bool, Drags);
        FForm->resize(580, 699); // every area in view
        FForm->move(200, 150);
        const QPoint Start = FForm->pos(), Delta(-20, 15);
        QWidget* W = Surface(Control);
        QVERIFY(W);
        if (Local.isNull())
            Local = W->rect().center();
        const QPoint At = W->mapTo(FForm.get(), Local);
        QCOMPARE(FForm->childAt(At), W);

        QWindow* Window = FForm->windowHandle();
        QTest::mousePress(Window, Qt::LeftButton, {}, At);
        QCOMPARE(FForm->Dragging(), Drags);
        const QPoint Cursor = Window->mapToGlobal(At + Delta);
        QTest::mouseMove(Window, At + Delta);
        QTest::mouseRelease(Window, Qt::LeftButton, {}, Window->mapFromGlobal(Cursor)); // where the cursor stayed
        QCOMPARE(FForm->pos(), Drags ? Start + Delta : Start);
    }

    // Every bare area of the panel, in either half, on the extras panel and in the strips,
    // is background: a left press drags the window from there, a right click opens the
    // panel's menu where it was clicked. Local is a point of the area that nothing covers.
    void BareAreasDragAndOpenTheMenu_data()
    {
        QTest::addColumn<QString>("Area");
        QTest::addColumn<QPoint>("Local");
        QTest::newRow("outer frame") << "Panel1" << QPoint(4, 300);
        QTest::newRow("title strip") << "Panel4" << QPoint(2, 2);
        QTest::newRow("frequency half") << "Panel2" << QPoint(3, 150);
        QTest::newRow("level half") << "Panel2" << QPoint(240, 510);
        QTest::newRow("start strip") << "Panel3" << QPoint(3, 27);
        QTest::newRow("extras panel") << "Panel6" << QPoint(5, 20);
        QTest::newRow("waveform box") << "GroupBox1" << QPoint(240, 40);
        QTest::newRow("waveform box caption") << "GroupBox1" << QPoint(30, 4);
        QTest::newRow("preview frame") << "Panel7" << QPoint(2, 60);
        QTest::newRow("quality box") << "GroupBox2" << QPoint(130, 35);
        QTest::newRow("output box") << "GroupBox3" << QPoint(130, 40);
        QTest::newRow("duration box") << "GroupBox4" << QPoint(10, 100);
        QTest::newRow("duration caption") << "Label1" << QPoint(10, 8);
    }

    void BareAreasDragAndOpenTheMenu()
    {
        QFETCH(QString, Area);
        QFETCH(QPoint, Local);
        FForm->resize(580, 699); // every area in view
        FForm->move(200, 150);
        QWidget* W = Surface(Area);
        QVERIFY(W);
        const QPoint At = W->mapTo(FForm.get(), Local);
        QCOMPARE(FForm->childAt(At), W);
        QWindow* Window = FForm->windowHandle();

        const QPoint Start = FForm->pos(), Delta(-20, 15);
        QTest::mousePress(Window, Qt::LeftButton, {}, At);
        QVERIFY(FForm->Dragging());
        const QPoint Cursor = Window->mapToGlobal(At + Delta);
        QTest::mouseMove(Window, At + Delta);
        QTest::mouseRelease(Window, Qt::LeftButton, {}, Window->mapFromGlobal(Cursor));
        QVERIFY(!FForm->Dragging());
        QCOMPARE(FForm->pos(), Start + Delta);

        const QPoint Global = Window->mapToGlobal(At);
        QTest::mousePress(Window, Qt::RightButton, {}, At);
        QTest::mouseRelease(Window, Qt::RightButton, {}, At);
        QVERIFY(!FForm->Dragging());
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(Menu);
        QCOMPARE(Menu->objectName(), QString("PanelMenu"));
        QVERIFY(QTest::qWaitForWindowExposed(Menu));
        // Where it was clicked, unless the screen's edge pushed it back.
        const QRect Screen = Menu->screen()->availableGeometry();
        if (Screen.contains(QRect(Global, Menu->size())))
            QCOMPARE(Menu->pos(), Global);
        Menu->close();
        QCOMPARE(FForm->pos(), Start + Delta);
    }

    void MinimizeButton()
    {
        QTest::mouseClick(FForm->SpeedButton2, Qt::LeftButton);
        QVERIFY(FForm->windowState().testFlag(Qt::WindowMinimized));
        FForm->showNormal(); // as the desktop restores it
        QVERIFY(!FForm->isMinimized());
        QTest::mouseClick(FForm->SpeedButton2, Qt::LeftButton);
        QVERIFY(FForm->isMinimized());
    }

    // Closing while an endless tone plays ends the program's event loop and the sound;
    // the window's end gives the output its volume back.
    void CloseButtonEndsProgramAndSound()
    {
        QVERIFY(FForm->CheckBox1->isChecked());
        QTest::mouseClick(FForm->LbButton1, Qt::LeftButton);
        QVERIFY(TSoundService::Instance().IsPlaying());
        QVERIFY(TSoundService::Instance().IsLooping());

        QTimer::singleShot(0, FForm->SpeedButton1, [this] { QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton); });
        QTimer Watchdog; // only so that a window that stays open fails instead of hanging
        Watchdog.callOnTimeout([] { QApplication::exit(1); });
        Watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!FForm->isVisible());
        QVERIFY(!TSoundService::Instance().IsPlaying());

        FForm.reset();
        QCOMPARE(TSoundService::Instance().Volume(), VolumeBefore);
    }

    // The About button shows the About window modally; meanwhile the main window takes no
    // input, afterwards it does again.
    void AboutButtonShowsAboutWindowModally()
    {
        QDialog About;
        FForm->SetAboutWindow(&About);
        QWindow* Main = FForm->windowHandle();
        QWidget* Modal = nullptr;
        bool DraggedMeanwhile = true;
        QTimer::singleShot(0, &About, [&] {
            Modal = QApplication::activeModalWidget();
            QTest::mousePress(Main, Qt::LeftButton, {}, Background);
            DraggedMeanwhile = FForm->Dragging();
            QTest::mouseRelease(Main, Qt::LeftButton, {}, Background);
            About.close();
        });
        QTest::mouseClick(FForm->SpeedButton4, Qt::LeftButton);
        QCOMPARE(Modal, &About);
        QVERIFY(!DraggedMeanwhile);
        QVERIFY(About.isHidden());

        QTest::mousePress(Main, Qt::LeftButton, {}, Background);
        QVERIFY(FForm->Dragging());
        QTest::mouseRelease(Main, Qt::LeftButton, {}, Background);
    }
};

QTEST_MAIN(TForm1WindowTest)
#include "TForm1WindowTest.moc"
