/*
 * Paints a raised or sunken button from a layout cached in FContent, which UpdateLayout refreshes
 * and paintEvent reads.
 */
#include "TBitBtn.h"

#include "TFonts.h"
#include "TSetter.h"
#include "TShade.h"
#include "TiBevel.h"

#include <QLinearGradient>
#include <QPainter>

TBitBtn::TBitBtn(QWidget* Parent) : TGlyphButton(Parent)
{
    setFont(TFonts::Font("MS Sans Serif", 14));
    // Needed here because a base constructor cannot reach this override; it comes after setFont
    // since LayOut measures the caption in font().
    UpdateLayout();
}

void TBitBtn::SetColor(const QColor& Value)
{
    if (TSetter::Assign(FColor, Value))
        update();
}

void TBitBtn::UpdateLayout() { FContent = LayOut(rect().adjusted(3, 3, -3, -3), font(), true); }

void TBitBtn::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QRect R = rect();
    const bool Down = isDown() && isEnabled();
    QLinearGradient Face(R.topLeft(), R.bottomLeft());
    Face.setColorAt(0, Down ? TShade::Dim(FColor, 0.06) : TShade::Light(FColor, 0.5));
    Face.setColorAt(1, Down ? FColor : TShade::Dim(FColor, 0.06));
    P.fillRect(R, Face);
    if (Down) {
        // Pressed: a black outline around a sunken face.
        P.setPen(Qt::black);
        // A one-pixel pen paints one column and row beyond the rectangle's size, so a 20-pixel
        // button needs a 19-pixel rectangle.
        P.drawRect(R.adjusted(0, 0, -1, -1));
        P.setPen(QColor(0x80, 0x80, 0x80));
        P.drawRect(R.adjusted(1, 1, -2, -2));
    } else {
        TiBevel::Draw(P, R, TiBevelStyle::ibsRaised, 2);
    }
    // The content moves with the pressed face.
    DrawContent(P, FContent, font(), Down ? QPoint(1, 1) : QPoint(0, 0), FColor);
    if (hasFocus())
        DrawFocusFrame(P, R.adjusted(3, 3, -4, -4));
}
