/*
 * A line edit that offers a typed character to KeyPress listeners before inserting it; one they
 * set to null is refused with a beep, a flash and Refused.
 */
#include "TEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <utility>

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) { setAttribute(Qt::WA_NoMousePropagation); }

bool TEdit::IsEditingKey(const QKeyEvent& Event)
{
    // Delete carries the text "\x7f" and Backspace "\b": keys, not characters to filter.
    switch (Event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return bool(Event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

void TEdit::keyPressEvent(QKeyEvent* Event)
{
    if (!IsEditingKey(*Event) && Event->text().size() == 1) {
        QChar Key = Event->text().at(0);
        const QChar Typed = Key;
        // Key goes by reference and is tested right after, so a filter must be connected directly.
        // Only null counts: the base class gets the unchanged Event, whatever else is put in Key.
        emit KeyPress(Key);
        if (Key.isNull()) {
            Flash();
            emit Refused(Typed);
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // Opening a popup, such as the box's own context menu, does not count as leaving either.
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason)
        emit Exit();
}

// The box's face turns the colour of a warning for a moment; its text stays as it was.
void TEdit::Flash()
{
    QApplication::beep();
    // A refusal during a flash only beeps. Saving the palette again would take the warning colour
    // for the normal one and leave it on the box.
    if (std::exchange(FFlashing, true))
        return;
    const QPalette Before = palette();
    QPalette Warned = Before;
    Warned.setColor(QPalette::Base, QColor(0xFF, 0xC0, 0xC0));
    setPalette(Warned);
    QTimer::singleShot(FlashMs, this, [this, Before] {
        setPalette(Before);
        FFlashing = false;
    });
}
