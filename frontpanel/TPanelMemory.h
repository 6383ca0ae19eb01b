#pragma once
// What the front panel keeps between runs when «Запоминать настройки» is on: the values a
// user sets on it and where its window was. Kept in the program's settings file beside the
// menu's choices.

#include <QPoint>
#include <QString>
#include <optional>

struct TPanelMemory {
    double Frequency = 0; // the knob's exact position, tenths included
    int Level = 0;
    int Waveform = 0; // the index of the checked waveform button, in its order on the panel
    bool EightBit = false;
    bool Stereo = false;
    bool Endless = true;
    QString Duration;    // the timed tone's box, as typed
    bool Extras = false; // the extras panel is open
    QPoint Position;     // the window's top left corner on the desktop

    // The panel as last kept; none when nothing has been kept yet.
    static std::optional<TPanelMemory> Read();
    void Write() const;

    // The RMS volts a full-scale sine gives at the output, which levels in dBu, dBV and
    // volts are made against; none until it is given. A fact of the setup the panel drives,
    // so kept whether or not the panel remembers its other settings.
    static std::optional<double> Calibration();
    static void KeepCalibration(std::optional<double> Vrms);
};
