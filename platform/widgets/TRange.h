#pragma once
// A position within a range, as the knob and the LED bar hold it: every change keeps the
// position inside the range. While the minimum lies above the maximum (between two setter
// calls) the minimum wins.

class TRange {
public:
    double Min() const { return FMin; }
    double Max() const { return FMax; }
    double Position() const { return FPosition; }
    double Span() const { return FMax - FMin; }

    // Each is true when it changed the value it sets; a bound that moves takes the
    // position with it.
    bool SetMin(double Value);
    bool SetMax(double Value);
    bool SetPosition(double Value);

    // Value brought inside the range.
    double Clamped(double Value) const;
    // Where Value lies from the minimum (0) to the maximum (1), not clamped; 0 while the
    // range is empty.
    double Fraction(double Value) const;

private:
    double FMin = 0;
    double FMax = 100;
    double FPosition = 0;
};
