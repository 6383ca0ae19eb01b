/*
 * Draws a round knob with ticks, labels and a pointer, and turns mouse, wheel and keys into
 * positions. The geometry is worked out ahead, measured from the knob's centre: UpdateScale
 * prepares the scale and the grooves, UpdatePointer the pointer, UpdateCenter the centre's place
 * in the widget, and paintEvent draws from these. A setter therefore rebuilds what depends on its
 * value before it asks for a repaint. User input ends in ChangeByUser, which emits
 * PositionChangeUser; SetPosition changes the value without that signal.
 */
#include "TiKnob.h"

#include "TFocusFrame.h"
#include "TFonts.h"
#include "TPressFocus.h"
#include "TSetter.h"
#include "TShade.h"
#include "TWidgetAccessibility.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double DegToRad = std::numbers::pi / 180;
constexpr int ScaleGap = 3;   // between the knob's edge and the inner end of the ticks
constexpr int LabelGap = 3;   // between the ticks and their labels
constexpr int ShadowSize = 4; // the knob's drop shadow, below and right of it
constexpr int SkirtWidth = 5; // the knurled ring around the cap
// One groove every 5 degrees; the even count lets dark and light ones alternate all the way round,
// without two alike side by side at the seam.
constexpr int GrooveCount = 72;

// A point at Radius along a scale angle, y growing downwards as on the screen.
QPointF Polar(double Radius, double Degrees)
{
    return {Radius * std::cos(Degrees * DegToRad), -Radius * std::sin(Degrees * DegToRad)};
}

