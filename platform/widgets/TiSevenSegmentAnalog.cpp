/*
 * Draws a number as slanted seven-segment digits and sizes the widget to fit them. Two caches
 * stand between the setters and painting: UpdateText turns the value into segment bits and text
 * for each position, and UpdateGeometry builds the shapes of one digit, the digit origins and the
 * fixed size. Setters refresh the cache their property affects and then request a repaint; colours
 * are read while painting. paintEvent indexes both caches up to FDigitCount, so both must be
 * rebuilt before the next paint when that count changes.
 */
#include "TiSevenSegmentAnalog.h"

#include "TSetter.h"
#include "TShade.h"
#include "TWidgetAccessibility.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Sideways shift per pixel of height: the top of a 30-pixel digit moves 2.4 pixels to the right.
constexpr double Slant = 0.08; // digits lean right like those of a real readout
// Passed to both TiBevel::Width and TiBevel::Draw, so the room kept for the frame and the frame
// painted use the same depth.
constexpr int BevelDepth = 2;

// Segments lit for each digit, bit 0 = a (top), then b, c, d, e, f clockwise, g middle.
constexpr std::array<quint8, 10> DigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A segment along the line From..To, Thickness wide, with pointed ends.
QPainterPath SegmentPath(QPointF From, QPointF To, double Thickness)
{
    // A unit vector, so the two points must differ. From (0,0) to (10,0) with thickness 4, the
    // outline runs through (2,2), (8,2), (10,0), (8,-2) and (2,-2).
    const QPointF Along = (To - From) / std::hypot(To.x() - From.x(), To.y() - From.y());
    const QPointF Across(-Along.y(), Along.x());
    const double H = Thickness / 2;
    QPainterPath Path;
    Path.addPolygon(QPolygonF({From, From + Along * H + Across * H, To - Along * H + Across * H, To,
                               To - Along * H - Across * H, From + Along * H - Across * H, From}));
    return Path;
}

} // namespace

TiSevenSegmentAnalog::TiSevenSegmentAnalog(QWidget* Parent) : QWidget(Parent)
{
    TWidgetAccessibility::Install();
    // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both caches are filled here because a paint or a sizeHint call may come before any setter.
    UpdateText();
    UpdateGeometry();
}

void TiSevenSegmentAnalog::SetValue(double Value)
{
    if (TSetter::Assign(FValue, Value)) {
        UpdateText();
        update();
        TWidgetAccessibility::AnnounceValue(this, FValue);
    }
}

void TiSevenSegmentAnalog::SetDigitCount(int Value)
{
    // The upper limit keeps the largest whole reading, 10^15 - 1, exactly representable in a
    // double.
    if (TSetter::Assign(FDigitCount, std::clamp(Value, 1, 15))) {
        UpdateText();
        Relayout();
    }
}

void TiSevenSegmentAnalog::SetPrecision(int Value)
{
    // Precision moves the digits and the point but not the layout, so no new geometry is needed.
    if (TSetter::Assign(FPrecision, std::clamp(Value, 0, 10))) {
        UpdateText();
        update();
    }
}

void TiSevenSegmentAnalog::SetSegmentColor(const QColor& Value)
{
    if (TSetter::Assign(FSegmentColor, Value))
        update();
}

void TiSevenSegmentAnalog::SetBackgroundColor(const QColor& Value)
{
    if (TSetter::Assign(FBackgroundColor, Value))
        update();
}

void TiSevenSegmentAnalog::SetDigitWidth(int Value)
{
    if (TSetter::Assign(FDigitWidth, std::max(Value, 4)))
        Relayout();
}

void TiSevenSegmentAnalog::SetDigitHeight(int Value)
{
    if (TSetter::Assign(FDigitHeight, std::max(Value, 6)))
        Relayout();
}

void TiSevenSegmentAnalog::SetSegmentWidth(int Value)
{
    if (TSetter::Assign(FSegmentWidth, std::max(Value, 1)))
        Relayout();
}

void TiSevenSegmentAnalog::SetDigitSpacing(int Value)
{
    if (TSetter::Assign(FDigitSpacing, std::max(Value, 0)))
        Relayout();
}

void TiSevenSegmentAnalog::SetMarginX(int Value)
{
    if (TSetter::Assign(FMarginX, std::max(Value, 0)))
        Relayout();
}

void TiSevenSegmentAnalog::SetMarginY(int Value)
{
    if (TSetter::Assign(FMarginY, std::max(Value, 0)))
        Relayout();
}

void TiSevenSegmentAnalog::SetBorderStyle(TiBevelStyle Value)
{
    if (TSetter::Assign(FBorderStyle, Value))
        Relayout();
}

void TiSevenSegmentAnalog::Relayout()
{
    UpdateGeometry();
    update();
}

