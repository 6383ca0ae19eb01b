#include "TEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
}

void TEdit::keyPressEvent(QKeyEvent* Event)
{
    // Only keys that type a character pass the filter; editing and moving keys do not.
    if (Event->text().size() == 1 && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar Key = Event->text().at(0);
        emit KeyPress(Key);
        if (Key.isNull())
            return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason)
        emit Exit();
}
