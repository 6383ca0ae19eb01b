/*
 * Outlines a rectangle with a one-pixel solid line, then restores the painter's earlier state.
 */
#include "TFocusFrame.h"

#include <QPainter>

void TFocusFrame::Draw(QPainter& Painter, const QRect& Rect)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(QColor::fromRgb(Color), 1, Qt::SolidLine));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Rect);
    Painter.restore();
}
