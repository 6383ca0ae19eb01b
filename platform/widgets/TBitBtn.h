#pragma once
// A bitmap button: a raised key with a centred glyph (and an optional caption right of
// it) that sinks while pressed and shows a dotted focus frame while it has the focus.

#include "TGlyphButton.h"

#include <QColor>

class TBitBtn : public TGlyphButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* Parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void UpdateLayout() override;

private:
    QColor FColor{0xF0, 0xF0, 0xF0};
    TContent FContent;
};
