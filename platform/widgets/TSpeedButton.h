#pragma once
// A flat speed button: only its glyph and optional caption (glyph on the left) show until
// the pointer comes over it, when a thin raised edge appears; pressed, it sinks. Its
// background is transparent, so it sits on any panel or gradient. The keyboard reaches it
// with Tab, and a dotted frame shows while the keyboard has brought the focus there; a press leaves the focus where it
// was, so that an entry box keeps its text and its focus while a speed button beside it is used.

#include "TGlyphButton.h"

class TSpeedButton : public TGlyphButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void UpdateLayout() override;

private:
    TContent FContent;
};
