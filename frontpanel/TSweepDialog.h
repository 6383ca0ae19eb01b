#pragma once
// The sweep window, opened from the panel's menu: a sine sweep from one frequency to another
// over a time, exponential or linear, at a level in dBFS RMS, once or over and over, with
// its own start and stop buttons. Drawn in the panel's style, borderless with its own close
// button. It says what to play; the
// panel plays it and shows the sweep's frequency on its readout while it does.

#include <QDialog>
#include <optional>

#include "TSweepStream.h"

class TDialogFrame;
class TEdit;
class TLbButton;
class TRadioButton;

class TSweepDialog : public QDialog {
    Q_OBJECT
public:
    struct TSweep {
        double From = 20, To = 20000; // Hz
        double Seconds = 10;
        TSweepLaw Law = TSweepLaw::Exponential;
        double Level = -6; // dBFS RMS
        bool Repeat = false;

        // As last started, kept in the program's settings file; the defaults before that.
        static TSweep Read();
        void Write() const;
    };

    explicit TSweepDialog(QWidget* Parent);

    // The sweep the fields describe, or none after a warning of what is wrong.
    std::optional<TSweep> Sweep();
    // Shows the window beside Panel, Kept pixels of whose left part it never covers (its
    // readouts), or where it was while it stays open; it comes to the front.
    void ShowBeside(const QWidget& Panel, int Kept);
    // The start button is off and the stop button on while the sweep plays.
    void ShowPlaying(bool Playing);

    TEdit* FromEdit = nullptr;
    TEdit* ToEdit = nullptr;
    TEdit* SecondsEdit = nullptr;
    TEdit* LevelEdit = nullptr;
    TRadioButton* ExponentialButton = nullptr;
    TRadioButton* LinearButton = nullptr;
    TRadioButton* OnceButton = nullptr;
    TRadioButton* RepeatButton = nullptr;
    TLbButton* StartButton = nullptr;
    TLbButton* StopButton = nullptr;

signals:
    void Start(const TSweepDialog::TSweep& Sweep);
    void Stop();

private:
    void Show(const TSweep& Sweep);
    TDialogFrame* FFrame = nullptr;
};
