/*
 * Paints a button whose frame and tint follow its state: sunken while pressed, raised under the
 * pointer, none otherwise. UpdateLayout places the content ahead of time; the enter and leave
 * handlers merely flip the hot flag and ask for a repaint.
 */
#include "TSpeedButton.h"

#include "TFonts.h"
#include "TiBevel.h"

#include <QEnterEvent>
#include <QPainter>

TSpeedButton::TSpeedButton(QWidget* Parent) : TGlyphButton(Parent)
{
    setFont(TFonts::Font("MS Sans Serif", 14));
    FPressTakesFocus = false;
    UpdateLayout();
}

void TSpeedButton::UpdateLayout() { FContent = LayOut(rect().adjusted(1, 1, -1, -1), font(), true); }

void TSpeedButton::enterEvent(QEnterEvent* Event)
{
    TGlyphButton::enterEvent(Event);
    // Set even while the button is disabled; paintEvent tests isEnabled itself, so a button
    // enabled under the pointer can show its raised edge.
    FHot = true;
    update();
}

void TSpeedButton::leaveEvent(QEvent* Event)
{
    TGlyphButton::leaveEvent(Event);
    FHot = false;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const bool Down = isDown() && isEnabled();
    if (Down) {
        P.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0, 0, 0, 22));
        TiBevel::Draw(P, rect(), TiBevelStyle::ibsLowered, 1);
    } else if (FHot && isEnabled()) {
        P.fillRect(rect().adjusted(1, 1, -1, -1), QColor(255, 255, 255, 45));
        TiBevel::Draw(P, rect(), TiBevelStyle::ibsRaised, 1);
    }
    // Transparent: a disabled look is embossed into the colour of what lies below.
    DrawContent(P, FContent, font(), Down ? QPoint(1, 1) : QPoint(0, 0), palette().color(QPalette::Window));
    if (HasKeyboardFocus())
        DrawFocusFrame(P, rect().adjusted(1, 1, -2, -2));
}
