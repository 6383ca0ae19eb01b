#include "TiLedBar.h"

#include "TSetter.h"
#include "TShade.h"
#include "TWidgetAccessibility.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr int BevelDepth = 1; // a thin frame: the bars are only 15 pixels wide

} // namespace

TiLedBar::TiLedBar(QWidget* Parent) : QWidget(Parent)
{
    TWidgetAccessibility::Install();
    setMouseTracking(true);
    // Every pixel is painted here: what lies behind is never drawn for a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateSegments();
}

void TiLedBar::SetOrientation(TiOrientation Value)
{
    if (TSetter::Assign(FOrientation, Value))
        Relayout();
}

void TiLedBar::SetPositionMin(double Value)
{
    if (FRange.SetMin(Value))
        Relayout(); // the sections' colours depend on the range
}

void TiLedBar::SetPositionMax(double Value)
{
    if (FRange.SetMax(Value))
        Relayout();
}

void TiLedBar::SetPosition(double Value) { Move(Value, false); }

void TiLedBar::StepTo(double Value) { Move(Value, true); }

// A step repaints only the segments that went on or off, so that a bar running under a
// fast timer costs next to nothing.
void TiLedBar::Move(double Value, bool PaintNow)
{
    if (!FRange.SetPosition(Value))
        return;
    TWidgetAccessibility::AnnounceValue(this, FRange.Position());
    const int Before = FLitCount;
    UpdateLitCount();
    if (FLitCount == Before)
        return;
    const QRect Changed = SegmentsArea(std::min(Before, FLitCount), std::max(Before, FLitCount));
    if (PaintNow)
        repaint(Changed);
    else
        update(Changed);
}

void TiLedBar::SetSectionCount(int Value)
{
    if (TSetter::Assign(FSectionCount, std::clamp(Value, 1, 3)))
        Relayout();
}

void TiLedBar::SetSectionEnd1(double Value)
{
    if (TSetter::Assign(FSectionEnd1, Value))
        Relayout();
}

void TiLedBar::SetSectionEnd2(double Value)
{
    if (TSetter::Assign(FSectionEnd2, Value))
        Relayout();
}

void TiLedBar::SetSectionColor1(const QColor& Value)
{
    if (TSetter::Assign(FSectionColor1, Value))
        Relayout();
}

void TiLedBar::SetSectionColor2(const QColor& Value)
{
    if (TSetter::Assign(FSectionColor2, Value))
        Relayout();
}

void TiLedBar::SetSectionColor3(const QColor& Value)
{
    if (TSetter::Assign(FSectionColor3, Value))
        Relayout();
}

void TiLedBar::SetSegmentSize(int Value)
{
    if (TSetter::Assign(FSegmentSize, std::max(Value, 1)))
        Relayout();
}

void TiLedBar::SetSegmentSpacing(int Value)
{
    if (TSetter::Assign(FSegmentSpacing, std::max(Value, 0)))
        Relayout();
}

void TiLedBar::SetSegmentMargin(int Value)
{
    if (TSetter::Assign(FSegmentMargin, std::max(Value, 0)))
        Relayout();
}

void TiLedBar::SetShowOffSegments(bool Value)
{
    if (TSetter::Assign(FShowOffSegments, Value))
        update();
}

void TiLedBar::SetBackgroundColor(const QColor& Value)
{
    if (TSetter::Assign(FBackgroundColor, Value))
        Relayout(); // unlit segments blend into it
}

void TiLedBar::SetBorderStyle(TiBevelStyle Value)
{
    if (TSetter::Assign(FBorderStyle, Value))
        Relayout();
}

void TiLedBar::SetHint(const QString& Value)
{
    if (Value == toolTip())
        return;
    setToolTip(Value);
    if (QToolTip::isVisible() && underMouse())
        QToolTip::showText(QCursor::pos(), Value, this);
}

void TiLedBar::Relayout()
{
    UpdateSegments();
    update();
}

