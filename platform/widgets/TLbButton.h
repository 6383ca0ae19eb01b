#pragma once
// A flat glyph button in a modern flat style: the glyph lies right of the caption (or
// alone). While the pointer is over it the face takes the hot-track colour and, with
// UseHotTrackFont, the caption the hot-track font; with SlowDecease the hot-track colour
// fades out slowly after the pointer has left. A dotted frame shows while it has the focus.

#include "TGlyphButton.h"

#include <QColor>
#include <QFont>

class QVariantAnimation;

class TLbButton : public TGlyphButton {
    Q_OBJECT
public:
    static constexpr int FadeMilliseconds = 450;

    explicit TLbButton(QWidget* Parent = nullptr);

    QColor Color() const { return FColor; }
    QColor ColorWhenDown() const { return FColorWhenDown; }
    QColor HotTrackColor() const { return FHotTrackColor; }
    QColor LightColor() const { return FLightColor; }
    QColor ShadowColor() const { return FShadowColor; }
    void SetColor(const QColor& Value);
    void SetColorWhenDown(const QColor& Value);
    void SetHotTrackColor(const QColor& Value);
    void SetLightColor(const QColor& Value);
    void SetShadowColor(const QColor& Value);

    bool SlowDecease() const { return FSlowDecease; }
    void SetSlowDecease(bool Value);
    bool UseHotTrackFont() const { return FUseHotTrackFont; }
    QFont HotTrackFont() const { return FHotTrackFont; }
    void SetUseHotTrackFont(bool Value);
    void SetHotTrackFont(const QFont& Value);

    // The hot-track colour is fading out.
    bool IsFading() const;
    // The colour the face shows now: Color when disabled, ColorWhenDown while pressed,
    // otherwise Color mixed with the hot-track colour as far as it is still lit.
    QColor FaceColor() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void EndMouse() override;
    void UpdateLayout() override;

private:
    void SetHotLevel(double Value);

    QColor FColor{0xF0, 0xF0, 0xF0};
    QColor FColorWhenDown{0xFF, 0x9D, 0x8C};
    QColor FHotTrackColor{0xEA, 0xCF, 0x80};
    QColor FLightColor{0xB9, 0xC5, 0xF9};
    QColor FShadowColor{Qt::black};
    bool FSlowDecease = true;
    bool FUseHotTrackFont = false;
    QFont FHotTrackFont;

    double FHotLevel = 0; // 1 while hot, falling to 0 as the colour fades
    QVariantAnimation* FFade;
    TContent FContent;    // in the normal font
    TContent FHotContent; // in the hot-track font
};
