/*
 * Fills a widget from a table of line colours worked out beforehand: the setters and a resize
 * rebuild the table, and painting looks the colours up. The table has to match the current size,
 * direction and colours, so whatever changes one of them calls UpdateLines.
 */
#include "TiGradient.h"

#include "TSetter.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

TiGradient::TiGradient(QWidget* Parent) : QWidget(Parent)
{
    // Tells Qt that paintEvent covers its whole area, so the background is not erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateLines();
}

void TiGradient::SetColorStart(const QColor& Value)
{
    if (TSetter::Assign(FColorStart, Value)) {
        UpdateLines();
        update();
    }
}

void TiGradient::SetColorStop(const QColor& Value)
{
    if (TSetter::Assign(FColorStop, Value)) {
        UpdateLines();
        update();
    }
}

void TiGradient::SetDirection(TiGradientDirection Value)
{
    if (TSetter::Assign(FDirection, Value)) {
        UpdateLines();
        update();
    }
}

QColor TiGradient::LineColor(const QColor& Start, const QColor& Stop, int Line, int LineCount)
{
    // This also keeps the divisor below from being 0.
    if (LineCount <= 1)
        return Start;
    // From 0 to 5 over three lines the middle one is 2.5, which gives 2.
    const auto Channel = [&](int From, int To) {
        // nearbyint rounds a tie to even, as every rounding of this program does.
        return static_cast<int>(std::nearbyint(From + double(To - From) * Line / (LineCount - 1)));
    };
    return QColor(Channel(Start.red(), Stop.red()), Channel(Start.green(), Stop.green()),
                  Channel(Start.blue(), Stop.blue()));
}

void TiGradient::UpdateLines()
{
    const int Count = FDirection == TiGradientDirection::igdTopBottom ? height() : width();
    FLineColors.resize(static_cast<std::size_t>(std::max(Count, 0)));
    for (int Line = 0; Line < Count; ++Line)
        FLineColors[static_cast<std::size_t>(Line)] = LineColor(FColorStart, FColorStop, Line, Count);
}

void TiGradient::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // No update() is needed, as a resize brings its own paint event.
    UpdateLines();
}

void TiGradient::paintEvent(QPaintEvent* Event)
{
    QPainter P(this);
    const QRect Dirty = Event->rect();
    const bool Rows = FDirection == TiGradientDirection::igdTopBottom;
    const int First = std::max(Rows ? Dirty.top() : Dirty.left(), 0);
    // Both ends are held to the table; with an empty table Last is at most -1 and the loop does
    // not run.
    const int Last = std::min(Rows ? Dirty.bottom() : Dirty.right(), static_cast<int>(FLineColors.size()) - 1);
    for (int Line = First; Line <= Last; ++Line) {
        const QColor& Colour = FLineColors[static_cast<std::size_t>(Line)];
        if (Rows)
            P.fillRect(Dirty.left(), Line, Dirty.width(), 1, Colour);
        else
            P.fillRect(Line, Dirty.top(), 1, Dirty.height(), Colour);
    }
}