std::chrono::milliseconds SteadyNow()
{
    // The steady clock does not follow changes of the system time, so these cannot upset the
    // wheel's interval.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

TiKnob::TiKnob(QWidget* Parent) : QWidget(Parent), FTickLabelFont(TFonts::Font("MS Sans Serif", 11)), FClock(SteadyNow)
{
    setFocusPolicy(Qt::TabFocus); // and a press takes it, see mousePressEvent
    TWidgetAccessibility::Install();
    // Fills the stored geometry, which sizeHint and paintEvent read without computing it.
    UpdateScale();
    UpdatePointer();
}

void TiKnob::SetPositionMin(double Value)
{
    // Kept apart from the range's own minimum, because on a logarithmic scale the floor takes its
    // place; ApplyMin goes back to this value when the scale is linear.
    FAskedMin = Value;
    ApplyMin();
}

void TiKnob::SetPositionMax(double Value)
{
    const bool Changed = FRange.SetMax(Value);
    // When the minimum moves, ApplyMin has already refreshed everything; RangeChanged is called
    // here for the other case, so that one call does not refresh twice.
    if (!ApplyMin() && Changed)
        RangeChanged();
}

void TiKnob::SetLogScaleFloor(double Value)
{
    if (TSetter::Assign(FLogScaleFloor, std::max(Value, 0.0)) && !ApplyMin())
        RangeChanged(); // the same range, drawn anew
}

bool TiKnob::ApplyMin()
{
    // A new minimum may push the position along with it, which RangeChanged then shows and
    // announces.
    if (!FRange.SetMin(Logarithmic() ? FLogScaleFloor : FAskedMin))
        return false;
    RangeChanged();
    return true;
}

void TiKnob::RangeChanged()
{
    UpdateScale(); // the labels follow the range
    // Needed even when the position has kept its value, since its angle depends on the range: 50
    // stands halfway in 0 to 100 but at a quarter in 0 to 200.
    PositionChanged();
}

void TiKnob::PositionChanged()
{
    UpdatePointer();
    update();
    TWidgetAccessibility::AnnounceValue(this, FRange.Position());
}

void TiKnob::SetPosition(double Value)
{
    if (FRange.SetPosition(Value))
        PositionChanged();
}

void TiKnob::ChangeByUser(double Value)
{
    // The range clamps the value first, so a turn against the end of the scale changes nothing and
    // emits nothing. The knob is up to date before the signal goes out, so a slot that reads it
    // finds the new position.
    if (FRange.SetPosition(Value)) {
        PositionChanged();
        emit PositionChangeUser(FRange.Position());
    }
}

void TiKnob::SetShowsFocus(bool Value)
{
    if (TSetter::Assign(FShowsFocus, Value))
        update();
}

void TiKnob::SetTurning(bool Value)
{
    if (TSetter::Assign(FTurning, Value))
        update();
}

void TiKnob::SetKnobRadius(int Value)
{
    // The limit applies before the comparison, so asking for 5 when the radius is already 8
    // rebuilds nothing.
    if (TSetter::Assign(FKnobRadius, std::max(Value, 8))) {
        UpdateScale();
        UpdatePointer();
        update();
    }
}

void TiKnob::SetTickMajorCount(int Value)
{
    // Both ends always carry a major tick.
    if (TSetter::Assign(FTickMajorCount, std::max(Value, 2))) {
        UpdateScale();
        update();
    }
}

void TiKnob::SetTickMajorLength(int Value)
{
    if (TSetter::Assign(FTickMajorLength, std::max(Value, 0))) {
        UpdateScale();
        update();
    }
}

void TiKnob::SetTickMinorCount(int Value)
{
    if (TSetter::Assign(FTickMinorCount, std::max(Value, 0))) {
        UpdateScale();
        update();
    }
}

void TiKnob::SetTickMinorLength(int Value)
{
    if (TSetter::Assign(FTickMinorLength, std::max(Value, 0))) {
        UpdateScale();
        update();
    }
}

void TiKnob::SetTickLabelFont(const QFont& Value)
{
    if (TSetter::Assign(FTickLabelFont, Value)) {
        UpdateScale();
        update();
    }
}

void TiKnob::SetTickMajorColor(const QColor& Value)
{
    if (TSetter::Assign(FTickMajorColor, Value))
        update();
}

void TiKnob::SetTickMinorColor(const QColor& Value)
{
    if (TSetter::Assign(FTickMinorColor, Value))
        update();
}

void TiKnob::SetTickLabelColor(const QColor& Value)
{
    if (TSetter::Assign(FTickLabelColor, Value))
        update();
}

void TiKnob::SetPointerColor(const QColor& Value)
{
    if (TSetter::Assign(FPointerColor, Value))
        update();
}

void TiKnob::SetPointerActiveColor(const QColor& Value)
{
    if (TSetter::Assign(FPointerActiveColor, Value))
        update();
}

void TiKnob::SetPointerStyle(TiPointerStyle Value)
{
    if (TSetter::Assign(FPointerStyle, Value)) {
        UpdatePointer();
        update();
    }
}

void TiKnob::SetPointerSize(int Value)
{
    if (TSetter::Assign(FPointerSize, std::max(Value, 1))) {
        UpdatePointer();
        update();
    }
}

void TiKnob::SetPointerMargin(int Value)
{
    if (TSetter::Assign(FPointerMargin, std::max(Value, 0))) {
        UpdatePointer();
        update();
    }
}

double TiKnob::ScaleFraction(double Value) const
{
    if (!Logarithmic())
        return FRange.Fraction(Value);
    // Equal ratios take equal lengths: from 10 to 1000 the value 100 gives log 10 / log 100 = 0.5.
    // The minimum has to lie above 0 here; a value below it is raised to it and gives 0.
    return std::log(std::max(Value, FRange.Min()) / FRange.Min()) / std::log(FRange.Max() / FRange.Min());
}

double TiKnob::ScaleValue(double Fraction) const
{
    if (!Logarithmic())
        return FRange.Min() + FRange.Span() * Fraction;
    // The inverse of ScaleFraction: from 10 to 1000 a fraction of 0.5 gives 10 * 100^0.5 = 100.
    return FRange.Min() * std::pow(FRange.Max() / FRange.Min(), Fraction);
}

double TiKnob::AngleOf(double Value) const
{
    // A value outside the range stops at the end of the scale. The sweep is subtracted below
    // because angles grow anticlockwise.
    const double Fraction = std::clamp(ScaleFraction(Value), 0.0, 1.0);
    return StartAngle - SweepAngle * Fraction;
}

void TiKnob::UpdateScale()
{
    // Rebuilt from nothing at each call. The points are relative to the knob's centre, so a resize
    // needs UpdateCenter alone.
    FMinorTicks.clear();
    FMajorTicks.clear();
    FLabels.clear();

    // Minor ticks begin ScaleGap outside the knob, and major ticks run on past their outer end.
    // With a radius of 30, a minor length of 4 and a major length of 6, the minor ones reach from
    // 33 to 37 and the major ones from 33 to 43.
    const double ScaleRadius = FKnobRadius + ScaleGap + FTickMinorLength / 2.0;
    const double Inner = ScaleRadius - FTickMinorLength / 2.0;
    const double MinorOuter = ScaleRadius + FTickMinorLength / 2.0;
    const double MajorOuter = MinorOuter + FTickMajorLength;

    // Where the ticks stand: evenly spread, or the decades and their multiples.
    struct TMajor {
        double Angle, Value;
    };
    std::vector<TMajor> Majors;
    std::vector<double> Minors;
    if (Logarithmic()) {
        const double Lo = FRange.Min(), Hi = FRange.Max();
        // Both ends get a major tick whatever their value; the loop adds just the decades strictly
        // between them, so an end that is itself a decade is not marked twice.
        Majors.push_back({AngleOf(Lo), Lo});
        // From 20 to 5000 the loop starts at 10; major ticks stand at 20, 100, 1000 and 5000,
        // minor ones at 30 to 90, 200 to 900 and 2000 to 4000.
        for (double Decade = std::pow(10.0, std::floor(std::log10(Lo))); Decade < Hi; Decade *= 10) {
            if (Decade > Lo)
                Majors.push_back({AngleOf(Decade), Decade});
            for (int Multiple = 2; Multiple <= 9; ++Multiple)
                if (const double Value = Decade * Multiple; Value > Lo && Value < Hi)
                    Minors.push_back(AngleOf(Value));
        }
        Majors.push_back({AngleOf(Hi), Hi});
    } else {
        // SetTickMajorCount admits no count below 2, which keeps this divisor from being 0.
        const int Intervals = FTickMajorCount - 1;
        for (int Major = 0; Major <= Intervals; ++Major) {
            Majors.push_back(
                {StartAngle - SweepAngle * Major / Intervals, FRange.Min() + FRange.Span() * Major / Intervals});
            // No minor ticks follow the last major one.
            if (Major == Intervals)
                break;
            for (int Minor = 1; Minor <= FTickMinorCount; ++Minor) {
                // With 5 intervals and 3 minor ticks in each, the first one after major tick 2
                // stands at (2 + 1/4) / 5 = 0.45 of the sweep.
                const double Step = (Major + double(Minor) / (FTickMinorCount + 1)) / Intervals;
                Minors.push_back(StartAngle - SweepAngle * Step);
            }
        }
    }
    for (const TMajor& Major : Majors)
        FMajorTicks.emplace_back(Polar(Inner, Major.Angle), Polar(MajorOuter, Major.Angle));
    for (const double Angle : Minors)
        FMinorTicks.emplace_back(Polar(Inner, Angle), Polar(MinorOuter, Angle));

    // Each label sits just outside the ticks: its centre is pushed out along the tick's
    // direction by the distance from a rectangle's centre to its edge in that direction.
    const QFontMetricsF Metrics(FTickLabelFont);
    const double LabelRadius = MajorOuter + LabelGap;
    const double Outer = MajorOuter + 1;
    // The extent starts with the circle of the major ticks and the knob with its shadow, and grows
    // by each label below; sizeHint and UpdateCenter depend on it.
    FExtent =
        QRectF(-Outer, -Outer, 2 * Outer, 2 * Outer)
            .united(QRectF(-FKnobRadius, -FKnobRadius, 2 * FKnobRadius + ShadowSize, 2 * FKnobRadius + ShadowSize));
    for (const auto& [Angle, Value] : Majors) {
        // Labels are whole numbers, with a tie going to the even one: 2.5 reads 2.
        const QString Text = QString::number(static_cast<qint64>(std::nearbyint(Value)));
        const QSizeF Size(Metrics.horizontalAdvance(Text), Metrics.height());
        const double C = std::cos(Angle * DegToRad), S = std::sin(Angle * DegToRad);
        // A label 20 wide and 12 high is pushed out by 10 at 0 degrees and by 6 at 90 degrees.
        const double Reach = std::abs(C) * Size.width() / 2 + std::abs(S) * Size.height() / 2;
        const QPointF Middle = Polar(LabelRadius + Reach, Angle);
        const QRectF Rect(Middle.x() - Size.width() / 2, Middle.y() - Size.height() / 2, Size.width(), Size.height());
        FLabels.push_back({Rect, Text});
        FExtent = FExtent.united(Rect);
    }
    // A press starts a turn as far out as the major ticks reach, but not on the labels beyond
    // them.
    FHitRadius = MajorOuter;

    // The second term keeps a cap on small knobs: at a radius of 8 it gives 4.8, where the skirt
    // alone would leave 3. From a radius of 13 upwards the skirt's width decides.
    FCapRadius = std::max<double>(FKnobRadius - SkirtWidth, FKnobRadius * 0.6);
    FGrooves.clear();
    for (int Groove = 0; Groove < GrooveCount; ++Groove) {
        const double Angle = Groove * 360.0 / GrooveCount;
        FGrooves.emplace_back(Polar(FCapRadius + 1, Angle), Polar(FKnobRadius - 1.5, Angle));
    }
    // Comes last, since it needs the finished extent.
    UpdateCenter();
}

void TiKnob::UpdateCenter()
{
    // The whole drawing is centred, not the knob, which sits off the middle when the scale reaches
    // further on one side. Rounding keeps the origin on whole pixels.
    const QPointF Middle = QRectF(rect()).center() - FExtent.center();
    FCenter = QPointF(std::round(Middle.x()), std::round(Middle.y()));
}

void TiKnob::UpdatePointer()
{
    const double Angle = AngleOf(FRange.Position());
    // Both pointer shapes are prepared, whichever style is set. With a radius of 30, a margin of 4
    // and a size of 3 the tip lies at 26; the dot's centre at 23, so that its edge touches the
    // tip; and the triangle's base at 20.
    const double Tip = FKnobRadius - FPointerMargin;
    FDotCenter = Polar(Tip - FPointerSize, Angle);
    const QPointF Base = Polar(Tip - 2 * FPointerSize, Angle);
    const double HalfBase = 0.65 * FPointerSize;
    FTriangle = QPolygonF({Polar(Tip, Angle), Base + Polar(HalfBase, Angle + 90), Base + Polar(HalfBase, Angle - 90)});
}

double TiKnob::PointerAngleAt(const QPointF& Point) const
{
    const QPointF D = Point - FCenter;
    // The result lies between -180 and 180 and jumps where the pointer crosses the left side;
    // mouseMoveEvent makes up for that. The y is negated to match Polar.
    return std::atan2(-D.y(), D.x()) / DegToRad;
}

// The two extra pixels leave room for the rounding here and in UpdateCenter.
QSize TiKnob::sizeHint() const { return FExtent.size().toSize() + QSize(2, 2); }

void TiKnob::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateCenter();
}

