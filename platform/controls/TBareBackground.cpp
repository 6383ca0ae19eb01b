/*
 * Collects mouse events from a window's panels and group boxes and emits them again in FBase's
 * coordinates. Panels report through signals, group boxes through the event filter, and both hand
 * presses to Press, which drops those over a child that is not a label. Moves and releases skip
 * that test, so a listener can get them without a MouseDown first.
 */
#include "TBareBackground.h"

#include <QLabel>
#include <QMouseEvent>

#include "TGroupBox.h"
#include "TPanel.h"

TBareBackground::TBareBackground(QWidget& Window, QWidget& Base) : QObject(&Window), FBase(Base)
{
    // A panel takes every press on itself and says so; a group box keeps the left button to
    // itself, so it is watched instead.
    for (TPanel* Area : Window.findChildren<TPanel*>()) {
        connect(Area, &TPanel::MouseDown, this, [this, Area](Qt::MouseButton Button, int X, int Y) {
            Press(*Area, Button, {X, Y});
        });
        connect(Area, &TPanel::MouseMove, this,
                [this, Area](Qt::MouseButtons, int X, int Y) { emit MouseMove(Area->mapTo(&FBase, QPoint(X, Y))); });
        connect(Area, &TPanel::MouseUp, this, [this] { emit MouseUp(); });
    }
    for (TGroupBox* Area : Window.findChildren<TGroupBox*>())
        Area->installEventFilter(this);
}

bool TBareBackground::IsBare(const QWidget& Area, QPoint At)
{
    QWidget* Under = Area.childAt(At);
    return !Under || qobject_cast<QLabel*>(Under);
}

bool TBareBackground::Press(QWidget& Area, Qt::MouseButton Button, QPoint At)
{
    if (!IsBare(Area, At))
        return false;
    // FBase must be Area or an ancestor of it, as mapTo requires. For an area at (10, 20) in
    // FBase, a press at (5, 5) is told as (15, 25).
    emit MouseDown(Button, Area.mapTo(&FBase, At), Area.mapToGlobal(At));
    return true;
}

bool TBareBackground::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* Area = qobject_cast<TGroupBox*>(Watched);
    if (!Area)
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) { // only these are mouse events
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this type, so without it that press would go
    // untold.
    case QEvent::MouseButtonDblClick: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        return Press(*Area, Mouse->button(), Mouse->position().toPoint());
    }
    case QEvent::MouseMove:
        emit MouseMove(Area->mapTo(&FBase, static_cast<QMouseEvent*>(Event)->position().toPoint()));
        return true;
    case QEvent::MouseButtonRelease: emit MouseUp(); return true;
    default: return QObject::eventFilter(Watched, Event);
    }
}
