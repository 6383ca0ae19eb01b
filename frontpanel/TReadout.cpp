/*
 * Keeps one readout's knob, bar, display and entry box on the same value. Show sends a value
 * through the knob and shows what the knob then holds; CheckEntry corrects typed text and calls
 * Show just for a number above Maximum.
 */
#include "TReadout.h"

#include "Conversions.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TSpeedButton.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

std::int32_t TReadout::Show(TSource From, double Value) const
{
    if (From != TSource::Knob)
        Knob.SetPosition(Value);
    const auto Shown = static_cast<std::int32_t>(Rtl::Round(From == TSource::Knob ? Value : Knob.Position()));
    Bar.SetPosition(Shown);
    Display.SetValue(Shown);
    if (From != TSource::Entry)
        Entry.setText(QString::number(Shown));
    return Shown;
}

std::optional<double> TReadout::EntryValue(bool Fractions) const
{
    const std::string Text = Entry.text().toStdString();
    // As for a whole number, one too large for 32 bits is no number the box can take.
    if (Fractions) {
        const std::optional<double> Value = Rtl::TryStrToDecimal(Text);
        // The bound is 2 to the power 31: 2147483647.5 still passes, 2147483648 does not.
        return Value && *Value < 2147483648.0 ? Value : std::nullopt;
    }
    if (const auto Whole = Rtl::TryStrToInt(Text))
        return *Whole;
    return std::nullopt;
}

bool TReadout::CheckEntry(bool Fractions) const
{
    const auto Value = EntryValue(Fractions);
    if (!Value) {
        Entry.setText("0");
        return false;
    }
    if (*Value > Maximum) {
        Entry.setText(QString::number(Maximum));
        // The box already holds Maximum, so naming Entry as the source keeps it from being written
        // twice.
        Show(TSource::Entry, Maximum);
    }
    return true;
}

bool TReadout::ToggleEntry() const
{
    // isHidden reads the box's own flag, so this also works while the window itself is not shown.
    const bool Open = Entry.isHidden();
    Entry.setVisible(Open);
    Apply.setVisible(Open);
    Toggle.setToolTip(Open ? "Скрыть" : "Задать дискретно");
    return Open;
}

void TReadout::RestoreWholeRange() const
{
    Knob.SetPositionMin(0);
    Knob.SetPositionMax(Maximum);
}
