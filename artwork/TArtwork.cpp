#include "TArtwork.h"

#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "Palette.h"

namespace {

using namespace Palette;

// Whether a point, in the picture's own units, belongs to a shape.
using TShape = std::function<bool(QPointF)>;

QImage Layer(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    return Image;
}

bool Opaque(const QImage& Image, int X, int Y) { return Image.valid(X, Y) && qAlpha(Image.pixel(X, Y)) != 0; }

// Sets every pixel whose centre, divided by Scale, lies in the shape. Testing centres keeps
// every edge on whole pixels, with no blending.
void Plot(QImage& Image, QRgb Colour, const TShape& Shape, double Scale = 1)
{
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Shape(QPointF(X + 0.5, Y + 0.5) / Scale))
                Image.setPixel(X, Y, Colour);
}

TShape Box(double X, double Y, double Width, double Height)
{
    return [R = QRectF(X, Y, Width, Height)](QPointF P) { return R.contains(P); };
}

TShape Disc(double CX, double CY, double Radius)
{
    return [=](QPointF P) { return std::hypot(P.x() - CX, P.y() - CY) <= Radius; };
}

// A rectangle turned by 45 degrees: U = x - y runs down the main diagonal's normal,
// V = x + y along it.
TShape Diagonal(double U0, double U1, double V0, double V1)
{
    return [=](QPointF P) {
        const double U = P.x() - P.y(), V = P.x() + P.y();
        return U >= U0 && U <= U1 && V >= V0 && V <= V1;
    };
}

TShape Polygon(const QPolygonF& Points)
{
    return [=](QPointF P) { return Points.containsPoint(P, Qt::OddEvenFill); };
}

// A sound wave: an arc about (CX, CY) that ends Degrees above and below the horizontal,
// Width wide on every row inside the arc, like a bracket drawn by hand.
TShape Wave(double CX, double CY, double Radius, double Degrees, double Width)
{
    return [=](QPointF P) {
        const double DY = P.y() - CY;
        if (std::abs(DY) > Radius * std::sin(Degrees * std::numbers::pi / 180))
            return false;
        const double X = CX + std::sqrt(Radius * Radius - DY * DY);
        return P.x() >= X - Width && P.x() < X;
    };
}

TShape Minus(const TShape& A, const TShape& B)
{
    return [=](QPointF P) { return A(P) && !B(P); };
}

// Lights the top and left edge of the opaque shape and darkens its bottom and right edge,
// the way light from the top left falls on a raised shape. Lit edges win, so that a
// sloping top edge stays lit along its whole length.
void Bevel(QImage& Image, QRgb Light, QRgb Dark)
{
    const QImage Source = Image;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            if (!Opaque(Source, X, Y))
                continue;
            if (!Opaque(Source, X - 1, Y) || !Opaque(Source, X, Y - 1))
                Image.setPixel(X, Y, Light);
            else if (!Opaque(Source, X + 1, Y) || !Opaque(Source, X, Y + 1))
                Image.setPixel(X, Y, Dark);
        }
}

// Rings the opaque shape with a one-pixel line; without Corners the line leaves out the
// corner pixels, which rounds the corners off.
void Outline(QImage& Image, QRgb Colour, bool Corners = true)
{
    const QImage Source = Image;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            if (Opaque(Source, X, Y))
                continue;
            bool Near = false;
            for (int DY = -1; DY <= 1; ++DY)
                for (int DX = -1; DX <= 1; ++DX)
                    if ((Corners || DX == 0 || DY == 0) && Opaque(Source, X + DX, Y + DY))
                        Near = true;
            if (Near)
                Image.setPixel(X, Y, Colour);
        }
}

// Recolours the opaque pixels that lie in the shape.
void Shade(QImage& Image, QRgb Colour, const TShape& Shape, double Scale = 1)
{
    Plot(
        Image, Colour, [&](QPointF P) { return Opaque(Image, int(P.x() * Scale), int(P.y() * Scale)) && Shape(P); },
        Scale);
}

// Paints every opaque pixel one colour.
void Recolour(QImage& Image, QRgb Colour)
{
    Plot(Image, Colour, [&](QPointF P) { return Opaque(Image, int(P.x()), int(P.y())); });
}

