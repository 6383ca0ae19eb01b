#pragma once
// What the glyph buttons share: a caption, a glyph whose bottom-left pixel colour is drawn
// transparent, an embossed grey look when disabled, the hand cursor, and the Click signal.
//
// Every button is reached with Tab, and Space or Enter clicks the focused one. A button that
// takes the focus by a press (all but the flat speed buttons) takes it before it clicks: a
// text box that loses the focus runs its exit check before the click handler sees its text.
// A button that loses the mouse to a modal box, or is hidden, is no longer down and no
// longer hot. Assistive technology knows a button by its hint, or by its caption where it
// has none.

#include <QAbstractButton>
#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class TGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TGlyphButton(QWidget* Parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& Value);
    // The glyph as drawn, its transparent colour already taken out.
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& Value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Value);
    // Pixels between the glyph and the caption.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);

    // Every pixel of the bottom-left pixel's colour made fully transparent.
    static QPixmap TransparentGlyph(const QPixmap& Glyph);
    // The pointer is over the button.
    bool IsHot() const { return FHot; }
    // The button has the focus, and the keyboard brought it there or has been used on it.
    bool HasKeyboardFocus() const { return FKeyboardFocus && hasFocus(); }

    // The glyph's shape as a disabled button shows it, embossed into its face: the set
    // bits are the glyph's opaque pixels that are not light.
    static QBitmap DisabledShape(const QPixmap& Glyph);

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    struct TContent {
        QRect Glyph;
        QRect Caption;
    };

    // Places the glyph and the caption side by side, the pair centred in Area.
    TContent LayOut(const QRect& Area, const QFont& Font, bool GlyphFirst) const;
    // Draws what LayOut placed; a disabled button shows both embossed into its Face.
    void DrawContent(QPainter& Painter, const TContent& Content, const QFont& Font, const QPoint& Offset,
                     const QColor& Face) const;
    // The dotted frame of a button that has the focus, drawn on the rectangle's edge.
    static void DrawFocusFrame(QPainter& Painter, const QRect& Rect);
    // Recomputes the subclass's geometry after a change of size, caption, glyph or font.
    virtual void UpdateLayout() = 0;
    void Relayout();

    // Ends the press and the hover: the mouse is no longer the button's.
    virtual void EndMouse();

    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

    bool FHot = false;
    // A press gives the button the focus; the flat speed buttons leave it where it was.
    bool FPressTakesFocus = true;

private:
    void UpdateAccessibleName();

    QString FOwnName; // the name the button gave itself
    bool FKeyboardFocus = false;
    QPixmap FGlyph;
    QBitmap FGlyphShape;
    QColor FFontColor{Qt::black};
    int FSpacing = 4;
};
