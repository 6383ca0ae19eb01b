/*
 * Carries the panel's state and the output calibration to and from the settings file. Each call
 * opens its own QSettings, whose destruction on return writes out what was set. The panel's values
 * share one group and the calibration lies outside it, so keeping either leaves the other alone.
 */
#include "TPanelMemory.h"

#include <QSettings>

#include <algorithm>

#include "TPanelMenu.h"

std::optional<TPanelMemory> TPanelMemory::Read()
{
    const auto Stored = TPanelMenu::Stored();
    Stored->beginGroup("Remembered");
    // Write sets this key along with the others, so its absence means that no panel was kept.
    if (!Stored->contains("Frequency"))
        return std::nullopt;
    TPanelMemory M;
    M.Frequency = Stored->value("Frequency").toDouble();
    M.Level = Stored->value("Level").toInt();
    M.Waveform = Stored->value("Waveform").toInt();
    M.EightBit = Stored->value("EightBit").toBool();
    M.Stereo = Stored->value("Stereo").toBool();
    M.Endless = Stored->value("Endless", true).toBool();
    M.Duration = Stored->value("Duration", "0").toString();
    M.Extras = Stored->value("Extras").toBool();
    // Bounded far beyond any screen, so that placing the window computes with it safely.
    constexpr int Far = 1 << 24;
    const QPoint Position = Stored->value("Position").toPoint();
    // A stored x of 20000000 becomes 16777216; a missing position gives 0, 0.
    M.Position = QPoint(std::clamp(Position.x(), -Far, Far), std::clamp(Position.y(), -Far, Far));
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

std::optional<double> TPanelMemory::Calibration()
{
    bool Ok = false;
    const double Vrms = TPanelMenu::Stored()->value("Calibration/Vrms").toDouble(&Ok);
    // Ok is false for a missing or non-numeric value; zero, negatives and NaN fail the comparison
    // and also count as none.
    return Ok && Vrms > 0 ? std::optional<double>(Vrms) : std::nullopt;
}

void TPanelMemory::KeepCalibration(std::optional<double> Vrms)
{
    const auto Stored = TPanelMenu::Stored();
    // Without a value the key is removed, so Calibration then returns none.
    if (Vrms)
        Stored->setValue("Calibration/Vrms", *Vrms);
    else
        Stored->remove("Calibration/Vrms");
}
