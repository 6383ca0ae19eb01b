/*
 * Emits each mouse move it receives as a signal, then leaves it to the ordinary radio button
 * handling.
 */
#include "TRadioButton.h"

#include <QMouseEvent>

TRadioButton::TRadioButton(const QString& Caption, QWidget* Parent) : TChoiceButton(Caption, Parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void TRadioButton::mouseMoveEvent(QMouseEvent* Event)
{
    emit MouseMove(Event->buttons(), int(Event->position().x()), int(Event->position().y()));
    QRadioButton::mouseMoveEvent(Event);
}
