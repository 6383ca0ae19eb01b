#pragma once
// A rotary knob of the instrument panel: a metallic knob turning through 270 degrees over
// a scale of major and minor ticks with whole-number labels.
//
// PositionChangeUser is raised, with the new position, only when the user turns the knob
// (mouse drag, arrow and page keys, Home and End, the mouse wheel) and the position really
// changes; setting the position in code never raises it. A knob that loses the mouse to a modal box, or is
// hidden, is no longer being turned.
//
// Fine and coarse turns: with Shift held a drag follows the pointer's motion rather than its
// angle, one arrow step a pixel up or to the right, on the arrow steps' grid; Ctrl with the
// wheel turns by an arrow step, Shift with the wheel or the page keys by the coarse step.
//
// A logarithmic scale: with a floor set, a range that starts at zero and reaches above the
// floor begins at the floor instead and is turned and labelled logarithmically, so that a
// pixel of drag is the same share of an octave anywhere on it; its labels are the decades.
//
// A dotted frame shows that the knob has the focus once the keyboard is used on it (Tab
// brought it there, or a key turned it), not after a press or at the window's start, where
// it would only clutter the panel. Assistive technology sees a slider with its range and
// position (TWidgetAccessibility).

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "TRange.h"

enum class TiPointerStyle { ipsDot, ipsTriangle };

class TiKnob : public QWidget {
    Q_OBJECT
public:
    // A monotonic clock; the wheel throttle reads it.
    using TClock = std::function<std::chrono::milliseconds()>;

    // The wheel takes at most one step per this interval.
    static constexpr std::chrono::milliseconds WheelInterval{30};
    static constexpr double StartAngle = 225; // degrees, counter-clockwise from 3 o'clock
    static constexpr double SweepAngle = 270; // clockwise from StartAngle

    explicit TiKnob(QWidget* Parent = nullptr);

    // The range; the position is kept inside it on every change. While the minimum lies
    // above the maximum (between two setter calls) the minimum wins.
    double PositionMin() const { return FRange.Min(); }
    double PositionMax() const { return FRange.Max(); }
    double Position() const { return FRange.Position(); }
    void SetPositionMin(double Value);
    void SetPositionMax(double Value);
    void SetPosition(double Value);
    // Moves the knob as the user turns it, PositionChangeUser included: for assistive
    // technology, which sets the value of a slider.
    void TurnTo(double Value) { ChangeByUser(Value); }

    double KeyArrowStepSize() const { return FKeyArrowStepSize; }
    double KeyPageStepSize() const { return FKeyPageStepSize; }
    double MouseWheelStepSize() const { return FMouseWheelStepSize; }
    void SetKeyArrowStepSize(double Value) { FKeyArrowStepSize = Value; }
    void SetKeyPageStepSize(double Value) { FKeyPageStepSize = Value; }
    void SetMouseWheelStepSize(double Value) { FMouseWheelStepSize = Value; }
    double KeyCoarseStepSize() const { return FKeyCoarseStepSize; }
    void SetKeyCoarseStepSize(double Value) { FKeyCoarseStepSize = Value; }

    // A plain drag on the logarithmic scale: the position is multiplied by this for each
    // pixel up or to the right (1/150 octave, under half a percent).
    static constexpr double LogDragOctavesPerPixel = 1.0 / 150;
    // 0: linear. Otherwise the lowest position of a logarithmic scale (see above).
    double LogScaleFloor() const { return FLogScaleFloor; }
    void SetLogScaleFloor(double Value);
    // The scale is logarithmic now.
    bool Logarithmic() const { return FLogScaleFloor > 0 && FAskedMin <= 0 && FRange.Max() > FLogScaleFloor; }

    int KnobRadius() const { return FKnobRadius; }
    void SetKnobRadius(int Value);

    // Major ticks: Count includes both ends; Length is how far a major tick reaches beyond
    // the minor ticks, outwards.
    int TickMajorCount() const { return FTickMajorCount; }
    QColor TickMajorColor() const { return FTickMajorColor; }
    int TickMajorLength() const { return FTickMajorLength; }
    void SetTickMajorCount(int Value);
    void SetTickMajorColor(const QColor& Value);
    void SetTickMajorLength(int Value);

    // Minor ticks: Count between two neighbouring major ticks, centred on the scale line.
    int TickMinorCount() const { return FTickMinorCount; }
    QColor TickMinorColor() const { return FTickMinorColor; }
    int TickMinorLength() const { return FTickMinorLength; }
    void SetTickMinorCount(int Value);
    void SetTickMinorColor(const QColor& Value);
    void SetTickMinorLength(int Value);

