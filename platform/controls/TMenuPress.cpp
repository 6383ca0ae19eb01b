/*
 * Turns right presses on a window's controls into one signal. The constructor puts this object as
 * a filter on each child that passes the static test; the filter itself then looks only at the
 * event.
 */
#include "TMenuPress.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "TGroupBox.h"
#include "TPanel.h"

TMenuPress::TMenuPress(QWidget& Window) : QObject(&Window)
{
    // The search goes through all levels, but a control created later gets no filter.
    for (QWidget* Control : Window.findChildren<QWidget*>())
        if (Watched(*Control))
            Control->installEventFilter(this);
}

bool TMenuPress::Watched(const QWidget& Control)
{
    if (Control.isWindow() || qobject_cast<const TPanel*>(&Control) || qobject_cast<const TGroupBox*>(&Control) ||
        qobject_cast<const QLabel*>(&Control))
        return false;
    // An entry box, and every part of one (a list's view, a box's line).
    for (const QWidget* W = &Control; W && !W->isWindow(); W = W->parentWidget())
        if (qobject_cast<const QLineEdit*>(W) || qobject_cast<const QComboBox*>(W) ||
            qobject_cast<const QAbstractSpinBox*>(W))
            return false;
    return true;
}

bool TMenuPress::eventFilter(QObject* Watched, QEvent* Event)
{
    // The second press of a quick pair arrives as a double click, so it must be caught as well.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() == Qt::RightButton) {
            emit MenuAsked(Mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
