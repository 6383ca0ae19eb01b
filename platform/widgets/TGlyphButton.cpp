/*
 * Keeps the caption, glyph and focus state of a button and leaves its face to subclasses. A change
 * of content goes through Relayout to the subclass's UpdateLayout, which can call LayOut for the
 * rectangles that DrawContent later paints. Presses, keys and focus changes are filtered here
 * before QAbstractButton handles them, and its clicked signal is passed on as Click.
 */
#include "TGlyphButton.h"

#include "TFocusFrame.h"
#include "TPressFocus.h"
#include "TSetter.h"
#include "TShade.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

TGlyphButton::TGlyphButton(QWidget* Parent) : QAbstractButton(Parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // and a press takes it, see mousePressEvent
    connect(this, &QAbstractButton::clicked, this, &TGlyphButton::Click);
}

void TGlyphButton::SetCaption(const QString& Value)
{
    if (Value == text())
        return;
    // The text is set first because the accessible name and the layout are both read from it.
    setText(Value);
    UpdateAccessibleName();
    Relayout();
}

// The hint, or else the caption, names the button, unless a name was given to it: a hint
// that says what a press does now ("Скрыть") names no button for good.
void TGlyphButton::UpdateAccessibleName()
{
    // Both names start empty, so the button may name itself. Once other code sets a different
    // name, the two no longer match and later hints or captions leave it alone.
    if (accessibleName() != FOwnName)
        return;
    const QString Hint = toolTip().trimmed();
    FOwnName = Hint.isEmpty() ? text().trimmed() : Hint;
    setAccessibleName(FOwnName);
}

void TGlyphButton::SetGlyph(const QPixmap& Value)
{
    FGlyph = TransparentGlyph(Value);
    // Made from the glyph after its key colour is cleared, so the background has zero alpha and
    // stays out of the shape.
    FGlyphShape = DisabledShape(FGlyph);
    Relayout();
}

void TGlyphButton::SetFontColor(const QColor& Value)
{
    if (TSetter::Assign(FFontColor, Value))
        update();
}

void TGlyphButton::SetSpacing(int Value)
{
    // A negative spacing is stored as 0, so the glyph and caption cannot be made to overlap.
    if (TSetter::Assign(FSpacing, std::max(Value, 0)))
        Relayout();
}

