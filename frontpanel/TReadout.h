#pragma once
// One half of the front panel, frequency or level: the knob, its LED bar and digital
// display, the entry box for typing a value, the button that opens the box and the one
// that applies it. The record names the parts so that the handlers keep them in step.

#include <QString>
#include <cstdint>
#include <optional>

class TBitBtn;
class TEdit;
class TSpeedButton;
class TiKnob;
class TiLedBar;
class TiSevenSegmentAnalog;

struct TReadout {
    // Where a shown value comes from; every other part takes it.
    enum class TSource { Knob, Entry, Panel };

    TiKnob& Knob;
    TiLedBar& Bar;
    TiSevenSegmentAnalog& Display;
    TEdit& Entry;
    TSpeedButton& Toggle; // opens and hides the entry box
    TBitBtn& Apply;
    std::int32_t Maximum; // the knob's whole range is 0 to Maximum
    QString Warning;      // said when the entry box is left without a number

    // Shows Value on every part but its source. The knob takes it first, so that the bar
    // and the display show it as the knob holds it, inside the knob's range; a value from
    // the knob is its position, and shows rounded. Returns the value the display shows.
    std::int32_t Show(TSource From, double Value) const;

    // The entry box's number: a whole one, or with Fractions a decimal fraction with a point
    // or a comma; none for a text that is not one.
    std::optional<double> EntryValue(bool Fractions) const;
    // Leaving the entry box: a non-number becomes "0" and gives false, for the caller to
    // warn; a number above Maximum becomes Maximum and is shown. Nothing else changes.
    bool CheckEntry(bool Fractions = false) const;

    // Shows the entry box with its apply button, or hides them; true when they were shown.
    bool ToggleEntry() const;

    // Gives the knob its whole range back, leaving its position where it is if it fits.
    void RestoreWholeRange() const;
};