    // Whole-number labels at the major ticks; they follow the range.
    QFont TickLabelFont() const { return FTickLabelFont; }
    QColor TickLabelColor() const { return FTickLabelColor; }
    void SetTickLabelFont(const QFont& Value);
    void SetTickLabelColor(const QColor& Value);
    // The label of major tick Index, counted from the minimum, and how many there are.
    QString TickLabel(int Index) const { return FLabels.at(static_cast<std::size_t>(Index)).Text; }
    int TickLabelCount() const { return static_cast<int>(FLabels.size()); }

    // Size: the dot's radius, or half the triangle's height. Margin: from the
    // knob's edge to the outer end of the pointer. The active colour shows while the
    // knob is being turned with the mouse or the keys.
    TiPointerStyle PointerStyle() const { return FPointerStyle; }
    int PointerSize() const { return FPointerSize; }
    int PointerMargin() const { return FPointerMargin; }
    QColor PointerColor() const { return FPointerColor; }
    QColor PointerActiveColor() const { return FPointerActiveColor; }
    void SetPointerStyle(TiPointerStyle Value);
    void SetPointerSize(int Value);
    void SetPointerMargin(int Value);
    void SetPointerColor(const QColor& Value);
    void SetPointerActiveColor(const QColor& Value);

    void SetClock(TClock Clock) { FClock = std::move(Clock); }

    // True while the user holds the knob with the mouse or a key.
    bool IsTurning() const { return FTurning; }
    // The focus frame is drawn.
    bool ShowsFocus() const { return FShowsFocus && hasFocus(); }
    // The knob's centre in widget coordinates, and the pointer angle (degrees) of a position.
    QPointF Center() const { return FCenter; }
    double AngleOf(double Value) const;

    QSize sizeHint() const override;

signals:
    void PositionChangeUser(double Position);

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    struct TTickLabel {
        QRectF Rect;
        QString Text;
    };

    void RangeChanged();
    bool ApplyMin(); // the asked minimum, or the logarithmic scale's floor; true when it moved
    void ChangeByUser(double Value);
    // Where a position lies along the scale, 0 to 1, and back; logarithmic or linear.
    double ScaleFraction(double Value) const;
    double ScaleValue(double Fraction) const;
    // The pointer moved by Moved pixels (up or right positive) with Fine asked or not.
    void DragBy(double Moved, bool Fine);
    void SetTurning(bool Value);
    void SetShowsFocus(bool Value);
    void PositionChanged(); // redraws the pointer and tells assistive technology
    void UpdateScale();     // ticks, labels and the knob's cap, relative to the centre
    void UpdateCenter();    // places the scale's extent in the middle of the widget
    void UpdatePointer();   // pointer shape for the current position
    double PointerAngleAt(const QPointF& Point) const;

    TRange FRange;
    double FKeyArrowStepSize = 0.1;
    double FKeyPageStepSize = 1;
    double FMouseWheelStepSize = 1;
    double FKeyCoarseStepSize = 10;
    double FLogScaleFloor = 0;
    double FAskedMin = 0; // the minimum as set; the range's own may be the floor
    int FKnobRadius = 44;
    int FTickMajorCount = 6;
    QColor FTickMajorColor{Qt::red};
    int FTickMajorLength = 2;
    int FTickMinorCount = 10;
    QColor FTickMinorColor{Qt::black};
    int FTickMinorLength = 3;
    QFont FTickLabelFont;
    QColor FTickLabelColor{0x80, 0x00, 0x00};
    TiPointerStyle FPointerStyle = TiPointerStyle::ipsDot;
    int FPointerSize = 4;
    int FPointerMargin = 7;
    QColor FPointerColor{0x00, 0x80, 0x00};
    QColor FPointerActiveColor{Qt::red};

    TClock FClock;
    std::optional<std::chrono::milliseconds> FLastWheelStep;
    bool FTurning = false;
    bool FShowsFocus = false;
    bool FDragging = false;
    double FDragAngle = 0;
    QPointF FDragPoint;     // the pointer at the last move
    bool FFineDrag = false; // the last move was a fine one
    double FFineAnchor = 0; // the position where the fine motion began, on the step grid
    double FFinePixels = 0; // the pointer's motion since then

    // Geometry, shared by painting and hit-testing.
    std::vector<QLineF> FMinorTicks; // relative to the centre
    std::vector<QLineF> FMajorTicks;
    std::vector<TTickLabel> FLabels;
    std::vector<QLineF> FGrooves; // the knurling of the knob's skirt
    double FCapRadius = 0;
    QRectF FExtent; // everything drawn, relative to the centre
    QPointF FCenter;
    double FHitRadius = 0;
    QPointF FDotCenter; // relative to the centre
    QPolygonF FTriangle;
};