QPixmap TGlyphButton::TransparentGlyph(const QPixmap& Glyph)
{
    if (Glyph.isNull())
        return Glyph;
    // This format gives each pixel one QRgb with an alpha channel, which the loop below relies on.
    QImage Image = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // Copied before the loop, which clears this very pixel. The match is exact, alpha included, so
    // a slightly different shade stays visible.
    const QRgb Key = Image.pixel(0, Image.height() - 1);
    for (int Y = 0; Y < Image.height(); ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            if (Line[X] == Key)
                Line[X] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(Image);
}

QBitmap TGlyphButton::DisabledShape(const QPixmap& Glyph)
{
    if (Glyph.isNull())
        return QBitmap();
    const QImage Source = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage Shape(Source.size(), QImage::Format_Mono);
    Shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // 1: black, a set bit
    Shape.fill(0);
    for (int Y = 0; Y < Source.height(); ++Y)
        for (int X = 0; X < Source.width(); ++X) {
            const QRgb Pixel = Source.pixel(X, Y);
            // Pure red has a gray value of 87 and is set; a gray of 192 is already too light and
            // is left out.
            if (qAlpha(Pixel) >= 128 && qGray(Pixel) < 192)
                Shape.setPixel(X, Y, 1);
        }
    return QBitmap::fromImage(Shape);
}

// Works along a running X: in an area 100 wide from 0, a 16-pixel glyph, a gap of 4 and a 40-pixel
// caption take 60, so the glyph starts at 20 and the caption at 40. Content wider than the area
// sticks out on both sides.
TGlyphButton::TContent TGlyphButton::LayOut(const QRect& Area, const QFont& Font, bool GlyphFirst) const
{
    const QFontMetrics Metrics(Font);
    const QSize GlyphSize = FGlyph.size();
    const QSize CaptionSize =
        text().isEmpty() ? QSize(0, 0) : QSize(Metrics.horizontalAdvance(text()), Metrics.height());
    // The gap counts only between two present parts; a lone glyph or caption is centred by itself.
    const int Gap = !FGlyph.isNull() && !text().isEmpty() ? FSpacing : 0;
    const int Width = GlyphSize.width() + Gap + CaptionSize.width();
    int X = Area.left() + (Area.width() - Width) / 2;
    // Each call moves X past the part it placed, so the order of the calls decides which part is
    // on the left.
    const auto Centred = [&](const QSize& Size) {
        const QRect Rect(X, Area.top() + (Area.height() - Size.height()) / 2, Size.width(), Size.height());
        X += Size.width() + Gap;
        return Rect;
    };
    TContent Content;
    if (GlyphFirst) {
        Content.Glyph = Centred(GlyphSize);
        Content.Caption = Centred(CaptionSize);
    } else {
        Content.Caption = Centred(CaptionSize);
        Content.Glyph = Centred(GlyphSize);
    }
    return Content;
}

// Offset applies to an enabled button only; the embossed look has its own fixed shifts.
void TGlyphButton::DrawContent(QPainter& Painter, const TContent& Content, const QFont& Font, const QPoint& Offset,
                               const QColor& Face) const
{
    const int Flags = Qt::AlignCenter | Qt::TextSingleLine;
    Painter.setFont(Font);
    if (isEnabled()) {
        if (!FGlyph.isNull())
            Painter.drawPixmap(Content.Glyph.topLeft() + Offset, FGlyph);
        Painter.setPen(FFontColor);
        Painter.drawText(Content.Caption.translated(Offset), Flags, text());
        return;
    }
    // Disabled: a light copy one pixel below and right of a dark one, as if pressed into
    // the face; both in shades of the face, so they show on a white and on a grey face.
    const QColor Light = TShade::Light(Face, 0.6), Dark = TShade::Dim(Face, 0.4);
    // The light copy goes first so that the dark one covers it where they overlap.
    for (const auto& [Shift, Color] : {std::pair{QPoint(1, 1), Light}, std::pair{QPoint(0, 0), Dark}}) {
        Painter.setPen(Color);
        // A QBitmap is drawn in the pen's colour where its bits are set, and its clear bits leave
        // the face untouched.
        if (!FGlyphShape.isNull())
            Painter.drawPixmap(Content.Glyph.topLeft() + Shift, FGlyphShape);
        Painter.drawText(Content.Caption.translated(Shift), Flags, text());
    }
}

void TGlyphButton::DrawFocusFrame(QPainter& Painter, const QRect& Rect) { TFocusFrame::Draw(Painter, Rect); }

// The subclass's rectangles are renewed before the repaint is requested; updateGeometry tells a
// parent layout that sizeHint may have changed.
void TGlyphButton::Relayout()
{
    UpdateLayout();
    updateGeometry();
    update();
}

QSize TGlyphButton::sizeHint() const
{
    // The empty area makes the positions meaningless, but the size of the union holds: a 16 by 16
    // glyph, a gap of 4 and a 40 by 15 caption give 60 by 16, and 72 by 24 with the padding.
    const TContent Content = LayOut(QRect(), font(), true);
    return Content.Glyph.united(Content.Caption).size() + QSize(12, 8);
}

void TGlyphButton::resizeEvent(QResizeEvent* Event)
{
    QAbstractButton::resizeEvent(Event);
    UpdateLayout();
}

void TGlyphButton::changeEvent(QEvent* Event)
{
    QAbstractButton::changeEvent(Event);
    // A new font changes the caption's measured size, and with it both the layout and the size
    // hint.
    if (Event->type() == QEvent::FontChange)
        Relayout();
}

void TGlyphButton::mousePressEvent(QMouseEvent* Event)
{
    // Take runs before the base class sees the press, so the focus has moved before the button
    // goes down. Other mouse buttons, and presses outside the hit area, go straight to the base
    // class.
    if (Event->button() == Qt::LeftButton && hitButton(Event->position().toPoint()) && FPressTakesFocus &&
        focusPolicy() != Qt::NoFocus && !TPressFocus::Take(*this)) {
        Event->accept(); // a modal box took the release: the button never goes down
        return;
    }
    QAbstractButton::mousePressEvent(Event);
}

// Enter clicks as Space does: a keyboard user's first guess on a button.
void TGlyphButton::keyPressEvent(QKeyEvent* Event)
{
    // Set before any click is sent, so a handler already sees HasKeyboardFocus as true, even if a
    // mouse press brought the focus.
    FKeyboardFocus = true;
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(Event);
}

void TGlyphButton::focusInEvent(QFocusEvent* Event)
{
    const Qt::FocusReason Reason = Event->reason();
    // Other reasons leave the flag as it is: on return from a menu or another window it still
    // holds what focusOutEvent kept.
    if (Reason == Qt::TabFocusReason || Reason == Qt::BacktabFocusReason || Reason == Qt::ShortcutFocusReason)
        FKeyboardFocus = true;
    QAbstractButton::focusInEvent(Event);
}

// Kept while another window (a menu, a box) has the focus for a while.
void TGlyphButton::focusOutEvent(QFocusEvent* Event)
{
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason)
        FKeyboardFocus = false;
    QAbstractButton::focusOutEvent(Event);
}

bool TGlyphButton::event(QEvent* Event)
{
    // Qt sends this event when the tooltip is set, so a new hint renames the button without a
    // setter of its own.
    if (Event->type() == QEvent::ToolTipChange)
        UpdateAccessibleName();
    if (TPressFocus::LosesMouse(*Event))
        EndMouse();
    return QAbstractButton::event(Event);
}

void TGlyphButton::EndMouse()
{
    // Lifts the button without a clicked signal, unlike a real release, so an interrupted press
    // triggers nothing.
    setDown(false);
    FHot = false;
    update();
}
