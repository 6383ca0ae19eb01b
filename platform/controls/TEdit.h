#pragma once
// An edit box with the two events the windows use: KeyPress, which may discard a typed
// character by setting it to null, and Exit, when the focus moves to another control of
// the window (not when the window itself loses the focus).

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* Parent = nullptr);

signals:
    void KeyPress(QChar& Key);
    void Exit();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
};
