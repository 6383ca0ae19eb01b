// The LED bar's contracts: the position stays in its range, segments light from the
// minimum's end in their sections' colours, and pointer moves reach a handler that can
// rebuild the hint the tooltip then shows.

#include "TiLedBar.h"

#include <QToolTip>
#include <QtTest>
#include <memory>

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
        const QList<QColor> Expected = {Qt::cyan, Qt::cyan, Qt::cyan, Qt::cyan, Qt::cyan,
                                        Qt::yellow, Qt::yellow, Qt::yellow, Qt::red, Qt::red};
        FBar->SetSectionColor1(Qt::cyan);
        for (int Index = 0; Index < 10; ++Index)
            QCOMPARE(FBar->SegmentColor(Index), Expected[Index]);
        FBar->SetSectionCount(1);
        QCOMPARE(FBar->SegmentColor(9), QColor(Qt::cyan));
    }

    void MouseMoveReachesTheHintHandler()
    {
        QList<QPoint> Moves;
        connect(FBar.get(), &TiLedBar::MouseMove, this,
                [&](Qt::KeyboardModifiers Shift, int X, int Y) {
                    QCOMPARE(Shift, Qt::ShiftModifier);
                    Moves.append(QPoint(X, Y));
                    FBar->SetHint(QString("Уровень громкости %1.").arg(Moves.size()));
                });
        for (const QPoint At : {QPoint(3, 7), QPoint(4, 20)}) {
            // No button held: the bar tracks the pointer.
            QMouseEvent Move(QEvent::MouseMove, At, FBar->mapToGlobal(At), Qt::NoButton,
                             Qt::NoButton, Qt::ShiftModifier);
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
