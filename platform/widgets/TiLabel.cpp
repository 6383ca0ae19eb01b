/*
 * Measures a one-line caption with its bevel and margins, sizes the widget to it when auto-sizing
 * is on, and paints both. Setters that affect the measure go through UpdateGeometry, as do resize
 * and font events, so the cached caption size and text rectangle stay current for sizeHint and
 * paintEvent.
 */
#include "TiLabel.h"

#include "TFonts.h"
#include "TSetter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int MarginX = 2;
constexpr int MarginY = 2;

} // namespace

TiLabel::TiLabel(QWidget* Parent) : QWidget(Parent)
{
    // Qt erases nothing beforehand, so paintEvent has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(TFonts::Font("MS Sans Serif", 11, true));
    UpdateGeometry();
}

void TiLabel::SetCaption(const QString& Value)
{
    if (TSetter::Assign(FCaption, Value)) {
        UpdateGeometry();
        // A new caption of equal size causes no resize, so the repaint is requested here.
        update();
    }
}

void TiLabel::SetColor(const QColor& Value)
{
    if (TSetter::Assign(FColor, Value))
        update();
}

void TiLabel::SetFontColor(const QColor& Value)
{
    if (TSetter::Assign(FFontColor, Value))
        update();
}

void TiLabel::SetBorderStyle(TiBevelStyle Value)
{
    if (TSetter::Assign(FBorderStyle, Value)) {
        UpdateGeometry();
        update();
    }
}

void TiLabel::SetAutoSize(bool Value)
{
    if (!TSetter::Assign(FAutoSize, Value))
        return;
    if (!FAutoSize) {
        // Undoes the limits left by setFixedSize; the current size stays until something resizes
        // the label.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    UpdateGeometry();
}

void TiLabel::UpdateGeometry()
{
    const QFontMetrics Metrics(font());
    const int Frame = TiBevel::Width(FBorderStyle);
    FCaptionSize =
        QSize(Metrics.horizontalAdvance(FCaption) + 2 * (Frame + MarginX), Metrics.height() + 2 * (Frame + MarginY));
    // The size check ends the recursion through resizeEvent.
    if (FAutoSize && size() != FCaptionSize)
        setFixedSize(FCaptionSize); // comes back through resizeEvent
    // Read after any resize, so rect() is the final one.
    FTextRect = rect().adjusted(Frame + MarginX, Frame, -Frame - MarginX, -Frame);
    updateGeometry();
}

QSize TiLabel::sizeHint() const { return FCaptionSize; }

void TiLabel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateGeometry();
}

void TiLabel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        UpdateGeometry();
}

void TiLabel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.fillRect(rect(), FColor);
    TiBevel::Draw(P, rect(), FBorderStyle);
    P.setPen(FFontColor);
    P.setFont(font());
    P.drawText(FTextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
}

void TiLabel::mousePressEvent(QMouseEvent* Event)
{
    // A press on the label stays with it: it never drags the window.
    Event->accept();
}
