// The pictures' contracts: exact sizes; glyphs on a key colour that only the background
// uses; a speaker in VGA colours with real alpha; a 16-colour noise trace that connects
// from column to column, stays above the frame's cut and never changes.

#include "TArtwork.h"

#include <QtTest>
#include <functional>
#include <vector>

using TPicture = std::function<QPixmap()>;
// Lets QVariant carry the function type, which the test table needs to store it in a column. The
// macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(TPicture)

namespace {

// Whether every pixel of the colour is reachable from the border through that colour,
// diagonal steps included, so none of it sits inside a shape where it would punch a hole.
bool OnlyOutside(const QImage& Image, QRgb Colour)
{
    const int W = Image.width(), H = Image.height();
    const auto Width = static_cast<std::size_t>(W);
    const auto At = [Width](int X, int Y) { return static_cast<std::size_t>(Y) * Width + static_cast<std::size_t>(X); };
    std::vector<bool> Seen(Width * static_cast<std::size_t>(H), false);
    std::vector<QPoint> Stack;
    // The flood starts from the whole border, not one corner, because a shape that touches two
    // edges can split the background into separate areas. Corners go in twice, which the Seen test
    // absorbs.
    for (int X = 0; X < W; ++X)
        Stack.insert(Stack.end(), {QPoint(X, 0), QPoint(X, H - 1)});
    for (int Y = 0; Y < H; ++Y)
        Stack.insert(Stack.end(), {QPoint(0, Y), QPoint(W - 1, Y)});
    while (!Stack.empty()) {
        const QPoint P = Stack.back();
        Stack.pop_back();
        // The bounds test must come first: neighbours are pushed unchecked, and a point such as
        // (-1, 0) would turn into a huge index in At.
        if (!Image.valid(P) || Seen[At(P.x(), P.y())] || Image.pixel(P) != Colour)
            continue;
        // A pixel may wait on the stack several times but is expanded only once, so the loop ends.
        Seen[At(P.x(), P.y())] = true;
        for (int DY = -1; DY <= 1; ++DY)
            for (int DX = -1; DX <= 1; ++DX)
                Stack.push_back(P + QPoint(DX, DY));
    }
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            if (Image.pixel(X, Y) == Colour && !Seen[At(X, Y)])
                return false;
    return true;
}

} // namespace

