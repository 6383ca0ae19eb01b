// The LED bar's contracts: the position stays in its range, segments light from the
// minimum's end in their sections' colours with the same glow whatever their spacing, a
// step repaints only the segments it changed and shows what a whole repaint shows (a
// timer's step before it returns), and pointer moves reach a handler that can rebuild the
// hint the tooltip then shows.

#include "TiLedBar.h"

#include <QPaintEvent>
#include <QScreen>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

// Records the areas that the watched widgets repaint.
class TPaintRecorder : public QObject {
public:
    QRegion Painted;
    int Paints = 0;

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Paints;
            Painted |= static_cast<QPaintEvent*>(Event)->region();
        }
        return QObject::eventFilter(Watched, Event);
    }
    void Clear()
    {
        Painted = QRegion();
        Paints = 0;
    }
};

} // namespace

class TestLedBar : public QObject {
    Q_OBJECT

    std::unique_ptr<TiLedBar> FBar;

private slots:
    void init()
    {
        // A raised one-pixel frame and a margin of 1 leave 40 pixels: ten segments of 3 + 1.
        FBar = std::make_unique<TiLedBar>();
        FBar->resize(15, 44);
        FBar->show(); // a hidden widget gets its resize events only when shown
    }

    void PositionStaysInTheRange_data()
    {
        QTest::addColumn<double>("Min");
        QTest::addColumn<double>("Max");
        QTest::addColumn<double>("Value");
        QTest::addColumn<double>("Expected");
        QTest::newRow("inside") << 10.0 << 20000.0 << 7000.0 << 7000.0;
        QTest::newRow("below the minimum") << 10.0 << 20000.0 << 7.0 << 10.0;
        QTest::newRow("zero below a minimum of 10") << 10.0 << 20000.0 << 0.0 << 10.0;
        QTest::newRow("above the maximum") << 0.0 << 100.0 << 101.0 << 100.0;
        QTest::newRow("at the maximum") << 0.0 << 100.0 << 100.0 << 100.0;
    }

    void PositionStaysInTheRange()
    {
        QFETCH(double, Min);
        QFETCH(double, Max);
        QFETCH(double, Value);
        QFETCH(double, Expected);
        FBar->SetPositionMax(Max);
        FBar->SetPositionMin(Min);
        FBar->SetPosition(Value);
        QCOMPARE(FBar->Position(), Expected);
    }

    void RangeChangeClampsThePosition()
    {
        FBar->SetPosition(80);
        FBar->SetPositionMax(50);
        QCOMPARE(FBar->Position(), 50.0);
        FBar->SetPositionMin(60);
        QCOMPARE(FBar->Position(), 60.0);
    }

    void SegmentsLightFromTheMinimum_data()
    {
        QTest::addColumn<double>("Value");
        QTest::addColumn<int>("Lit");
        QTest::newRow("minimum") << 0.0 << 0;
        QTest::newRow("below half a segment") << 4.9 << 0;
        QTest::newRow("half a segment") << 5.0 << 1;
        QTest::newRow("middle") << 54.0 << 5;
        QTest::newRow("maximum") << 100.0 << 10;
    }

    void SegmentsLightFromTheMinimum()
    {
        QFETCH(double, Value);
        QFETCH(int, Lit);
        QCOMPARE(FBar->SegmentCount(), 10);
        FBar->SetPosition(Value);
        QCOMPARE(FBar->LitCount(), Lit);
    }

    void SegmentsRunFromTheMinimumsEnd()
    {
        QVERIFY(FBar->SegmentRect(0).top() > FBar->SegmentRect(1).top()); // upwards
        QCOMPARE(FBar->SegmentRect(0).bottom(), 44 - 1 - 2);
        FBar->resize(44, 15);
        FBar->SetOrientation(TiOrientation::ioHorizontal);
        QCOMPARE(FBar->SegmentCount(), 10);
        QVERIFY(FBar->SegmentRect(0).left() < FBar->SegmentRect(1).left()); // to the right
        QCOMPARE(FBar->SegmentRect(0).left(), 2);
        // Segment size 1 with spacing 2 over the run indicator's 211 x 35.
        FBar->resize(211, 35);
        FBar->SetSegmentSize(1);
        FBar->SetSegmentSpacing(2);
        QCOMPARE(FBar->SegmentCount(), (211 - 4 + 2) / 3);
    }

    void SectionsColourTheSegments()
    {
        // Segment middles lie at 5, 15, .. 95; a section takes its end value.
        FBar->SetSectionEnd1(50);
        FBar->SetSectionEnd2(75);
        const QList<QColor> Expected = {Qt::cyan,   Qt::cyan,   Qt::cyan,   Qt::cyan, Qt::cyan,
                                        Qt::yellow, Qt::yellow, Qt::yellow, Qt::red,  Qt::red};
        FBar->SetSectionColor1(Qt::cyan);
        for (int Index = 0; Index < 10; ++Index)
            QCOMPARE(FBar->SegmentColor(Index), Expected[Index]);
        FBar->SetSectionCount(1);
        QCOMPARE(FBar->SegmentColor(9), QColor(Qt::cyan));
    }

    // The glow around a lit segment is the same colour whether it lies in a wide gap or in
    // a narrow one, in every section.
    void GlowIsTheSameWhateverTheSpacing_data()
    {
        QTest::addColumn<double>("Position");
        QTest::newRow("first section") << 30.0;
        QTest::newRow("second section") << 60.0;
        QTest::newRow("third section") << 90.0;
    }

