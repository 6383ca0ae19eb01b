#pragma once
// A bar of LED segments showing a position within a range: vertical bars fill upwards,
// horizontal ones to the right. Up to three colour sections run from the minimum to
// SectionEnd1, from there to SectionEnd2 and from there to the maximum.
//
// MouseMove is raised for every pointer movement over the bar, so that a handler can
// rebuild the hint with SetHint; the tooltip that pops up shows the text current then.

#include "TRange.h"
#include "TiBevel.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

enum class TiOrientation { ioVertical, ioHorizontal };

class TiLedBar : public QWidget {
    Q_OBJECT
public:
    explicit TiLedBar(QWidget* Parent = nullptr);

    TiOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TiOrientation Value);

    // A position outside the range shows as the nearer bound and is stored as that.
    double PositionMin() const { return FRange.Min(); }
    double PositionMax() const { return FRange.Max(); }
    double Position() const { return FRange.Position(); }
    void SetPositionMin(double Value);
    void SetPositionMax(double Value);
    void SetPosition(double Value);
    // Moves the bar as SetPosition does and paints the change before returning: for a bar
    // that a timer runs, a paint left to the event loop costs every step a second round of
    // it, with a posted event and system calls of its own.
    void StepTo(double Value);

    int SectionCount() const { return FSectionCount; } // 1 to 3
    double SectionEnd1() const { return FSectionEnd1; }
    double SectionEnd2() const { return FSectionEnd2; }
    QColor SectionColor1() const { return FSectionColor1; }
    QColor SectionColor2() const { return FSectionColor2; }
    QColor SectionColor3() const { return FSectionColor3; }
    void SetSectionCount(int Value);
    void SetSectionEnd1(double Value);
    void SetSectionEnd2(double Value);
    void SetSectionColor1(const QColor& Value);
    void SetSectionColor2(const QColor& Value);
    void SetSectionColor3(const QColor& Value);

    // Size: a segment's extent along the bar; spacing: the gap between two segments;
    // margin: between the segments and the frame.
    int SegmentSize() const { return FSegmentSize; }
    int SegmentSpacing() const { return FSegmentSpacing; }
    int SegmentMargin() const { return FSegmentMargin; }
    void SetSegmentSize(int Value);
    void SetSegmentSpacing(int Value);
    void SetSegmentMargin(int Value);

    // Unlit segments are shown in a dimmed shade of their section's colour.
    bool ShowOffSegments() const { return FShowOffSegments; }
    void SetShowOffSegments(bool Value);
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const QColor& Value);
    TiBevelStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TiBevelStyle Value);

    // The tooltip; a tip already showing for this bar takes the new text at once.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value);

    int SegmentCount() const { return static_cast<int>(FSegments.size()); }
    int LitCount() const { return FLitCount; }
    // The segment's rectangle in widget coordinates, counted from the minimum's end.
    QRect SegmentRect(int Index) const { return FSegments.at(static_cast<std::size_t>(Index)).Rect; }
    // The colour of its section, by the value at the segment's middle.
    QColor SegmentColor(int Index) const { return FSegments.at(static_cast<std::size_t>(Index)).Color; }

signals:
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    struct TSegment {
        QRect Rect;
        QRect Halo; // a lit segment's glow, reaching into its gaps
        QRect Core; // a lit segment's brightest part; empty on thin segments
        QColor Color;
        QColor OffColor;
        QColor Glow; // the halo's fill
    };

    void UpdateSegments(); // places and colours the segments
    void UpdateLitCount();
    void Move(double Value, bool PaintNow);
    QColor GlowColor(const QColor& Color) const;
    void Relayout();
    // The area that segments From to To - 1 paint on, lit or not.
    QRect SegmentsArea(int From, int To) const;

    TiOrientation FOrientation = TiOrientation::ioVertical;
    TRange FRange;
    int FSectionCount = 3;
    double FSectionEnd1 = 50;
    double FSectionEnd2 = 75;
    QColor FSectionColor1{0x00, 0xFF, 0x00};
    QColor FSectionColor2{0xFF, 0xFF, 0x00};
    QColor FSectionColor3{0xFF, 0x00, 0x00};
    int FSegmentSize = 3;
    int FSegmentSpacing = 1;
    int FSegmentMargin = 1;
    bool FShowOffSegments = true;
    QColor FBackgroundColor{0x9B, 0x9B, 0x9B};
    TiBevelStyle FBorderStyle = TiBevelStyle::ibsRaised;

    // Geometry, shared by painting, the areas a change repaints and the queries above.
    std::vector<TSegment> FSegments;
    int FLitCount = 0;
};
