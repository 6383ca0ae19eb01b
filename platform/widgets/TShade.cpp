/*
 * Blends two colours channel by channel; darkening and lightening are the same blend with black or
 * white as the second colour.
 */
#include "TShade.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves round away from zero: from 0 to 255 at 0.5 is 127.5, which gives 128.
int Channel(int A, int B, double T) { return std::clamp(static_cast<int>(std::lround(A + (B - A) * T)), 0, 255); }

} // namespace

QColor TShade::Mix(const QColor& A, const QColor& B, double T)
{
    T = std::clamp(T, 0.0, 1.0);
    return QColor(Channel(A.red(), B.red(), T), Channel(A.green(), B.green(), T), Channel(A.blue(), B.blue(), T),
                  A.alpha());
}

QColor TShade::Dim(const QColor& Color, double Amount) { return Mix(Color, QColor(0, 0, 0, Color.alpha()), Amount); }

QColor TShade::Light(const QColor& Color, double Amount)
{
    return Mix(Color, QColor(255, 255, 255, Color.alpha()), Amount);
}

QColor TShade::WithAlpha(const QColor& Color, int Alpha)
{
    QColor Result = Color;
    Result.setAlpha(Alpha);
    return Result;
}
