#pragma once
// A flat speed button: only its glyph and optional caption (glyph on the left) show until
// the pointer comes over it, when a thin raised edge appears; pressed, it sinks. Its
// background is transparent, so it sits on any panel or gradient.

#include "TGlyphButton.h"

class TSpeedButton : public TGlyphButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* Parent = nullptr);

    bool IsHot() const { return FHot; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void UpdateLayout() override;

private:
    bool FHot = false;
    TContent FContent;
};
