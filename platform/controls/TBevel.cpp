/*
 * Paints a line or box in two tones chosen by shape and style; each setter asks for a repaint only
 * when its value changes.
 */
#include "TBevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_NoMousePropagation); }

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    update();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    update();
}

// A line is two pixels wide: a dark and a light one, their order giving the cut.
void TBevel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QColor Dark(0x80, 0x80, 0x80), Light(Qt::white);
    const QColor& First = FStyle == TBevelStyle::bsLowered ? Dark : Light;
    const QColor& Second = FStyle == TBevelStyle::bsLowered ? Light : Dark;
    const int W = width(), H = height();
    switch (FShape) {
    case TBevelShape::bsLeftLine:
        P.fillRect(0, 0, 1, H, First);
        P.fillRect(1, 0, 1, H, Second);
        break;
    case TBevelShape::bsTopLine:
        P.fillRect(0, 0, W, 1, First);
        P.fillRect(0, 1, W, 1, Second);
        break;
    case TBevelShape::bsBox:
        // These two strips stop one pixel short, leaving the top right and bottom left corners to
        // Second. In a 10 by 6 box First covers x 0 to 8 and y 0 to 4, Second all of row 5 and
        // column 9.
        P.fillRect(0, 0, W - 1, 1, First);
        P.fillRect(0, 0, 1, H - 1, First);
        P.fillRect(0, H - 1, W, 1, Second);
        P.fillRect(W - 1, 0, 1, H, Second);
        break;
    }
}
