#pragma once
// Colour arithmetic shared by the painted widgets.

#include <QColor>

class TShade {
public:
    // A + (B - A) * T per channel, T in 0..1; alpha is taken from A.
    static QColor Mix(const QColor& A, const QColor& B, double T);
    // The colour darkened towards black: Amount 0 keeps it, 1 gives black.
    static QColor Dim(const QColor& Color, double Amount);
    // The colour lightened towards white: Amount 0 keeps it, 1 gives white.
    static QColor Light(const QColor& Color, double Amount);
    static QColor WithAlpha(const QColor& Color, int Alpha);
};
