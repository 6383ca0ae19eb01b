#pragma once
// A radio button that reports mouse moves over it.

#include <QRadioButton>

class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(const QString& Caption, QWidget* Parent = nullptr);

signals:
    void MouseMove(Qt::MouseButtons Buttons, int X, int Y);

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
};