    void GlowIsTheSameWhateverTheSpacing()
    {
        QFETCH(double, Position);
        // The glow just past the last lit segment, half-way across the bar.
        const auto Glow = [&](int Spacing) {
            TiLedBar Bar;
            Bar.resize(211, 35);
            Bar.SetOrientation(TiOrientation::ioHorizontal);
            Bar.SetBackgroundColor(QColor(0x5C, 0x69, 0x94));
            Bar.SetSegmentSize(1);
            Bar.SetSegmentSpacing(Spacing);
            Bar.SetPosition(Position);
            const QRect Last = Bar.SegmentRect(Bar.LitCount() - 1);
            return Bar.grab().toImage().pixelColor(Last.right() + 1, Last.center().y());
        };
        const QColor Wide = Glow(2), Narrow = Glow(1);
        QCOMPARE(Wide, Narrow);
        QVERIFY(Wide != QColor(0x5C, 0x69, 0x94));
    }

    // A bar on a window runs through its range step by step, as the run indicator does, and
    // jumps: every step repaints the segments that changed and nothing else, not even the
    // window behind the bar, and what the screen then shows is what a whole repaint shows.
    // A timer's steps (StepTo) are on the screen before they return.
    void StepsRepaintOnlyTheChangedSegments_data()
    {
        QTest::addColumn<bool>("Vertical");
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<int>("SegmentSize");
        QTest::addColumn<int>("Spacing");
        QTest::addColumn<int>("Margin");
        QTest::addColumn<bool>("Timed");
        QTest::newRow("run indicator") << false << QSize(211, 35) << 1 << 2 << 1 << true;
        QTest::newRow("wide run indicator") << false << QSize(500, 35) << 1 << 2 << 1 << true;
        QTest::newRow("run indicator, set") << false << QSize(211, 35) << 1 << 2 << 1 << false;
        QTest::newRow("level bar, glow touching the frame") << true << QSize(15, 227) << 3 << 1 << 0 << false;
    }

    void StepsRepaintOnlyTheChangedSegments()
    {
        QFETCH(bool, Vertical);
        QFETCH(QSize, Size);
        QFETCH(int, SegmentSize);
        QFETCH(int, Spacing);
        QFETCH(int, Margin);
        QFETCH(bool, Timed);
        FBar.reset();
        QWidget Window;
        Window.resize(Size + QSize(20, 20));
        auto* Bar = new TiLedBar(&Window);
        Bar->setGeometry(QRect(QPoint(10, 10), Size));
        Bar->SetOrientation(Vertical ? TiOrientation::ioVertical : TiOrientation::ioHorizontal);
        Bar->SetBorderStyle(Vertical ? TiBevelStyle::ibsRaised : TiBevelStyle::ibsLowered);
        Bar->SetSegmentSize(SegmentSize);
        Bar->SetSegmentSpacing(Spacing);
        Bar->SetSegmentMargin(Margin);
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));

        TPaintRecorder OnBar, Behind;
        Bar->installEventFilter(&OnBar);
        Window.installEventFilter(&Behind);
        QList<double> Steps;
        for (int Position = 1; Position <= 100; ++Position)
            Steps << Position;
        Steps << 0 << 37 << 37.2 << 81 << 12 << 100 << 0;
        for (const double Position : Steps) {
            const int Before = Bar->LitCount();
            OnBar.Clear();
            if (Timed) {
                Bar->StepTo(Position);
            } else {
                Bar->SetPosition(Position);
                QCoreApplication::processEvents();
            }
            const int Low = std::min(Before, Bar->LitCount()), High = std::max(Before, Bar->LitCount());
            QRect Changed;
            for (int Index = Low; Index < High; ++Index)
                Changed |= Bar->SegmentRect(Index);
            // Each changed segment with its glow into the gaps beside it, no more.
            QCOMPARE(OnBar.Paints, High > Low ? 1 : 0);
            const QRect Allowed =
                Vertical ? Changed.adjusted(0, -Spacing, 0, Spacing) : Changed.adjusted(-Spacing, 0, Spacing, 0);
            QVERIFY2(
                OnBar.Painted.isEmpty() || Allowed.contains(OnBar.Painted.boundingRect()),
                qPrintable(QString("at %1 the bar repainted %2").arg(Position).arg(QDebug::toString(OnBar.Painted))));
            const QImage Shown = Window.screen()->grabWindow(Window.winId()).toImage().copy(Bar->geometry());
            QCOMPARE(Shown.convertToFormat(QImage::Format_RGB32),
                     Bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
        QCOMPARE(Behind.Paints, 0);
    }

    void MouseMoveReachesTheHintHandler()
    {
        QList<QPoint> Moves;
        connect(FBar.get(), &TiLedBar::MouseMove, this, [&](Qt::KeyboardModifiers Shift, int X, int Y) {
            QCOMPARE(Shift, Qt::ShiftModifier);
            Moves.append(QPoint(X, Y));
            FBar->SetHint(QString("Уровень громкости %1.").arg(Moves.size()));
        });
        for (const QPoint At : {QPoint(3, 7), QPoint(4, 20)}) {
            // No button held: the bar tracks the pointer.
            QMouseEvent Move(QEvent::MouseMove, At, FBar->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                             Qt::ShiftModifier);
            QApplication::sendEvent(FBar.get(), &Move);
        }
        QCOMPARE(Moves, (QList<QPoint>{{3, 7}, {4, 20}}));

        QHelpEvent Help(QEvent::ToolTip, QPoint(4, 20), FBar->mapToGlobal(QPoint(4, 20)));
        QApplication::sendEvent(FBar.get(), &Help);
        QCOMPARE(QToolTip::text(), QString("Уровень громкости 2."));
    }
};

QTEST_MAIN(TestLedBar)
#include "TestLedBar.moc"