// With 5 digits and precision 2 the limit is 99999 / 100 = 999.99. A value of -12.5 becomes
// "12.50", then "1250" without its point; First is 1, so one blank leads and FText is " 12.50".
void TiSevenSegmentAnalog::UpdateText()
{
    const double Scale = std::pow(10.0, FPrecision);
    const double Largest = (std::pow(10.0, FDigitCount) - 1) / Scale;
    // NaN reads as zero, and an infinity is cut to the largest reading.
    const double Shown = std::isnan(FValue) ? 0.0 : std::min(std::abs(FValue), Largest);
    const QString Digits = QString::number(Shown, 'f', FPrecision);
    const qsizetype PointAt = Digits.indexOf(QLatin1Char('.'));
    QString Plain = Digits;
    Plain.remove(QLatin1Char('.'));
    if (Plain.size() > FDigitCount) // guards against a rounding carry past the last position
        Plain = QString(FDigitCount, QLatin1Char('9'));

    // Leading positions stay blank.
    const int First = FDigitCount - static_cast<int>(Plain.size());
    FPositions.assign(static_cast<std::size_t>(FDigitCount), TPosition{});
    FText = QString(First, QLatin1Char(' '));
    const auto Leading = static_cast<std::size_t>(First);
    for (int Index = 0; Index < Plain.size(); ++Index) {
        TPosition& Position = FPositions[Leading + static_cast<std::size_t>(Index)];
        Position.Segments = DigitSegments[static_cast<std::size_t>(Plain[Index].digitValue())];
        FText += Plain[Index];
        // PointAt equals the number of whole digits, so the digit before it carries the point: in
        // "12.50" PointAt is 2 and index 1, the "2", gets it.
        if (PointAt >= 0 && Index == PointAt - 1 && FPrecision > 0) {
            Position.Point = true;
            FText += QLatin1Char('.');
        }
    }
}

void TiSevenSegmentAnalog::UpdateGeometry()
{
    const double W = FDigitWidth, H = FDigitHeight, T = FSegmentWidth;
    const double Gap = std::max(1.0, T / 3); // a dark line between neighbouring segments
    // Segment centre lines, half a thickness inside the box. Right also gives up the width of the
    // lean: at the default 19 by 30 with thickness 4 it is 19 - 2 - 2.4 = 14.6, which leaves room
    // for the top to shift.
    const double Left = T / 2, Right = W - T / 2 - H * Slant, Top = T / 2, Middle = H / 2, Bottom = H - T / 2;
    const auto Horizontal = [&](double Y) { return SegmentPath({Left + Gap, Y}, {Right - Gap, Y}, T); };
    const auto Vertical = [&](double X, double Y0, double Y1) { return SegmentPath({X, Y0 + Gap}, {X, Y1 - Gap}, T); };
    // The order must match the bits in DigitSegments: digit 1 is 0x06, which selects entries 1 and
    // 2, the two right-hand verticals.
    const std::array<QPainterPath, 7> Upright = {
        Horizontal(Top),    Vertical(Right, Top, Middle),   Vertical(Right, Middle, Bottom),
        Horizontal(Bottom), Vertical(Left, Middle, Bottom), Vertical(Left, Top, Middle),
        Horizontal(Middle)};
    // Lean the digit about its baseline, so its foot stays in its box.
    const QTransform Lean(1, 0, -Slant, 1, H * Slant, 0);
    for (std::size_t Segment = 0; Segment < Upright.size(); ++Segment)
        FSegmentPaths[Segment] = Lean.map(Upright[Segment]);
    FPointPath = QPainterPath();
    // Centred near the middle of the gap after the digit and not leaned; by default x is 19 + 3 -
    // 0.8 = 21.2.
    FPointPath.addEllipse(QPointF(W + FDigitSpacing / 2.0 - T * 0.2, Bottom), T * 0.6, T * 0.6);

    const int Frame = TiBevel::Width(FBorderStyle, BevelDepth);
    FDigitOrigins.clear();
    for (int Index = 0; Index < FDigitCount; ++Index)
        FDigitOrigins.emplace_back(Frame + FMarginX + Index * (FDigitWidth + FDigitSpacing), Frame + FMarginY);
    // There is one gap fewer than digits: by default 5 * 19 + 4 * 6 = 119.
    const int Digits = FDigitCount * FDigitWidth + (FDigitCount - 1) * FDigitSpacing;
    FSize = QSize(2 * (Frame + FMarginX) + Digits, 2 * (Frame + FMarginY) + FDigitHeight);
    setFixedSize(FSize);
}

QSize TiSevenSegmentAnalog::sizeHint() const { return FSize; }

void TiSevenSegmentAnalog::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.fillRect(rect(), FBackgroundColor);
    TiBevel::Draw(P, rect(), FBorderStyle, BevelDepth);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);

    const QColor Unlit = TShade::Mix(FBackgroundColor, FSegmentColor, 0.16);
    const QColor Glow = TShade::WithAlpha(FSegmentColor, 60);
    const QColor Hot = TShade::Light(FSegmentColor, 0.35);
    for (int Index = 0; Index < FDigitCount; ++Index) {
        P.save();
        const auto Digit = static_cast<std::size_t>(Index);
        P.translate(FDigitOrigins[Digit]);
        const TPosition& Position = FPositions[Digit];
        for (std::size_t Segment = 0; Segment < FSegmentPaths.size(); ++Segment) {
            const QPainterPath& Path = FSegmentPaths[Segment];
            if (!(Position.Segments & (1 << Segment))) {
                P.fillPath(Path, Unlit);
                continue;
            }
            // A lit segment: a soft halo, the segment, and a hot line along its middle.
            P.strokePath(Path, QPen(Glow, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            P.fillPath(Path, FSegmentColor);
            P.strokePath(Path, QPen(TShade::WithAlpha(Hot, 90), 0.6));
        }
        // With decimals in use every position shows a point, dimmed except at the one that carries
        // it.
        if (FPrecision > 0)
            P.fillPath(FPointPath, Position.Point ? FSegmentColor : Unlit);
        P.restore();
    }
}

// QWidget's own handler ignores a press, and Qt would then pass it on to the parent.
void TiSevenSegmentAnalog::mousePressEvent(QMouseEvent* Event)
{
    // A press on the display stays with it: it never drags the window.
    Event->accept();
}
