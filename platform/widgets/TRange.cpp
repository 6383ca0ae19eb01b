/*
 * Keeps a position between two bounds by passing each new position, and the old one after a bound
 * has moved, through the same clamp.
 */
#include "TRange.h"

#include <algorithm>

#include "TSetter.h"

bool TRange::SetMin(double Value)
{
    if (!TSetter::Assign(FMin, Value))
        return false;
    FPosition = Clamped(FPosition);
    return true;
}

bool TRange::SetMax(double Value)
{
    if (!TSetter::Assign(FMax, Value))
        return false;
    // With the position at 80, a maximum lowered to 40 leaves it at 40.
    FPosition = Clamped(FPosition);
    return true;
}

bool TRange::SetPosition(double Value) { return TSetter::Assign(FPosition, Clamped(Value)); }

double TRange::Clamped(double Value) const { return std::max(FMin, std::min(Value, FMax)); }

double TRange::Fraction(double Value) const { return Span() > 0 ? (Value - FMin) / Span() : 0.0; }