// Qt Test runs each private slot as a test; a slot with the suffix _data fills the table for its
// namesake, which then runs once per row.
class TArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void GlyphsSitOnTheirKeyColour_data()
    {
        QTest::addColumn<TPicture>("Picture");
        QTest::addColumn<QSize>("Size");
        // The row holds the function, not its picture, so the painting happens inside the test
        // that checks it. QFETCH must name the same column and type as addColumn.
        QTest::newRow("about") << TPicture(&TArtwork::AboutGlyph) << QSize(16, 16);
        QTest::newRow("extras") << TPicture(&TArtwork::ExtrasGlyph) << QSize(16, 16);
        QTest::newRow("minimize") << TPicture(&TArtwork::MinimizeGlyph) << QSize(20, 20);
        QTest::newRow("close") << TPicture(&TArtwork::CloseGlyph) << QSize(16, 16);
        QTest::newRow("entry") << TPicture(&TArtwork::EntryGlyph) << QSize(13, 13);
        QTest::newRow("range") << TPicture(&TArtwork::RangeGlyph) << QSize(16, 16);
        QTest::newRow("apply") << TPicture(&TArtwork::ApplyGlyph) << QSize(16, 16);
        QTest::newRow("start") << TPicture(&TArtwork::StartGlyph) << QSize(16, 16);
        QTest::newRow("stop") << TPicture(&TArtwork::StopGlyph) << QSize(16, 16);
        QTest::newRow("ok") << TPicture(&TArtwork::OkGlyph) << QSize(16, 16);
    }

    void GlyphsSitOnTheirKeyColour()
    {
        QFETCH(TPicture, Picture);
        QFETCH(QSize, Size);
        // One fixed format makes pixel values comparable as whole 32-bit numbers, alpha included.
        const QImage Glyph = Picture().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(Glyph.size(), Size);
        const QRgb Key = Glyph.pixel(0, Size.height() - 1);
        QCOMPARE(Key, TArtwork::GlyphBackground);
        int Drawn = 0;
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X) {
                QCOMPARE(qAlpha(Glyph.pixel(X, Y)), 255); // the key, not alpha, cuts it out
                Drawn += Glyph.pixel(X, Y) != Key;
            }
        // Guards against an empty or nearly empty glyph: at least 51 of the 256 pixels at 16 x 16,
        // 33 of 169 at 13 x 13.
        QVERIFY(Drawn >= Size.width() * Size.height() / 5);
        QVERIFY(OnlyOutside(Glyph, Key));
    }

    void SpeakerIsVgaColoursOnTransparency_data()
    {
        QTest::addColumn<QPixmap>("Picture");
        QTest::addColumn<int>("Size");
        QTest::newRow("speaker") << TArtwork::Speaker() << 32;
        // QIcon may return a smaller pixmap than requested when it holds none that large, which
        // the size check would catch.
        for (const int Size : {16, 32, 48})
            QTest::addRow("icon %d", Size) << TArtwork::SpeakerIcon().pixmap(Size, Size) << Size;
    }

    void SpeakerIsVgaColoursOnTransparency()
    {
        QFETCH(QPixmap, Picture);
        QFETCH(int, Size);
        const QImage Image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(Image.size(), QSize(Size, Size));
        QCOMPARE(qAlpha(Image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(Image.pixel(Size - 1, Size - 1)), 0);
        QSet<QRgb> Used;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X) {
                const QRgb Pixel = Image.pixel(X, Y);
                // Transparent pixels are skipped before the palette check, which compares alpha
                // along with the colour.
                if (qAlpha(Pixel) == 0)
                    continue;
                QCOMPARE(qAlpha(Pixel), 255); // crisp edges, no blending
                QVERIFY2(TArtwork::Vga16().contains(Pixel), qPrintable(QString::number(Pixel, 16)));
                Used.insert(Pixel);
            }
        QVERIFY(Used.contains(qRgb(255, 255, 0))); // the speaker
        QVERIFY(Used.contains(qRgb(0, 0, 255)));   // the waves
    }

    void NoiseIsASixteenColourTrace()
    {
        const QImage Noise = TArtwork::NoisePicture();
        QCOMPARE(Noise.size(), QSize(204, 133));
        QCOMPARE(Noise.format(), QImage::Format_Indexed8);
        // Order counts here as well as content. Later calls to pixel() resolve each index through
        // this table, so they compare colours.
        QCOMPARE(Noise.colorTable(), TArtwork::Vga16());
        const QRgb Frame = qRgb(0xC0, 0xC0, 0xC0), Trace = qRgb(0, 0, 0xFF);
        for (int X = 0; X < Noise.width(); ++X)
            QCOMPARE(Noise.pixel(X, 0), Frame);
        for (int Y = 0; Y < Noise.height(); ++Y)
            QCOMPARE(Noise.pixel(0, Y), Frame);

        const auto Blue = [&](int X, int Y) { return Noise.pixel(X, Y) == Trace; };
        for (int X = 1; X < Noise.width(); ++X) {
            // Column 1 has only the frame to its left, so it counts as connected from the start.
            bool Any = false, Touches = X == 1;
            for (int Y = 1; Y < Noise.height(); ++Y) {
                QVERIFY(Blue(X, Y) || Noise.pixel(X, Y) == qRgb(0, 0, 0));
                Any = Any || Blue(X, Y);
                // Connected means blue in the same row of both columns. Blue only at (5, 40) and
                // (6, 41) meets diagonally and fails; column 6 would have to cover row 40 too.
                Touches = Touches || (Blue(X, Y) && Blue(X - 1, Y));
                if (Y > 120) // the frame shows nothing below
                    QVERIFY(!Blue(X, Y));
            }
            QVERIFY2(Any && Touches, qPrintable(QString("column %1").arg(X)));
        }
    }

    void NoiseIsTheSameEveryTime() { QCOMPARE(TArtwork::NoisePicture(), TArtwork::NoisePicture()); }
};

// Supplies main with the application object that QPixmap needs. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TArtworkTest)
#include "TArtworkTest.moc"
