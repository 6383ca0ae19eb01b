/*
 * Draws the picture scaled to the widget, whatever its proportions, or unscaled in the middle.
 */
#include "TImage.h"

#include <QPainter>

TImage::TImage(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_NoMousePropagation); }

void TImage::SetPicture(const QImage& Value)
{
    FPicture = Value;
    update();
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter P(this);
    if (FStretch) {
        P.drawImage(rect(), FPicture);
    } else {
        // A picture larger than the widget gets a negative offset: 100 wide in 60 starts at -20
        // and is cropped on both sides.
        const QRect Target(QPoint((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2),
                           FPicture.size());
        P.drawImage(Target, FPicture);
    }
}
