// The range model under the knob and the LED bar: where a value lands, when a change is
// reported (a widget redraws only then), and where a value lies along the range.

#include "TRange.h"

#include <QtTest>
#include <limits>

class TestRange : public QObject {
    Q_OBJECT

private slots:
    void ClampedKeepsValuesInside()
    {
        const double NaN = std::numeric_limits<double>::quiet_NaN();
        struct TCase {
            double Min, Max, Value, Expected;
        };
        const TCase Cases[] = {
            {10, 20000, 7000, 7000}, {10, 20000, 7, 10}, {10, 20000, 25000, 20000},
            {0, 100, 100, 100},      {50, 40, 45, 50}, // the minimum wins over the maximum
            {0, 100, NaN, 0},        {5, 5, 6, 5},
        };
        for (const TCase& C : Cases) {
            TRange Range;
            Range.SetMax(C.Max);
            Range.SetMin(C.Min);
            QCOMPARE(Range.Clamped(C.Value), C.Expected);
            Range.SetPosition(C.Value);
            QCOMPARE(Range.Position(), C.Expected);
        }
    }

    // A setter is true only when it changed what it sets; a bound takes the position along.
    void SettersReportRealChanges()
    {
        TRange Range; // 0 to 100 at 0
        QVERIFY(Range.SetPosition(250));
        QCOMPARE(Range.Position(), 100.0);
        QVERIFY(!Range.SetPosition(300)); // still held at 100
        QVERIFY(!Range.SetMax(100));
        QVERIFY(Range.SetMax(50));
        QCOMPARE(Range.Position(), 50.0);
        QVERIFY(Range.SetMin(60)); // above the maximum for a while
        QCOMPARE(Range.Position(), 60.0);
        QVERIFY(Range.SetMax(80));
        QCOMPARE(Range.Position(), 60.0);
    }

    void FractionIsNotClamped()
    {
        TRange Range;
        Range.SetMin(100);
        Range.SetMax(300);
        QCOMPARE(Range.Span(), 200.0);
        QCOMPARE(Range.Fraction(150), 0.25);
        QCOMPARE(Range.Fraction(400), 1.5);
        QCOMPARE(Range.Fraction(50), -0.25);
        Range.SetMax(100); // empty
        QCOMPARE(Range.Fraction(150), 0.0);
    }
};

QTEST_MAIN(TestRange)
#include "TestRange.moc"