void TiLedBar::UpdateSegments()
{
    FSegments.clear();
    const int Inset = TiBevel::Width(FBorderStyle, BevelDepth) + FSegmentMargin;
    const QRect Face = rect().adjusted(Inset, Inset, -Inset, -Inset);
    const bool Vertical = FOrientation == TiOrientation::ioVertical;
    const int Length = Vertical ? Face.height() : Face.width();
    const int Pitch = FSegmentSize + FSegmentSpacing;
    const int Count = Length >= FSegmentSize ? (Length + FSegmentSpacing) / Pitch : 0;
    const QColor Colors[] = {FSectionColor1, FSectionColor2, FSectionColor3};
    const QColor Glows[] = {GlowColor(Colors[0]), GlowColor(Colors[1]), GlowColor(Colors[2])};
    // Leftover pixels go to the far end, so the first segment sits at the minimum's end.
    for (int Index = 0; Index < Count; ++Index) {
        const int Offset = Index * Pitch;
        const QRect Rect =
            Vertical ? QRect(Face.left(), Face.bottom() + 1 - Offset - FSegmentSize, Face.width(), FSegmentSize)
                     : QRect(Face.left() + Offset, Face.top(), FSegmentSize, Face.height());
        const double Middle = FRange.Min() + FRange.Span() * (Index + 0.5) / Count;
        int Section = 0;
        if (FSectionCount >= 2 && Middle > FSectionEnd1)
            Section = 1;
        if (FSectionCount >= 3 && Middle > FSectionEnd2)
            Section = 2;
        const QColor& Color = Colors[Section];
        // A segment thick enough gets a bright line along its middle.
        const QRect Halo = Vertical ? Rect.adjusted(0, -1, 0, 1) : Rect.adjusted(-1, 0, 1, 0);
        const int Third = FSegmentSize / 3;
        const QRect Core = FSegmentSize < 3 ? QRect()
                           : Vertical       ? Rect.adjusted(1, Third, -1, -Third)
                                            : Rect.adjusted(Third, 1, -Third, -1);
        const QColor Off = TShade::Mix(TShade::Dim(Color, 0.55), FBackgroundColor, 0.25);
        FSegments.push_back({Rect, Halo, Core, Color, Off, Glows[Section]});
    }
    UpdateLitCount();
}

void TiLedBar::UpdateLitCount()
{
    const int Count = SegmentCount();
    const int Lit = static_cast<int>(std::floor(FRange.Fraction(FRange.Clamped(FRange.Position())) * Count + 0.5));
    FLitCount = std::clamp(Lit, 0, Count);
}

// The glow is a translucent shade of the segment's colour. Where it can fall on nothing
// but the background (gaps of two pixels or more, a margin before the frame), it is
// painted in the opaque colour that the blend gives there, worked out once by the same
// blend: a plain fill costs a fraction of a blended one.
QColor TiLedBar::GlowColor(const QColor& Color) const
{
    const QColor Translucent = TShade::WithAlpha(Color, 70);
    if (FSegmentSpacing < 2 || FSegmentMargin < 1)
        return Translucent;
    QImage Dot(1, 1, QImage::Format_ARGB32_Premultiplied);
    Dot.fill(FBackgroundColor);
    QPainter P(&Dot);
    P.fillRect(Dot.rect(), Translucent);
    P.end();
    return QColor::fromRgb(Dot.pixel(0, 0));
}

QRect TiLedBar::SegmentsArea(int From, int To) const
{
    QRect Area;
    for (int Index = From; Index < To; ++Index)
        Area |= FSegments[static_cast<std::size_t>(Index)].Halo;
    return Area;
}

void TiLedBar::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateSegments();
}

void TiLedBar::paintEvent(QPaintEvent* Event)
{
    QPainter P(this);
    const int Border = TiBevel::Width(FBorderStyle, BevelDepth);
    const QRect Inside = rect().adjusted(Border, Border, -Border, -Border);
    const QRect Dirty = Event->rect();
    P.fillRect(Inside & Dirty, FBackgroundColor);
    if (!Inside.contains(Dirty))
        TiBevel::Draw(P, rect(), FBorderStyle, BevelDepth);

    for (int Index = 0; Index < SegmentCount(); ++Index) {
        const TSegment& Segment = FSegments[static_cast<std::size_t>(Index)];
        if (!Segment.Halo.intersects(Dirty))
            continue;
        if (Index >= FLitCount) {
            if (FShowOffSegments)
                P.fillRect(Segment.Rect, Segment.OffColor);
            continue;
        }
        P.fillRect(Segment.Halo, Segment.Glow);
        P.fillRect(Segment.Rect, Segment.Color);
        if (!Segment.Core.isEmpty())
            P.fillRect(Segment.Core, TShade::Light(Segment.Color, 0.45));
    }
}

void TiLedBar::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint At = Event->position().toPoint();
    emit MouseMove(Event->modifiers(), At.x(), At.y());
    Event->accept();
}

void TiLedBar::mousePressEvent(QMouseEvent* Event)
{
    // A press on the bar stays with it: it never drags the window.
    Event->accept();
}
