#pragma once
// The signals window, opened from the panel's menu: a list of the measurement signals (a
// sine sweep, a tone with added harmonics or a right channel of its own, a modulated tone, pulses, a tone burst, two
// tones for intermodulation, a multitone, noise, the J-test), the chosen one's fields, its level in dBFS or against the
// output's calibration in dBu, dBV or volts, and its own start and stop buttons. Drawn in the panel's style, borderless
// with its own close button. It says what to play; the panel plays it, and while it plays each change made here reaches
// the sound at once. What the panel refuses, it shows in words on its face.

#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TMeasurementSignal.h"
#include "TSignalFault.h"
#include "TSignalsLayout.h"

class QComboBox;
class QLabel;
class TDialogFrame;
class TEdit;
class TLbButton;
class TPanel;
class TRadioButton;

class TSignalsDialog : public QDialog {
    Q_OBJECT
public:
    using TPage = TSignalsLayout::TPage;

    // What the fields describe: the signal, and whether a sweep repeats.
    struct TPlay {
        TMeasurementSignal Signal;
        bool Repeat = false;
    };

    explicit TSignalsDialog(QWidget* Parent);

    // The page shown, chosen in the list.
    TPage Page() const;
    void ShowPage(TPage Page);
    // What the fields describe, or none after a warning of what is wrong (a box that holds
    // no number in its range), which takes the focus.
    std::optional<TPlay> Play() { return Describe(true); }
    // Shows the window beside Panel, Kept pixels of whose left part it never covers (its
    // readouts), or where it was while it stays open; it comes to the front.
    void ShowBeside(const QWidget& Panel, int Kept);
    // The start button is off and the stop button on while the window's signal plays; each
    // change of a field or a choice then goes to the panel at once.
    void ShowPlaying(bool Playing);
    // Why the panel does not play what was asked; none clears it.
    void ShowRefusal(const TSignalFault& Fault);
    QString Refusal() const;
    // A refusal in the panel's Russian; empty for none.
    static QString InRussian(const TSignalFault& Fault);

    // The list's caption of what a signal is.
    static QString Caption(const TMeasurementSignal& Signal);

    // The entry box or group of the row named Name; the group's Index-th choice.
    TEdit* Edit(const char* Name) const;
    TRadioButton* Option(const char* Name, int Index) const;

    QComboBox* KindList = nullptr;
    TEdit* FromEdit = nullptr;
    TEdit* ToEdit = nullptr;
    TEdit* SecondsEdit = nullptr;
    TEdit* LevelEdit = nullptr;
    TEdit* CalibrationEdit = nullptr;
    TRadioButton* ExponentialButton = nullptr;
    TRadioButton* LinearButton = nullptr;
    TRadioButton* OnceButton = nullptr;
    TRadioButton* RepeatButton = nullptr;
    TLbButton* StartButton = nullptr;
    TLbButton* StopButton = nullptr;

signals:
    void Start(const TSignalsDialog::TPlay& Play);
    void Change(const TSignalsDialog::TPlay& Play);
    void Stop();

private:
    // Without Warn, what is wrong goes onto the window's face instead of into a warning.
    std::optional<TPlay> Describe(bool Warn);
    // Rows on Face from Top down; Face lies Left pixels into the window's face.
    void Build(QWidget* Face, int Left, const std::vector<TSignalsLayout::TRow>& Rows, int Top);
    void Changed();
    void ShowIntermod();
    void Read();
    void KeepPlayed() const;
    void Write() const;
    int Chosen(const char* Name) const;

    TDialogFrame* FFrame = nullptr;
    std::vector<TPanel*> FPages;
    std::map<std::string, TEdit*> FEdits;
    std::map<std::string, std::vector<TRadioButton*>> FGroups;
    QLabel* FNote = nullptr;
    bool FPlaying = false;
    bool FShowing = false; // the fields are being filled, not changed by the user
};