void TiKnob::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates are relative to the knob's centre, as the stored geometry is.
    // The parts are painted from back to front.
    P.translate(FCenter);
    const double R = FKnobRadius;

    // Scale: minor ticks first, so that the major ticks lie on top of them.
    P.setPen(QPen(FTickMinorColor, 1, Qt::SolidLine, Qt::FlatCap));
    P.drawLines(FMinorTicks.data(), static_cast<int>(FMinorTicks.size()));
    P.setPen(QPen(FTickMajorColor, 2.2, Qt::SolidLine, Qt::FlatCap));
    P.drawLines(FMajorTicks.data(), static_cast<int>(FMajorTicks.size()));
    P.setFont(FTickLabelFont);
    P.setPen(FTickLabelColor);
    for (const TTickLabel& Label : FLabels)
        P.drawText(Label.Rect, Qt::AlignCenter, Label.Text);

    // Drop shadow, as if lit from the upper left.
    QRadialGradient Shadow(QPointF(1.5, 2.5), R + ShadowSize);
    // The shadow is at its darkest up to just inside the knob's edge and fades to nothing at its
    // own: for R = 30 the fade runs from 30 / 34 - 0.06 = 0.82 to 1.
    Shadow.setColorAt(R / (R + ShadowSize) - 0.06, QColor(0, 0, 0, 110));
    Shadow.setColorAt(1, QColor(0, 0, 0, 0));
    P.setPen(Qt::NoPen);
    P.setBrush(Shadow);
    P.drawEllipse(QPointF(1.5, 2.5), R + ShadowSize, R + ShadowSize);

    // Knurled skirt: a bevelled ring with fine grooves.
    QLinearGradient Skirt(-R, -R, R, R);
    Skirt.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    Skirt.setColorAt(0.5, QColor(0xA8, 0xA8, 0xA8));
    Skirt.setColorAt(1, QColor(0x4A, 0x4A, 0x4A));
    P.setBrush(Skirt);
    P.setPen(QPen(QColor(0x38, 0x38, 0x38), 1));
    P.drawEllipse(QPointF(0, 0), R - 0.5, R - 0.5);
    for (std::size_t Groove = 0; Groove < FGrooves.size(); ++Groove) {
        P.setPen(QPen(Groove % 2 ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 55), 1));
        P.drawLine(FGrooves[Groove]);
    }
    const double Cap = FCapRadius;

    // Cap: brushed metal, whose reflections stay put while the knob turns.
    QConicalGradient Brushed(0, 0, 30);
    const QColor Bright(0xF4, 0xF4, 0xF4), Dull(0x9C, 0x9E, 0xA2);
    // Stops 0 and 8 fall on the same direction and are both bright, so the gradient closes without
    // a seam.
    for (int Stop = 0; Stop <= 8; ++Stop)
        Brushed.setColorAt(Stop / 8.0, Stop % 2 ? Dull : Bright);
    P.setPen(Qt::NoPen);
    P.setBrush(Brushed);
    P.drawEllipse(QPointF(0, 0), Cap, Cap);
    QRadialGradient Dome(QPointF(-Cap * 0.35, -Cap * 0.45), Cap * 1.6);
    Dome.setColorAt(0, QColor(255, 255, 255, 90));
    Dome.setColorAt(0.55, QColor(255, 255, 255, 0));
    Dome.setColorAt(1, QColor(0, 0, 0, 90));
    P.setBrush(Dome);
    P.drawEllipse(QPointF(0, 0), Cap, Cap);
    QLinearGradient Rim(-Cap, -Cap, Cap, Cap);
    Rim.setColorAt(0, QColor(0x55, 0x55, 0x55));
    Rim.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(QBrush(Rim), 1.2));
    P.drawEllipse(QPointF(0, 0), Cap, Cap);

    const QColor Pointer = FTurning ? FPointerActiveColor : FPointerColor;
    if (FPointerStyle == TiPointerStyle::ipsDot) {
        // A sunken dot: shaded on its upper left inside, lit on its lower right rim.
        const double D = FPointerSize;
        QRadialGradient Well(FDotCenter + QPointF(D * 0.3, D * 0.3), D * 1.2);
        Well.setColorAt(0, TShade::Light(Pointer, 0.35));
        Well.setColorAt(1, TShade::Dim(Pointer, 0.3));
        P.setBrush(Well);
        QLinearGradient Edge(FDotCenter - QPointF(D, D), FDotCenter + QPointF(D, D));
        Edge.setColorAt(0, QColor(0x30, 0x30, 0x30));
        Edge.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
        P.setPen(QPen(QBrush(Edge), 1.3));
        P.drawEllipse(FDotCenter, D, D);
    } else {
        P.setBrush(Pointer);
        P.setPen(QPen(TShade::Dim(Pointer, 0.5), 0.8));
        P.drawPolygon(FTriangle);
    }

    if (ShowsFocus()) {
        // The frame is measured in the widget's own coordinates, so the shift to the knob's centre
        // has to be undone first.
        P.resetTransform();
        TFocusFrame::Draw(P, rect().adjusted(1, 1, -2, -2));
    }
}

