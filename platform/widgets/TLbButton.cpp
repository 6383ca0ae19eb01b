/*
 * Paints a button whose face follows a hot level between 0 and 1: the pointer's entry sets the
 * level to 1 at once, and its leaving either lets an animation run it down to 0 or drops it in one
 * step. FaceColor turns the level into a colour and paintEvent builds its shading from that, so a
 * new level needs a repaint but no layout. The content is laid out beforehand in both fonts, and
 * painting picks one of the two.
 */
#include "TLbButton.h"

#include "TFonts.h"
#include "TSetter.h"
#include "TShade.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

TLbButton::TLbButton(QWidget* Parent)
    : TGlyphButton(Parent), FHotTrackFont(TFonts::Font("MS Sans Serif", 11, true)), FFade(new QVariantAnimation(this))
{
    setFont(TFonts::Font("MS Sans Serif", 15, true));
    FFade->setDuration(FadeMilliseconds);
    // The start value is left to leaveEvent, which takes the level shown at that moment.
    FFade->setEndValue(0.0);
    connect(FFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& Value) { SetHotLevel(Value.toDouble()); });
    // A virtual call in a constructor reaches this class's own version; it needs FHotTrackFont,
    // which the initialiser list has already set.
    UpdateLayout();
}

void TLbButton::SetColor(const QColor& Value)
{
    if (TSetter::Assign(FColor, Value))
        update();
}

void TLbButton::SetColorWhenDown(const QColor& Value)
{
    if (TSetter::Assign(FColorWhenDown, Value))
        update();
}

void TLbButton::SetHotTrackColor(const QColor& Value)
{
    if (TSetter::Assign(FHotTrackColor, Value))
        update();
}

void TLbButton::SetLightColor(const QColor& Value)
{
    if (TSetter::Assign(FLightColor, Value))
        update();
}

void TLbButton::SetShadowColor(const QColor& Value)
{
    if (TSetter::Assign(FShadowColor, Value))
        update();
}

void TLbButton::SetSlowDecease(bool Value) { FSlowDecease = Value; }

void TLbButton::SetUseHotTrackFont(bool Value)
{
    if (TSetter::Assign(FUseHotTrackFont, Value))
        update();
}

void TLbButton::SetHotTrackFont(const QFont& Value)
{
    // FHotContent was measured with the old font, so a repaint alone would not do.
    if (TSetter::Assign(FHotTrackFont, Value))
        Relayout();
}

bool TLbButton::IsFading() const { return FFade->state() == QAbstractAnimation::Running; }

QColor TLbButton::FaceColor() const
{
    if (!isEnabled())
        return FColor;
    if (isDown())
        return FColorWhenDown;
    // With the default colours a level of 0.5 gives a red of 0xED, halfway between 0xF0 and 0xEA.
    return TShade::Mix(FColor, FHotTrackColor, FHotLevel);
}

void TLbButton::SetHotLevel(double Value)
{
    if (TSetter::Assign(FHotLevel, Value))
        update();
}

void TLbButton::UpdateLayout()
{
    const QRect Area = rect().adjusted(2, 2, -2, -2);
    FContent = LayOut(Area, font(), false);
    FHotContent = LayOut(Area, FHotTrackFont, false);
}

void TLbButton::enterEvent(QEnterEvent* Event)
{
    TGlyphButton::enterEvent(Event);
    if (!isEnabled())
        return;
    FHot = true;
    // Stopped first, or the next step of a running fade would pull the level below 1 again.
    FFade->stop();
    FHotLevel = 1;
    update();
}

void TLbButton::leaveEvent(QEvent* Event)
{
    TGlyphButton::leaveEvent(Event);
    if (!FHot)
        return;
    FHot = false;
    if (FSlowDecease) {
        // Each step of the fade comes back through SetHotLevel, which repaints.
        FFade->setStartValue(FHotLevel);
        FFade->start();
    } else {
        SetHotLevel(0);
    }
    update();
}

void TLbButton::changeEvent(QEvent* Event)
{
    TGlyphButton::changeEvent(Event);
    // A button disabled under the pointer (the start button by its own click) drops its
    // hot track at once; it picks it up again with the next entry of the pointer.
    if (Event->type() == QEvent::EnabledChange && !isEnabled())
        EndMouse();
}

void TLbButton::EndMouse()
{
    TGlyphButton::EndMouse();
    // The fade must end before the level is cleared, or it would write its own value over the 0.
    FFade->stop();
    SetHotLevel(0);
}

void TLbButton::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QRect R = rect();
    const QColor Face = FaceColor();
    const bool Down = isDown() && isEnabled();

    // The face is lit a little from above, as a slightly domed key.
    QLinearGradient Shade(R.topLeft(), R.bottomLeft());
    Shade.setColorAt(0, Down ? TShade::Dim(Face, 0.08) : TShade::Light(Face, 0.22));
    Shade.setColorAt(0.5, Face);
    Shade.setColorAt(1, Down ? Face : TShade::Dim(Face, 0.08));
    P.fillRect(R, Shade);

    // Edges: light above and left, shadow below and right; swapped while pressed.
    const QColor TopLeft = Down ? FShadowColor : FLightColor;
    const QColor BottomRight = Down ? FLightColor : FShadowColor;
    // The top and left lines stop one pixel short, which leaves the top right and bottom left
    // corners to the lines drawn after them.
    P.fillRect(R.left(), R.top(), R.width() - 1, 1, TopLeft);
    P.fillRect(R.left(), R.top(), 1, R.height() - 1, TopLeft);
    P.fillRect(R.left(), R.bottom(), R.width(), 1, BottomRight);
    P.fillRect(R.right(), R.top(), 1, R.height(), BottomRight);

    const bool HotFont = FHot && FUseHotTrackFont && isEnabled();
    DrawContent(P, HotFont ? FHotContent : FContent, HotFont ? FHotTrackFont : font(),
                Down ? QPoint(1, 1) : QPoint(0, 0), Face);
    if (hasFocus())
        DrawFocusFrame(P, R.adjusted(3, 3, -4, -4));
}
