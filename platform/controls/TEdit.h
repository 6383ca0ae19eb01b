#pragma once
// An edit box with the two events the windows use: KeyPress, which may discard a typed
// character by setting it to null, and Exit, when the focus moves to another control of
// the window (not when the window itself loses the focus).
//
// Only typed characters reach KeyPress. Editing keys (Delete, Backspace, the arrows, Home,
// End, and the Control shortcuts such as select all, copy, paste, cut and undo) always do
// their work, whatever a filter on KeyPress lets through. Enter and Escape are commands, not
// characters: Enter raises returnPressed, and both go on to the window's handlers.
//
// A character that KeyPress discards is refused where the user sees it: the box flashes
// (and the platform beeps where it can), and Refused is raised.

#include <QLineEdit>

class QKeyEvent;

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* Parent = nullptr);

    // Whether the key edits, moves or commands rather than types a character.
    static bool IsEditingKey(const QKeyEvent& Event);

    // The box shows a refused character for this long.
    static constexpr int FlashMs = 250;
    bool Flashing() const { return FFlashing; }

signals:
    void KeyPress(QChar& Key);
    void Exit();
    void Refused(QChar Key);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void Flash();
    bool FFlashing = false;
};