void TiKnob::mousePressEvent(QMouseEvent* Event)
{
    // Every press stays with the knob: a press on a control never drags the window.
    Event->accept();
    if (!TPressFocus::Take(*this))
        return; // a modal box took the release: no turn begins
    const QPointF D = Event->position() - FCenter;
    // Any button's press takes the focus, but a turn begins just with the left one inside the
    // circle of the major ticks.
    if (Event->button() != Qt::LeftButton || std::hypot(D.x(), D.y()) > FHitRadius)
        return;
    FDragging = true;
    // The starting angle is stored and the position left alone: the knob does not jump to the
    // pointer but turns with it.
    FDragAngle = PointerAngleAt(Event->position());
    FDragPoint = Event->position();
    // Makes the first fine move of this drag set a new anchor.
    FFineDrag = false;
    SetTurning(true);
}

void TiKnob::mouseMoveEvent(QMouseEvent* Event)
{
    Event->accept();
    if (!FDragging)
        return;
    // The knob turns by as much as the pointer turned around its centre since the last move;
    // finely, or on the logarithmic scale, by as far as it moved.
    const QPointF At = Event->position();
    const QPointF Moved = At - FDragPoint;
    FDragPoint = At;
    const double Angle = PointerAngleAt(At);
    double Delta = Angle - FDragAngle;
    // The short way round is meant: from 179 to -179 the plain difference is -358, which becomes
    // 2.
    if (Delta > 180)
        Delta -= 360;
    else if (Delta <= -180)
        Delta += 360;
    // Angle and point are both brought up to date at each move, whichever of them is used, so
    // pressing or releasing Shift during a drag causes no jump.
    FDragAngle = Angle;
    const bool Fine = Event->modifiers() & Qt::ShiftModifier;
    // Right and up both count as forward, as y grows downwards. In the other branch a turn by the
    // full SweepAngle covers the whole range, with a minus because the angle falls while the
    // position rises.
    if (Fine || Logarithmic())
        DragBy(Moved.x() - Moved.y(), Fine);
    else
        ChangeByUser(FRange.Position() - Delta / SweepAngle * FRange.Span());
}

