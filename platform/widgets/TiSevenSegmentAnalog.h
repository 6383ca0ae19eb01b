#pragma once
// A seven-segment readout of a number: DigitCount digits with Precision decimals, no
// sign, leading positions blank (0 shows a single "0"), unlit segments in a dimmed shade
// of the lit colour. The display sizes itself to its digits.

#include "TiBevel.h"

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class TiSevenSegmentAnalog : public QWidget {
    Q_OBJECT
public:
    explicit TiSevenSegmentAnalog(QWidget* Parent = nullptr);

    // Shown without its sign; a value too large for the digits shows as all nines.
    double Value() const { return FValue; }
    void SetValue(double Value);

    int DigitCount() const { return FDigitCount; }
    int Precision() const { return FPrecision; }
    void SetDigitCount(int Value);
    void SetPrecision(int Value);

    QColor SegmentColor() const { return FSegmentColor; }
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetSegmentColor(const QColor& Value);
    void SetBackgroundColor(const QColor& Value);

    // Digit metrics in pixels: a digit's box, the thickness of a segment, the gap between
    // two digits and the margins between the digits and the frame (left and right, top
    // and bottom). The widget's size is the frame, the margins and the digits.
    int DigitWidth() const { return FDigitWidth; }
    int DigitHeight() const { return FDigitHeight; }
    int SegmentWidth() const { return FSegmentWidth; }
    int DigitSpacing() const { return FDigitSpacing; }
    int MarginX() const { return FMarginX; }
    int MarginY() const { return FMarginY; }
    void SetDigitWidth(int Value);
    void SetDigitHeight(int Value);
    void SetSegmentWidth(int Value);
    void SetDigitSpacing(int Value);
    void SetMarginX(int Value);
    void SetMarginY(int Value);

    TiBevelStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TiBevelStyle Value);

    // What the digit positions show, left to right: a digit, or a blank for an empty
    // leading position; a decimal point follows the digit it belongs to.
    QString Text() const { return FText; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    struct TPosition {
        quint8 Segments = 0; // bit 0 = a (top) .. bit 6 = g (middle)
        bool Point = false;
    };

    void UpdateText();     // the positions for the current value
    void UpdateGeometry(); // segment shapes, digit places and the widget's size
    void Relayout();

    double FValue = 0;
    int FDigitCount = 5;
    int FPrecision = 0;
    QColor FSegmentColor{0x32, 0xF8, 0x46};
    QColor FBackgroundColor{Qt::black};
    int FDigitWidth = 19;
    int FDigitHeight = 30;
    int FSegmentWidth = 4;
    int FDigitSpacing = 6;
    int FMarginX = 2;
    int FMarginY = 3;
    TiBevelStyle FBorderStyle = TiBevelStyle::ibsLowered;

    QString FText;
    std::vector<TPosition> FPositions;
    // Geometry, shared by painting and sizing.
    std::array<QPainterPath, 7> FSegmentPaths; // one digit at the origin, slanted
    QPainterPath FPointPath;
    std::vector<QPointF> FDigitOrigins;
    QSize FSize;
};
