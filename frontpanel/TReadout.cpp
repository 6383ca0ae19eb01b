/*
 * Keeps one half of the panel on a single value: the knob settles it, and the other parts follow
 * in whole numbers.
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
    // Text being typed is left as it stands, which is why CheckEntry writes Maximum into the box
    // itself before calling Show.
    if (From != TSource::Entry)
        Entry.setText(QString::number(Shown));
    return Shown;
}

bool TReadout::CheckEntry() const
{
    const auto Value = Rtl::TryStrToInt(Entry.text().toStdString());
    if (!Value) {
        Entry.setText("0");
        return false;
    }
    if (*Value > Maximum) {
        Entry.setText(QString::number(Maximum));
        Show(TSource::Entry, Maximum);
    }
    return true;
}

bool TReadout::ToggleEntry() const
{
    // isHidden tells the box's own state, even while the window is not on screen, where isVisible
    // would be false.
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
