// The gradient's rows, the framed label's own size, and the font stand-ins.

#include "TFonts.h"
#include "TiGradient.h"
#include "TiLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

// Checks the colour rows of a gradient widget, the size a framed label gives itself, and the font
// that the layout's face names resolve to. Qt Test runs each slot ending in _data first, then
// calls the slot of the same name once per row, which fetches its columns by name. The colour rule
// is tested first as plain arithmetic through the static LineColor, and the painted widget is then
// compared with that same function. Each test builds its own objects, so the order of the slots
// does not matter.
class TestLabelGradient : public QObject {
    Q_OBJECT

private slots:
    void GradientLineColour_data()
    {
        QTest::addColumn<QColor>("Start");
        QTest::addColumn<QColor>("Stop");
        QTest::addColumn<int>("Line");
        QTest::addColumn<int>("Count");
        QTest::addColumn<QColor>("Expected");
        const QColor AboutStart(0x80, 0x80, 0xC0), AboutStop(0x00, 0x00, 0x40);
        QTest::newRow("first row") << AboutStart << AboutStop << 0 << 188 << AboutStart;
        QTest::newRow("last row") << AboutStart << AboutStop << 187 << 188 << AboutStop;
        // 128 * 94 / 187 = 64.34: 63.66 and 127.66 round up.
        QTest::newRow("middle row") << AboutStart << AboutStop << 94 << 188 << QColor(0x40, 0x40, 0x80);
        // The About window's last visible row: 7.53 and 71.53.
        QTest::newRow("row 176") << AboutStart << AboutStop << 176 << 188 << QColor(0x08, 0x08, 0x48);
        QTest::newRow("rising channels") << QColor(0, 10, 255) << QColor(255, 20, 0) << 1 << 3 << QColor(128, 15, 128);
        // Rounding halves up would give 1 here; the 1.5 row below gives 2 either way, but would
        // catch truncation.
        QTest::newRow("tie goes to even: 0.5") << QColor(0, 0, 0) << QColor(1, 1, 1) << 1 << 3 << QColor(0, 0, 0);
        QTest::newRow("tie goes to even: 1.5") << QColor(0, 0, 0) << QColor(3, 3, 3) << 1 << 3 << QColor(2, 2, 2);
        // With one line, Count - 1 is 0, so the ratio Line / (Count - 1) has no value; the start
        // colour is expected.
        QTest::newRow("single line") << AboutStart << AboutStop << 0 << 1 << AboutStart;
    }

    void GradientLineColour()
    {
        QFETCH(QColor, Start);
        QFETCH(QColor, Stop);
        QFETCH(int, Line);
        QFETCH(int, Count);
        QFETCH(QColor, Expected);
        QCOMPARE(TiGradient::LineColor(Start, Stop, Line, Count), Expected);
    }

    void GradientPaintsOneColourPerRow()
    {
        TiGradient Gradient;
        Gradient.SetColorStart(QColor(0x80, 0x80, 0xC0));
        Gradient.SetColorStop(QColor(0x00, 0x00, 0x40));
        Gradient.resize(336, 188);
        Gradient.show();
        const QImage Image = Gradient.grab().toImage();
        for (int Y : {0, 94, 176, 187}) {
            const QColor Expected = TiGradient::LineColor(Gradient.ColorStart(), Gradient.ColorStop(), Y, 188);
            // Both edges and a column between them, so a row that is not filled across the full
            // width shows up.
            for (int X : {0, 170, 335})
                QCOMPARE(Image.pixelColor(X, Y), Expected);
        }
    }

    void LabelSizesItselfToItsCaption()
    {
        TiLabel Label;
        Label.setFont(TFonts::Font("MS Sans Serif", 11, true));
        Label.SetCaption(" Уровень громкости ");
        // Measured with the label's own font, so the expected size holds whatever face is
        // installed.
        const QFontMetrics Metrics(Label.font());
        // A one-pixel frame and a margin of 2 all round.
        const QSize Expected(Metrics.horizontalAdvance(Label.Caption()) + 6, Metrics.height() + 6);
        QCOMPARE(Label.size(), Expected);
        // While the label sizes itself, a size given from outside must not stick.
        Label.setGeometry(53, 478, 132, 19);
        QCOMPARE(Label.size(), Expected);

        // A new font alone must resize the label, without the caption being set again.
        Label.setFont(TFonts::Font("MS Sans Serif", 16, true));
        QVERIFY(Label.height() > Expected.height());

        Label.SetAutoSize(false);
        Label.resize(132, 19);
        QCOMPARE(Label.size(), QSize(132, 19));
    }

    void FontsStandInForTheLayoutFaces_data()
    {
        QTest::addColumn<QString>("Face");
        QTest::addColumn<int>("Height");
        QTest::addColumn<bool>("Bold");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << 11 << false;
        QTest::newRow("MS Sans Serif bold") << "MS Sans Serif" << 17 << true;
        QTest::newRow("Tahoma") << "Tahoma" << 17 << true;
    }

    void FontsStandInForTheLayoutFaces()
    {
        QFETCH(QString, Face);
        QFETCH(int, Height);
        QFETCH(bool, Bold);
        const QByteArray Name = Face.toUtf8();
        const QFont Font = TFonts::Font(Name.toStdString(), Height, Bold);
        // QFontInfo tells which font was really matched, whereas QFont would only repeat the
        // request, so Liberation Sans must be available where this runs.
        const QFontInfo Info(Font);
        QCOMPARE(Info.family(), QString("Liberation Sans"));
        QCOMPARE(Info.pixelSize(), Height);
        QCOMPARE(Info.bold(), Bold);
        QVERIFY(QFontMetrics(Font).inFont(QChar(0x0416))); // Cyrillic Zhe
    }
};

QTEST_MAIN(TestLabelGradient)
#include "TestLabelGradient.moc"
