// The seven-segment display's contracts: digits right-aligned, leading positions blank,
// no sign, all nines above its reach, and a size that follows its digits.

#include "TiSevenSegmentAnalog.h"

#include <QtTest>
#include <cmath>

// Checks the display through its public setters and reads back either the text or the widget size.
// Each test is a pair: Qt Test runs the _data method first, then calls the test of the same name
// once for each row, and QFETCH picks the row's cells by column name and type, so the two must
// agree. Each row gets a fresh widget, so no setting carries over to the next one.
class TestSevenSegment : public QObject {
    Q_OBJECT

private slots:
    void ShowsTheValue_data()
    {
        QTest::addColumn<int>("Digits");
        QTest::addColumn<int>("Precision");
        QTest::addColumn<double>("Value");
        QTest::addColumn<QString>("Text");
        QTest::newRow("zero is a single 0") << 5 << 0 << 0.0 << "    0";
        QTest::newRow("one digit") << 5 << 0 << 7.0 << "    7";
        QTest::newRow("all positions") << 5 << 0 << 20000.0 << "20000";
        QTest::newRow("inner zeros stay") << 5 << 0 << 1005.0 << " 1005";
        QTest::newRow("level 100") << 3 << 0 << 100.0 << "100";
        QTest::newRow("rounded to the precision") << 5 << 0 << 7.6 << "    8";
        QTest::newRow("no sign") << 5 << 0 << -42.0 << "   42";
        // Negative zero compares equal to 0 but still carries a sign bit, which number formatting
        // can print as "-0".
        QTest::newRow("negative zero") << 3 << 0 << -0.0 << "  0";
        QTest::newRow("beyond the digits") << 3 << 0 << 12345.0 << "999";
        QTest::newRow("not a number") << 3 << 0 << std::nan("") << "  0";
        // The expected text has five characters for four digits: the decimal point takes no digit
        // position, so " 3.14" is one blank and three digits.
        QTest::newRow("decimals") << 4 << 2 << 3.14159 << " 3.14";
        QTest::newRow("decimals below one") << 4 << 2 << 0.5 << " 0.50";
    }

    void ShowsTheValue()
    {
        QFETCH(int, Digits);
        QFETCH(int, Precision);
        QFETCH(double, Value);
        QFETCH(QString, Text);
        TiSevenSegmentAnalog Readout;
        Readout.SetDigitCount(Digits);
        Readout.SetPrecision(Precision);
        Readout.SetValue(Value);
        QCOMPARE(Readout.Text(), Text);
    }

    void SizesItselfToItsDigits_data()
    {
        QTest::addColumn<int>("Digits");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<int>("Spacing");
        QTest::addColumn<int>("MarginX");
        QTest::addColumn<int>("MarginY");
        QTest::addColumn<QSize>("Size"); // a frame of 2 pixels all round
        // Width is frame 4, margins 2 * 2, digits 5 * 19 and the four gaps between them 4 * 6,
        // which makes 127. Height is 4 + 2 * 3 + 30 = 40.
        QTest::newRow("frequency, 127 x 40") << 5 << 19 << 30 << 6 << 2 << 3 << QSize(127, 40);
        QTest::newRow("level, 91 x 38") << 3 << 19 << 28 << 9 << 6 << 3 << QSize(91, 38);
        // A single digit has no neighbour, so the spacing of 9 adds nothing to the width.
        QTest::newRow("one digit") << 1 << 10 << 20 << 9 << 0 << 0 << QSize(4 + 10, 4 + 20);
    }

    void SizesItselfToItsDigits()
    {
        QFETCH(int, Digits);
        QFETCH(int, Width);
        QFETCH(int, Height);
        QFETCH(int, Spacing);
        QFETCH(int, MarginX);
        QFETCH(int, MarginY);
        QFETCH(QSize, Size);
        TiSevenSegmentAnalog Readout;
        Readout.SetDigitCount(Digits);
        Readout.SetDigitWidth(Width);
        Readout.SetDigitHeight(Height);
        Readout.SetDigitSpacing(Spacing);
        Readout.SetMarginX(MarginX);
        Readout.SetMarginY(MarginY);
        QCOMPARE(Readout.size(), Size);
        QCOMPARE(Readout.sizeHint(), Size);
        // This is the first row's own size, so the refusal to stretch shows in the other two rows.
        Readout.setGeometry(59, 217, 127, 40); // a layout cannot stretch it
        QCOMPARE(Readout.size(), Size);
    }
};

QTEST_MAIN(TestSevenSegment)
#include "TestSevenSegment.moc"