void Over(QImage& Below, const QImage& Above)
{
    QPainter Painter(&Below);
    Painter.drawImage(0, 0, Above);
}

// The glyph on the key colour that the buttons take out.
QPixmap OnKey(const QImage& Art)
{
    QImage Image(Art.size(), QImage::Format_RGB32);
    Image.fill(TArtwork::GlyphBackground);
    Over(Image, Art);
    return QPixmap::fromImage(Image);
}

// A 32-bit linear congruential generator: the same numbers on every run and platform.
std::uint32_t NextRandom(std::uint32_t& State)
{
    State = State * 1664525u + 1013904223u;
    return State >> 16; // the low bits of an LCG repeat too soon
}

} // namespace

const QList<QRgb>& TArtwork::Vga16()
{
    static const QList<QRgb> Colours{Black, Maroon, Green, Olive,  Navy, Purple,  Teal, Silver,
                                     Gray,  Red,    Lime,  Yellow, Blue, Fuchsia, Aqua, White};
    return Colours;
}

QImage TArtwork::SpeakerImage(int Size)
{
    // Small sizes get their own layout on a 16-pixel grid: fewer, thinner waves.
    const bool Small = Size < 24;
    const double S = Size / (Small ? 16.0 : 32.0);
    QImage Magnet = Layer(Size, Size);
    Plot(Magnet, Yellow, Small ? Box(1, 5, 5, 6) : Box(2, 11, 6, 10), S);
    Bevel(Magnet, White, Olive);
    Shade(Magnet, Olive, Small ? Box(0, 9, 16, 7) : Box(0, 18, 32, 14), S);
    Outline(Magnet, Black);

    QImage Cone = Layer(Size, Size);
    const QPolygonF Mouth =
        Small ? QPolygonF({{5, 5}, {9, 1}, {9, 15}, {5, 11}}) : QPolygonF({{7, 11}, {15, 3}, {15, 29}, {7, 21}});
    Plot(Cone, Yellow, Polygon(Mouth), S);
    Bevel(Cone, White, Olive);
    // The lower part of the cone turns away from the light.
    Shade(
        Cone, Olive, [&](QPointF P) { return Small ? P.y() > 9 + (P.x() - 5) * 0.6 : P.y() > 18 + (P.x() - 7) * 0.6; },
        S);
    Outline(Cone, Black);

    QImage Waves = Layer(Size, Size);
    if (Small)
        for (const double Radius : {3.5, 6.5})
            Plot(Waves, Blue, Wave(9.5, 8, Radius, 50, 1), S);
    else
        for (const double Radius : {7.0, 11.0, 15.0})
            Plot(Waves, Blue, Wave(15, 16, Radius, 40, 2), S);

    QImage Image = Layer(Size, Size);
    Over(Image, Magnet);
    Over(Image, Cone);
    Over(Image, Waves);
    return Image;
}

QPixmap TArtwork::Speaker() { return QPixmap::fromImage(SpeakerImage(32)); }

QIcon TArtwork::SpeakerIcon()
{
    QIcon Icon;
    for (const int Size : {16, 32, 48})
        Icon.addPixmap(QPixmap::fromImage(SpeakerImage(Size)));
    return Icon;
}

QPixmap TArtwork::AboutGlyph()
{
    QImage Book = Layer(16, 16);
    Plot(Book, Purple, Box(4, 1, 10, 11));
    Bevel(Book, 0xFFC040C0, 0xFF500050);
    Plot(Book, 0xFF400040, Box(2, 1, 2, 13)); // the spine
    Plot(Book, White, Box(4, 12, 10, 2));     // the page edges
    Plot(Book, Silver, Box(5, 13, 9, 1));
    Outline(Book, Black);

    QImage Mark = Layer(16, 16);
    for (const TShape& Part :
         {Box(7, 2, 4, 1), Box(6, 3, 2, 1), Box(10, 3, 2, 2), Box(9, 5, 2, 1), Box(8, 6, 2, 2), Box(8, 9, 2, 2)})
        Plot(Mark, Yellow, Part);
    // A dark shadow lifts the mark off the cover.
    QImage Shadow = Layer(16, 16);
    QPainter(&Shadow).drawImage(1, 1, Mark);
    Recolour(Shadow, 0xFF400040);
    Over(Book, Shadow);
    Over(Book, Mark);
    return OnKey(Book);
}