// A fine drag counts whole pixels from where it began, so that it lands on the arrow steps'
// grid (1000.0, not 999.97) and a pixel back undoes a pixel forth.
void TiKnob::DragBy(double Moved, bool Fine)
{
    if (!Fine) {
        FFineDrag = false;
        // Multiplying gives each pixel the same ratio, and so the same distance along the
        // logarithmic scale wherever the pointer stands.
        ChangeByUser(FRange.Position() * std::exp2(Moved * LogDragOctavesPerPixel));
        return;
    }
    // The exchange sets the flag and returns its old value, so the anchor is taken at the first
    // fine move of a run and then kept.
    if (!std::exchange(FFineDrag, true)) {
        FFineAnchor = FRange.Position();
        FFinePixels = 0;
    }
    FFinePixels += Moved;
    // The sum keeps its fractions and is rounded just here, so small moves are not lost: 0.4 and
    // 0.4 make 0.8, which counts as one pixel.
    const double Pixels = std::round(FFinePixels);
    if (Pixels == 0)
        return;
    // A step of a decimal fraction divides exactly by its inverse: 10000 / 10 is 1000.
    const double Step = FKeyArrowStepSize, Inverse = std::round(1 / Step);
    // A step of 0.1 has the inverse 10 and passes; 0.3 rounds to 3, and 3 * 0.3 = 0.9 fails, as
    // does a step of 5 with its inverse of 0. Those that fail are multiplied instead.
    const bool Decimal = std::abs(Inverse * Step - 1) < 1e-12;
    // The anchor is first brought onto the grid: with a step of 0.1, 12.34 counts as 123 steps,
    // and 3 pixels more make 126, or 12.6.
    const double Steps = std::round(FFineAnchor / Step) + Pixels;
    ChangeByUser(Decimal ? Steps / Inverse : Steps * Step);
}

