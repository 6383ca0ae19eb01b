#pragma once
// What the windows' radio buttons and check boxes share. A press takes the input focus
// before the button goes down, so that the exit check of the box that had it runs first;
// a button that loses the mouse to a modal box (such a check's warning), or is hidden, is
// no longer down. The focus shows whenever the button has it, not only once Tab has been
// pressed: the panel is worked with the mouse and the keys alike.

#include <QMouseEvent>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <type_traits>

#include "TFocusFrame.h"
#include "TPressFocus.h"

template <typename TButton>
class TChoiceButton : public TButton {
public:
    explicit TChoiceButton(const QString& Caption, QWidget* Parent = nullptr) : TButton(Caption, Parent)
    {
        this->setFocusPolicy(Qt::TabFocus); // and a press takes it, see mousePressEvent
    }

protected:
    bool event(QEvent* Event) override
    {
        if (TPressFocus::LosesMouse(*Event))
            this->setDown(false);
        return TButton::event(Event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter Painter(this);
        QStyleOptionButton Option;
        this->initStyleOption(&Option);
        // The panel's own focus frame around the caption, in place of the style's faint one.
        Option.state &= ~QStyle::State_HasFocus;
        constexpr bool Radio = std::is_base_of_v<QRadioButton, TButton>;
        Painter.drawControl(Radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, Option);
        if (this->hasFocus())
            TFocusFrame::Draw(Painter, this->style()->subElementRect(Radio ? QStyle::SE_RadioButtonFocusRect
                                                                           : QStyle::SE_CheckBoxFocusRect,
                                                                     &Option, this));
    }

    void mousePressEvent(QMouseEvent* Event) override
    {
        if (TPressFocus::Take(*this))
            TButton::mousePressEvent(Event);
        else
            Event->accept(); // a modal box took the release
    }
};
