/*
 * Each setter changes its roles in a copy of the widget's palette and sets that back; fromRgb
 * ignores the alpha bits, so colours come out opaque.
 */
#include "ControlColors.h"

#include <QPalette>
#include <QWidget>

void ControlColors::SetText(QWidget& W, QRgb Color)
{
    QPalette P = W.palette();
    for (auto Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        P.setColor(Role, QColor::fromRgb(Color));
    W.setPalette(P);
}

void ControlColors::SetBase(QWidget& W, QRgb Color)
{
    QPalette P = W.palette();
    P.setColor(QPalette::Base, QColor::fromRgb(Color));
    P.setColor(QPalette::Button, QColor::fromRgb(Color));
    W.setPalette(P);
}