void TiKnob::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
    // Releasing another button leaves the drag running.
    if (Event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    SetTurning(false);
}

void TiKnob::wheelEvent(QWheelEvent* Event)
{
    const QPoint Delta = Event->angleDelta();
    // Sideways movement counts when there is none up or down; an event with neither is passed on.
    const int Notch = Delta.y() != 0 ? Delta.y() : Delta.x();
    if (Notch == 0) {
        Event->ignore();
        return;
    }
    Event->accept();
    const std::chrono::milliseconds Now = FClock();
    // Events that follow too soon are dropped though already accepted, so they do not reach the
    // parent. The time is stored for steps that count, not for dropped ones, so a steady stream
    // still moves the knob once per interval.
    if (FLastWheelStep && Now - *FLastWheelStep < WheelInterval)
        return;
    FLastWheelStep = Now;
    const Qt::KeyboardModifiers Keys = Event->modifiers();
    // Control goes before Shift when both are held. The size of the wheel's movement plays no
    // part, just its sign.
    const double Step = Keys & Qt::ControlModifier ? FKeyArrowStepSize
                        : Keys & Qt::ShiftModifier ? FKeyCoarseStepSize
                                                   : FMouseWheelStepSize;
    ChangeByUser(FRange.Position() + (Notch > 0 ? Step : -Step));
}

