/*
 * Fills a rectangle and draws up to three nested one-pixel frames on it, and turns mouse events
 * into signals. Setters repaint only on a real change. Painting and the frame width apply the same
 * tests to the same three fields, so a change to one must be made in the other.
 */
#include "TPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "TiBevel.h"

namespace {

TiBevelStyle Style(TBevelCut Cut)
{
    switch (Cut) {
    case TBevelCut::bvRaised: return TiBevelStyle::ibsRaised;
    case TBevelCut::bvLowered: return TiBevelStyle::ibsLowered;
    default: return TiBevelStyle::ibsNone;
    }
}

} // namespace

TPanel::TPanel(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_NoMousePropagation); }

void TPanel::SetColor(const QColor& Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    update();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    update();
}

void TPanel::SetBorderSingle(bool Value)
{
    if (FBorderSingle == Value)
        return;
    FBorderSingle = Value;
    update();
}

// Each part that is present adds one: a border and a raised outer bevel with no inner one give 2.
int TPanel::FrameWidth() const
{
    return int(FBorderSingle) + int(FBevelOuter != TBevelCut::bvNone) + int(FBevelInner != TBevelCut::bvNone);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    QRect R = rect();
    P.fillRect(R, FColor);
    if (FBorderSingle) {
        TiBevel::Draw(P, R, TiBevelStyle::ibsSingle);
        R.adjust(1, 1, -1, -1);
    }
    // The outer bevel must come first: R shrinks after each one drawn, which places the next
    // inside it.
    for (TBevelCut Cut : {FBevelOuter, FBevelInner}) {
        if (Cut == TBevelCut::bvNone)
            continue;
        TiBevel::Draw(P, R, Style(Cut), 1);
        R.adjust(1, 1, -1, -1);
    }
}

void TPanel::mousePressEvent(QMouseEvent* Event)
{
    emit MouseDown(Event->button(), int(Event->position().x()), int(Event->position().y()));
}

void TPanel::mouseMoveEvent(QMouseEvent* Event)
{
    // A move has no single button of its own, so it reports the set held down.
    emit MouseMove(Event->buttons(), int(Event->position().x()), int(Event->position().y()));
}

void TPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    emit MouseUp(Event->button(), int(Event->position().x()), int(Event->position().y()));
}
