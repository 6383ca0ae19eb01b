#pragma once
// A flat speed button: only its glyph and optional caption (glyph on the left) show until
// the pointer comes over it, when a thin raised edge appears; pressed, it sinks. Its
// background is transparent, so it sits on any panel or gradient. It never takes the
// input focus, by the keyboard or by a press.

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