QPixmap TArtwork::ExtrasGlyph()
{
    // Both tools lie on the diagonals, where pixel steps are even; the two-pixel handles
    // are shaded by hand, light on the side that faces the top left.
    QImage Hammer = Layer(16, 16);
    Plot(Hammer, 0xFF805020, Diagonal(-0.5, 1.5, 9, 27));
    Shade(Hammer, 0xFFC08040, Diagonal(0.5, 1.5, 9, 27));
    QImage Head = Layer(16, 16);
    Plot(Head, Gray, Diagonal(-3.5, 4.5, 6.5, 10.5));
    Bevel(Head, Silver, 0xFF404040);
    Over(Hammer, Head);
    Outline(Hammer, Black);

    QImage Wrench = Layer(16, 16);
    Plot(Wrench, Silver, Minus(Disc(11.5, 4.5, 3.3), Diagonal(6, 20, 15.5, 17.5)));
    Bevel(Wrench, White, Gray);
    Plot(Wrench, Silver, Diagonal(-12, 4, 15.5, 17.5));
    Shade(Wrench, White, Diagonal(-12, 4, 15.5, 16.5));
    Outline(Wrench, Black);

    Over(Hammer, Wrench);
    return OnKey(Hammer);
}

QPixmap TArtwork::MinimizeGlyph()
{
    QImage Tray = Layer(20, 20);
    Plot(Tray, Silver, Box(2, 12, 2, 6));
    Plot(Tray, Silver, Box(16, 12, 2, 6));
    Plot(Tray, Silver, Box(2, 16, 16, 2));
    Bevel(Tray, White, Gray);
    Outline(Tray, Black);

    QImage Arrow = Layer(20, 20);
    Plot(Arrow, Blue, Box(8, 1, 4, 7));
    Plot(Arrow, Blue, Polygon(QPolygonF({{4, 7.5}, {16, 7.5}, {10, 13.5}})));
    Bevel(Arrow, 0xFF8080FF, Navy);
    Outline(Arrow, Black);
    Over(Tray, Arrow);
    return OnKey(Tray);
}

QPixmap TArtwork::CloseGlyph()
{
    // The black rim is a disc of its own: an outline grown from the red disc would look
    // octagonal.
    QImage Image = Layer(16, 16);
    Plot(Image, Black, Disc(8, 8, 7.8));
    Plot(Image, Red, Disc(8, 8, 6.8));
    const TShape Rim = Minus(Disc(8, 8, 6.8), Disc(8, 8, 5.8));
    Plot(Image, 0xFFFF8080, [&](QPointF P) { return Rim(P) && P.x() + P.y() < 14; });
    Plot(Image, Maroon, [&](QPointF P) { return Rim(P) && P.x() + P.y() > 18; });
    Plot(Image, White, [](QPointF P) {
        const double U = P.x() - 8, V = P.y() - 8;
        return std::max(std::abs(U), std::abs(V)) < 3.6 && (std::abs(U - V) < 1.5 || std::abs(U + V) < 1.5);
    });
    return OnKey(Image);
}

QPixmap TArtwork::EntryGlyph()
{
    QImage Image = Layer(13, 13);
    Plot(Image, Aqua, Polygon(QPolygonF({{1, 6.5}, {6.5, 1}, {6.5, 12}})));
    Plot(Image, Aqua, Box(6, 4, 6, 5));
    Bevel(Image, White, Teal);
    Outline(Image, Black);
    return OnKey(Image);
}

QPixmap TArtwork::RangeGlyph()
{
    QImage Image = Layer(16, 16);
    Plot(Image, Yellow, Polygon(QPolygonF({{8, 1}, {3.5, 8.5}, {7.5, 8.5}, {5, 14.8}, {12.5, 6}, {8.5, 6}, {12, 1}})));
    Bevel(Image, Yellow, Olive);
    Outline(Image, Black);
    return OnKey(Image);
}

