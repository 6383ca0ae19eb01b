/*
 * Replaces the style's drawing of the box with two offset rectangles, broken where the caption
 * stands. Both rectangles are computed afresh from the current font and title, so they can't fall
 * out of step with either.
 */
#include "TGroupBox.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int CaptionIndent = 8; // from the frame's left edge to the caption
constexpr int CaptionGap = 3;    // on each side of the caption, where the frame breaks

} // namespace

TGroupBox::TGroupBox(const QString& Caption, QWidget* Parent) : QGroupBox(Caption, Parent) {}

QRect TGroupBox::CaptionRect() const
{
    const QFontMetrics Metrics(font());
    return QRect(CaptionIndent, 0, Metrics.horizontalAdvance(title()), Metrics.height());
}

QRect TGroupBox::FrameRect() const { return rect().adjusted(0, CaptionRect().height() / 2, 0, 0); }

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QRect Caption = CaptionRect(), Frame = FrameRect();
    P.setClipRegion(QRegion(rect()).subtracted(Caption.adjusted(-CaptionGap, 0, CaptionGap, 0)));
    P.setPen(QColor(0x80, 0x80, 0x80));
    // drawRect with a thin pen covers one pixel more than the given size: in a box 100 wide this
    // line spans columns 0 to 98, the light one 1 to 99.
    P.drawRect(Frame.adjusted(0, 0, -2, -2));
    P.setPen(Qt::white);
    P.drawRect(Frame.adjusted(1, 1, -1, -1));
    P.setClipping(false);
    P.setFont(font());
    P.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    P.drawText(Caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}
