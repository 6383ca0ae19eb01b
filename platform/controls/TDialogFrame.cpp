/*
 * Moves a borderless dialog by its background widgets through an event filter, and works out a
 * place for it beside its owner. Pointer positions are mapped to the dialog before FDrag gets
 * them, so all backgrounds share one coordinate system.
 */
#include "TDialogFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

TDialogFrame::TDialogFrame(QWidget& Dialog, const QList<QWidget*>& Backgrounds) : QObject(&Dialog), FDialog(Dialog)
{
    // setWindowFlags hides a window already on screen, so this belongs before the dialog is shown.
    Dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    for (QWidget* Background : Backgrounds)
        Background->installEventFilter(this);
}

bool TDialogFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto Type = Event->type();
    if (Type != QEvent::MouseButtonPress && Type != QEvent::MouseMove && Type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(Watched, Event);
    auto* Area = static_cast<QWidget*>(Watched);
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    const QPoint At = Area->mapTo(&FDialog, Mouse->position().toPoint());
    switch (Type) {
    case QEvent::MouseButtonPress: {
        // A caption lies on the background as if printed on it.
        QWidget* Under = Area->childAt(Mouse->position().toPoint());
        if (Under && !qobject_cast<QLabel*>(Under))
            return false;
        FDrag.Press(FDialog, Mouse->button(), At.x(), At.y());
        return true;
    }
    case QEvent::MouseMove: FDrag.Move(FDialog, At.x(), At.y()); return FDrag.Dragging();
    default: {
        const bool Was = FDrag.Dragging();
        FDrag.Release();
        return Was;
    }
    }
}

QPoint TDialogFrame::Beside(const QRect& Area, const QRect& Owner, QSize Frame, int Kept)
{
    int X = 0;
    // right() is the last column inside, not one past it. An owner ending at 399 and a frame 300
    // wide need 399 + 8 + 300 = 707; the frame then fills 408 to 707.
    if (Owner.right() + Gap + Frame.width() <= Area.right())
        X = Owner.right() + 1 + Gap;
    else if (Owner.left() - Gap - Frame.width() >= Area.left())
        X = Owner.left() - Gap - Frame.width();
    else
        X = std::max(Owner.left() + Kept, Area.left());
    // The outer max wins when the frame is wider than Area, keeping its left edge in view.
    X = std::max(Area.left(), std::min(X, Area.right() + 1 - Frame.width()));
    const int Y = std::max(Area.top(), std::min(Owner.top(), Area.bottom() + 1 - Frame.height()));
    return {X, Y};
}
