/*
 * Paints frames from one-pixel rings, light and dark swapped between the raised and the lowered
 * style so that the light seems to come from the upper left. Width tells a caller how much room a
 * style takes.
 */
#include "TiBevel.h"

#include <QPainter>

namespace {

// One ring of a bevel: Light along the top and left edges, Dark along the bottom and right.
void DrawRing(QPainter& Painter, const QRect& R, const QColor& Light, const QColor& Dark)
{
    // The light strips stop one pixel short, so the top right and bottom left corners belong to
    // the dark edges.
    Painter.fillRect(QRect(R.left(), R.top(), R.width() - 1, 1), Light);
    Painter.fillRect(QRect(R.left(), R.top(), 1, R.height() - 1), Light);
    Painter.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Dark);
    Painter.fillRect(QRect(R.right(), R.top(), 1, R.height()), Dark);
}

} // namespace

int TiBevel::Width(TiBevelStyle Style, int Depth)
{
    switch (Style) {
    case TiBevelStyle::ibsNone: return 0;
    case TiBevelStyle::ibsSingle: return 1;
    default: return Depth;
    }
}

void TiBevel::Draw(QPainter& Painter, const QRect& Rect, TiBevelStyle Style, int Depth)
{
    static const QColor White(255, 255, 255), Face(0xE3, 0xE3, 0xE3), Shadow(0x80, 0x80, 0x80),
        DarkShadow(0x40, 0x40, 0x40);
    // Saved and restored so that the caller's pen, brush and antialiasing survive the call.
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    switch (Style) {
    case TiBevelStyle::ibsNone: break;
    case TiBevelStyle::ibsSingle:
        Painter.setPen(Qt::black);
        Painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than its rectangle's size, so a 10 by 10 frame
        // is drawn as 9 by 9.
        Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
        break;
    case TiBevelStyle::ibsRaised:
        DrawRing(Painter, Rect, White, DarkShadow);
        if (Depth > 1)
            DrawRing(Painter, Rect.adjusted(1, 1, -1, -1), Face, Shadow);
        break;
    case TiBevelStyle::ibsLowered:
        DrawRing(Painter, Rect, Shadow, White);
        if (Depth > 1)
            DrawRing(Painter, Rect.adjusted(1, 1, -1, -1), DarkShadow, Face);
        break;
    }
    Painter.restore();
}
