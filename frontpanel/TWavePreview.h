#pragma once
// The waveform previews of the extras panel, each on a fresh black bitmap: one period of a
// sine, a green point a column across the whole bitmap; the sawtooth, square and triangle
// as lines at fixed coordinates, whatever the bitmap's size.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <initializer_list>

class TWavePreview {
public:
    static QImage Sine(QSize Size);
    static QImage Sawtooth(QSize Size);
    static QImage Square(QSize Size);
    static QImage Triangle(QSize Size);

    // A line as the previews' canvas draws it: Bresenham's, leaving out its end point,
    // from which the next line of a figure starts. Points outside the image are dropped.
    static void LineWithoutEndPoint(QImage& Image, QPoint From, QPoint To, QRgb Color);

private:
    static QImage BlackBitmap(QSize Size);
    // The lines joining Points in turn.
    static QImage Figure(QSize Size, std::initializer_list<QPoint> Points, QRgb Color);
};
