#pragma once
// Three-dimensional frames drawn around the instrument widgets.

#include <QRect>

class QPainter;

enum class TiBevelStyle { ibsNone, ibsRaised, ibsLowered, ibsSingle };

class TiBevel {
public:
    // The frame's thickness in pixels: 0 for none, 1 for a single line, Depth otherwise.
    static int Width(TiBevelStyle Style, int Depth = 2);
    // Draws the frame inside Rect; the area inside it is left untouched.
    static void Draw(QPainter& Painter, const QRect& Rect, TiBevelStyle Style, int Depth = 2);
};