void TiKnob::keyPressEvent(QKeyEvent* Event)
{
    // The target may leave the range, as ChangeByUser clamps it.
    double Target = FRange.Position();
    const double Page = Event->modifiers() & Qt::ShiftModifier ? FKeyCoarseStepSize : FKeyPageStepSize;
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: Target += FKeyArrowStepSize; break;
    case Qt::Key_Down:
    case Qt::Key_Left: Target -= FKeyArrowStepSize; break;
    case Qt::Key_PageUp: Target += Page; break;
    case Qt::Key_PageDown: Target -= Page; break;
    case Qt::Key_Home: Target = FRange.Min(); break;
    case Qt::Key_End: Target = FRange.Max(); break;
    // Returns before the lines below, so a key the knob does not use neither shows the frame nor
    // lights the pointer.
    default: QWidget::keyPressEvent(Event); return;
    }
    Event->accept();
    SetShowsFocus(true);
    SetTurning(true);
    ChangeByUser(Target);
}

void TiKnob::keyReleaseEvent(QKeyEvent* Event)
{
    // A held key sends releases between its repeats; skipping them keeps the pointer lit without
    // flicker. During a drag the mouse decides when the turning ends.
    if (!Event->isAutoRepeat() && !FDragging)
        SetTurning(false);
    QWidget::keyReleaseEvent(Event);
}

bool TiKnob::event(QEvent* Event)
{
    if (TPressFocus::LosesMouse(*Event)) {
        // The release may go elsewhere, so the drag ends here; the position stays where it was
        // turned to.
        FDragging = false;
        SetTurning(false);
    }
    return QWidget::event(Event);
}

void TiKnob::focusInEvent(QFocusEvent* Event)
{
    const Qt::FocusReason Reason = Event->reason();
    // A press brings the mouse reason from TPressFocus::Take and so shows no frame; it appears
    // later if the user turns the knob by key.
    if (Reason == Qt::TabFocusReason || Reason == Qt::BacktabFocusReason || Reason == Qt::ShortcutFocusReason)
        SetShowsFocus(true);
    QWidget::focusInEvent(Event);
}

// The frame comes back with the window's activation when it showed before.
void TiKnob::focusOutEvent(QFocusEvent* Event)
{
    // The key's release goes to another widget once the focus has left, so the highlight is
    // cleared here.
    if (!FDragging)
        SetTurning(false);
    // On the way back focusInEvent gets the same two reasons and does not set the flag for them,
    // so it has to be kept here.
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason)
        SetShowsFocus(false);
    QWidget::focusOutEvent(Event);
}
