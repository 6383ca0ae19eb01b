/*
 * Copies the panel's values to and from one group of the settings file, key by key. Read and Write
 * must agree on each key's spelling, or that value comes back as its default.
 */
#include "TPanelMemory.h"

#include <QSettings>

#include "TPanelMenu.h"

std::optional<TPanelMemory> TPanelMemory::Read()
{
    const auto Stored = TPanelMenu::Stored();
    Stored->beginGroup("Remembered");
    // Frequency stands for the whole record: without it the other keys are ignored and the caller
    // gets none.
    if (!Stored->contains("Frequency"))
        return std::nullopt;
    TPanelMemory M;
    M.Frequency = Stored->value("Frequency").toDouble();
    M.Level = Stored->value("Level").toInt();
    M.Waveform = Stored->value("Waveform").toInt();
    M.EightBit = Stored->value("EightBit").toBool();
    M.Stereo = Stored->value("Stereo").toBool();
    // A missing key must give true, as the field's initial value does; a bare toBool would give
    // false.
    M.Endless = Stored->value("Endless", true).toBool();
    M.Duration = Stored->value("Duration", "0").toString();
    M.Extras = Stored->value("Extras").toBool();
    M.Position = Stored->value("Position").toPoint();
    return M;
}

void TPanelMemory::Write() const
{
    const auto Stored = TPanelMenu::Stored();
    Stored->beginGroup("Remembered");
    Stored->setValue("Frequency", Frequency);
    Stored->setValue("Level", Level);
    Stored->setValue("Waveform", Waveform);
    Stored->setValue("EightBit", EightBit);
    Stored->setValue("Stereo", Stereo);
    Stored->setValue("Endless", Endless);
    Stored->setValue("Duration", Duration);
    Stored->setValue("Extras", Extras);
    Stored->setValue("Position", Position);
}
