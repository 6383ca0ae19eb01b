/*
 * Draws the small waveform pictures pixel by pixel: Sine works out one row for each column, while
 * the other three hand corner points to Figure, which joins them with LineWithoutEndPoint.
 */
#include "TWavePreview.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "Palette.h"

QImage TWavePreview::BlackBitmap(QSize Size)
{
    QImage Bitmap(Size, QImage::Format_RGB32);
    Bitmap.fill(Palette::Black);
    return Bitmap;
}

QImage TWavePreview::Sine(QSize Size)
{
    QImage Bitmap = BlackBitmap(Size);
    const int W = Bitmap.width(), H = Bitmap.height();
    // The test of W keeps an empty bitmap from being divided by its width 0.
    for (int X = 0; X <= W && W > 0; ++X) {
        // The argument is worked out in extended precision, then rounded to double.
        const auto Arg = static_cast<double>(static_cast<long double>(X) / W * 2 * std::numbers::pi_v<long double>);
        const auto Y = static_cast<int>(H / 2.0 + (H / 2.0 * std::sin(Arg)) * (-1));
        // Drops column W, one past the last, and row H, reached where the sine is exactly −1.
        if (Bitmap.rect().contains(X, Y))
            Bitmap.setPixel(X, Y, Palette::Lime);
    }
    return Bitmap;
}

QImage TWavePreview::Sawtooth(QSize Size)
{
    return Figure(Size, {{0, 90}, {50, 10}, {50, 90}, {100, 10}, {100, 90}, {150, 10}, {150, 90}, {200, 10}},
                  Palette::Aqua);
}

QImage TWavePreview::Square(QSize Size)
{
    return Figure(Size, {{0, 90}, {45, 90}, {45, 10}, {100, 10}, {100, 90}, {155, 90}, {155, 10}, {200, 10}},
                  Palette::Red);
}

QImage TWavePreview::Triangle(QSize Size)
{
    return Figure(Size, {{0, 90}, {45, 10}, {90, 90}, {150, 10}, {195, 90}}, Palette::Yellow);
}

QImage TWavePreview::Figure(QSize Size, std::initializer_list<QPoint> Points, QRgb Color)
{
    QImage Bitmap = BlackBitmap(Size);
    // Points must hold at least one point; a single one draws nothing.
    for (auto It = Points.begin(); std::next(It) != Points.end(); ++It)
        LineWithoutEndPoint(Bitmap, *It, *std::next(It), Color);
    return Bitmap;
}

void TWavePreview::LineWithoutEndPoint(QImage& Image, QPoint From, QPoint To, QRgb Color)
{
    const int Dx = std::abs(To.x() - From.x()), Dy = -std::abs(To.y() - From.y());
    const int Sx = From.x() < To.x() ? 1 : -1, Sy = From.y() < To.y() ? 1 : -1;
    // Dy is zero or negative. From (0,0) to (2,1) Error starts at 2 − 1 = 1; both tests pass,
    // giving (1,1), then the first alone, giving the end (2,1), which stays undrawn.
    int Error = Dx + Dy;
    for (QPoint P = From; P != To;) {
        if (Image.rect().contains(P))
            Image.setPixel(P, Color);
        const int E2 = 2 * Error;
        if (E2 >= Dy) {
            Error += Dy;
            P.rx() += Sx;
        }
        if (E2 <= Dx) {
            Error += Dx;
            P.ry() += Sy;
        }
    }
}
