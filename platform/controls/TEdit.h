#pragma once
// An edit box with the two events the windows use: KeyPress, which may discard a typed
// character by setting it to null, and Exit, when the focus moves to another control of
// the window (not when the window itself loses the focus).
//
// Only typed characters reach KeyPress. Editing keys (Delete, Backspace, the arrows, Home,
// End, and the Control shortcuts such as select all, copy, paste, cut and undo) always do
// their work, whatever a filter on KeyPress lets through. Enter and Escape are commands, not
// characters: Enter raises returnPressed, and both go on to the window's handlers.

#include <QLineEdit>

class QKeyEvent;

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* Parent = nullptr);

    // Whether the key edits, moves or commands rather than types a character.
    static bool IsEditingKey(const QKeyEvent& Event);

signals:
    void KeyPress(QChar& Key);
    void Exit();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
};
