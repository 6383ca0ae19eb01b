#pragma once
// The front panel's context menu, opened with the right button anywhere on the window but in
// an entry box: how the tone is made and how the output plays it, which noise «Шум» makes,
// which channels carry a stereo sound, the sound output, the signals window, and whether the panel
// comes back as it was left. Each choice is kept between runs and reaches the tone
// generator or its sound output at once; the noise, the channels and the output are told
// to the panel as they are chosen, so that what plays takes them up.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>

#include "TColouredNoise.h"
#include "TSignalFormat.h"

class QMenu;
class QSettings;
class QWidget;
class TDeviceOutput;
class TToneGen;

class TPanelMenu : public QObject {
    Q_OBJECT
public:
    // Applies the stored choices to ToneGen and its output. The menu is a popup of Parent.
    TPanelMenu(TToneGen& ToneGen, QWidget* Parent);

    // Opens the menu with its top left corner at Global, a point on the screen.
    void Popup(QPoint Global);

    // «Запоминать настройки»: the panel's settings are kept on closing and come back at the
    // next start. Off unless picked.
    bool RemembersSettings() const { return FRemember; }
    // «Логарифмическая шкала»: the frequency knob's whole range is turned logarithmically.
    // Off unless picked; LogScaleChosen tells each pick.
    bool LogScale() const { return FLogScale; }

    // The noise «Шум» makes: white is the tone generator's own noise, the others the
    // measurement signals' coloured noise.
    TNoiseColour NoiseColour() const { return FNoiseColour; }
    // Which channels carry a stereo sound.
    TChannelRoute Route() const { return FRoute; }

    // The output chosen by name goes to the sound service before a sound is played; one that
    // is not there leaves the default output playing and OutputNote saying so. Nothing is
    // asked of the sound service while no output has been chosen.
    void UseChosenOutput();
    // Why the chosen output is not the one that plays, or empty.
    QString OutputNote() const { return FOutputNote; }
    // The output chosen by name that plays, or empty for the default one.
    QString ChosenOutput() const { return FOutputNote.isEmpty() ? QString::fromStdString(FChosenOutput) : QString(); }

    // The program's settings file of the user, whichever host the panel runs in. One that
    // is no regular file (a pipe would hold the start for ever), is over MaxStoredBytes or
    // cannot be read is left alone, with a warning on the standard error: the panel then
    // keeps its choices for the session only.
    static std::unique_ptr<QSettings> Stored();
    static constexpr qint64 MaxStoredBytes = 1 << 20;
    // Keeps Value under Key in the settings file; when it cannot, a note beside the
    // pointer says that the choice lasts only until the program ends.
    static void Keep(const QString& Key, const QVariant& Value);

signals:
    // «Сигналы…» was picked.
    void SignalsAsked();
    // «Развёртка…» was picked: the signals window on its sweep.
    void SweepAsked();
    // A noise colour or a channel route was picked.
    void SignalChosen();
    // Another sound output was picked, and is in use from now on.
    void OutputChosen();
    // «Логарифмическая шкала» was turned on or off.
    void LogScaleChosen(bool On);

private:
    struct TChoice;
    struct TOneOf;
    void AddChoice(const TChoice& Choice);
    void AddOneOf(const TOneOf& Group);
    void ShowOutputs(QMenu* Menu);
    void ChooseOutput(const std::string& Name);
    TDeviceOutput* Service() const;

    TToneGen& FToneGen;
    QMenu* FMenu;
    bool FRemember = false;
    bool FLogScale = false;
    TNoiseColour FNoiseColour = TNoiseColour::White;
    TChannelRoute FRoute = TChannelRoute::Both;
    std::string FChosenOutput;  // empty: the default output
    bool FOutputChecked = true; // the chosen output has been looked for since it was chosen
    QString FOutputNote;
};
