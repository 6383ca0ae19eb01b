#pragma once
// A gradient fill: one line per pixel row (or column), each red, green and blue channel
// interpolated linearly from ColorStart on the first line to ColorStop on the last.
// Other widgets may lie on it.

#include <QColor>
#include <QWidget>
#include <vector>

enum class TiGradientDirection { igdTopBottom, igdLeftRight };

class TiGradient : public QWidget {
    Q_OBJECT
public:
    explicit TiGradient(QWidget* Parent = nullptr);

    QColor ColorStart() const { return FColorStart; }
    QColor ColorStop() const { return FColorStop; }
    TiGradientDirection Direction() const { return FDirection; }
    void SetColorStart(const QColor& Value);
    void SetColorStop(const QColor& Value);
    void SetDirection(TiGradientDirection Value);

    // The colour of line Line (0 .. LineCount - 1): each channel Start + (Stop - Start) *
    // Line / (LineCount - 1), rounded to the nearest integer, a tie going to the even one.
    static QColor LineColor(const QColor& Start, const QColor& Stop, int Line, int LineCount);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void UpdateLines();

    QColor FColorStart{Qt::blue};
    QColor FColorStop{Qt::black};
    TiGradientDirection FDirection = TiGradientDirection::igdTopBottom;
    std::vector<QColor> FLineColors;
};
