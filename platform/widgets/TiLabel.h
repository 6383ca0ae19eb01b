#pragma once
// A framed label: a left-aligned caption on a coloured face inside a single-line frame.
// With AutoSize (the default) it takes the size of its caption in its font.

#include "TiBevel.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class TiLabel : public QWidget {
    Q_OBJECT
public:
    explicit TiLabel(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Value);
    TiBevelStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TiBevelStyle Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void UpdateGeometry();

    QString FCaption;
    QColor FColor{0xC0, 0xC0, 0xC0};
    QColor FFontColor{Qt::black};
    TiBevelStyle FBorderStyle = TiBevelStyle::ibsSingle;
    bool FAutoSize = true;

    QSize FCaptionSize; // the caption's own size with frame and margins
    QRect FTextRect;
};
