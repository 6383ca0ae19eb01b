#pragma once
// The frame that shows which control has the keyboard focus, the same on every control of
// the panel: a solid line in the colour of the panel's text, as plain to see as the text.

#include <QColor>
#include <QRect>

class QPainter;

class TFocusFrame {
public:
    static constexpr QRgb Color = 0xFF000000;

    // On Rect's edge; the painter's pen, brush and antialiasing are its own again after.
    static void Draw(QPainter& Painter, const QRect& Rect);
};