QPixmap TArtwork::ApplyGlyph()
{
    QImage Hand = Layer(16, 16);
    Plot(Hand, White, Box(7, 4, 8, 2)); // the pointing finger
    Plot(Hand, White, Box(4, 5, 6, 6)); // the back of the hand
    Plot(Hand, White, Box(5, 11, 5, 1));
    Plot(Hand, White, Box(10, 7, 2, 2)); // the curled fingers, each shorter
    Plot(Hand, White, Box(10, 9, 1, 2));
    Bevel(Hand, White, Silver);
    Outline(Hand, Black, false); // open corners round the knuckles off
    // Creases between the curled fingers and under the thumb.
    Plot(Hand, Gray, Box(8, 8, 3, 1));
    Plot(Hand, Gray, Box(8, 10, 2, 1));
    Plot(Hand, Gray, Box(5, 7, 3, 1));

    QImage Cuff = Layer(16, 16);
    Plot(Cuff, White, Box(1, 6, 2, 5));
    Bevel(Cuff, White, Silver);
    Outline(Cuff, Black);
    Over(Hand, Cuff);
    return OnKey(Hand);
}

QPixmap TArtwork::StartGlyph()
{
    // Edges that climb two pixels across for one down keep an even step.
    QImage Image = Layer(16, 16);
    Plot(Image, 0xFF00C000, Polygon(QPolygonF({{4, 3}, {4, 13}, {14, 8}})));
    Bevel(Image, Lime, Green);
    Outline(Image, Black);
    return OnKey(Image);
}

QPixmap TArtwork::StopGlyph()
{
    QImage Image = Layer(16, 16);
    Plot(Image, Red, Box(3, 3, 10, 10));
    Bevel(Image, 0xFFFF8080, Maroon);
    Outline(Image, Black);
    return OnKey(Image);
}

QPixmap TArtwork::OkGlyph()
{
    // Two strokes on the diagonals, each three pixels across: lit, plain, shaded.
    QImage Image = Layer(16, 16);
    Plot(Image, Green, Diagonal(-6.5, -3.5, 8.5, 19));    // the short stroke
    Plot(Image, Green, Diagonal(-6.5, 11.5, 16.5, 19.5)); // the long stroke
    Shade(Image, 0xFF00C000, Diagonal(-5.5, -3.5, 8.5, 18.5));
    Shade(Image, 0xFF00C000, Diagonal(-5.5, 11.5, 16.5, 18.5));
    Shade(Image, Lime, Diagonal(-4.5, -3.5, 8.5, 17.5));
    Shade(Image, Lime, Diagonal(-5.5, 11.5, 16.5, 17.5));
    Outline(Image, Black);
    return OnKey(Image);
}

QImage TArtwork::NoisePicture()
{
    constexpr int Width = 204;
    constexpr int Height = 133;
    const QList<QRgb>& Colours = Vga16();
    const auto BlackIndex = static_cast<uint>(Colours.indexOf(Black));
    const auto BlueIndex = static_cast<uint>(Colours.indexOf(Blue));
    const auto SilverIndex = static_cast<uint>(Colours.indexOf(Silver));

    QImage Image(Width, Height, QImage::Format_Indexed8);
    Image.setColorTable(Colours);
    Image.fill(BlackIndex);
    for (int X = 0; X < Width; ++X)
        Image.setPixel(X, 0, SilverIndex);
    for (int Y = 0; Y < Height; ++Y)
        Image.setPixel(0, Y, SilverIndex);

    // Two uniform numbers summed spread the levels around the middle of the visible rows.
    std::uint32_t State = 20011;
    const auto Level = [&] { return 3 + int(NextRandom(State) % 45) + int(NextRandom(State) % 45); };
    int Previous = Level();
    for (int X = 1; X < Width; ++X) {
        const int Next = Level();
        for (int Y = std::min(Previous, Next); Y <= std::max(Previous, Next); ++Y)
            Image.setPixel(X, Y, BlueIndex);
        Previous = Next;
    }
    return Image;
}
