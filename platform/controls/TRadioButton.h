#pragma once
// A radio button of the windows that reports mouse moves over it.

#include <QRadioButton>

#include "TChoiceButton.h"

class TRadioButton : public TChoiceButton<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButton(const QString& Caption, QWidget* Parent = nullptr);

signals:
    void MouseMove(Qt::MouseButtons Buttons, int X, int Y);

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
};
