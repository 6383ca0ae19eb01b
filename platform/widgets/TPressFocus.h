#pragma once
// The input focus taken by a mouse press. Moving the focus runs the exit check of the
// control that had it, and a check may show a modal box: the box then takes the release of
// this very press, so the press must not stand (a button would stay down, a knob would go
// on turning). Controls that take the focus this way have no click focus of their own, so
// that the toolkit does not move the focus before the press reaches them.

#include <QEvent>

class QWidget;

class TPressFocus {
public:
    // Gives Widget the focus, as a press does; false when a modal box came up meanwhile.
    static bool Take(QWidget& Widget);

    // The events on which a control ends its press, drag and hover: a modal box took the
    // mouse from its window, or the control was hidden.
    static bool LosesMouse(const QEvent& Event)
    {
        return Event.type() == QEvent::WindowBlocked || Event.type() == QEvent::Hide;
    }
};
