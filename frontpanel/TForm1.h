#pragma once
// The generator's front panel: a borderless window drawn as an instrument, with the
// frequency and level knobs, their readouts, the start and stop buttons, the run
// indicator below and the extras panel to the right.
//
// The controls are laid out by TForm1Layout; this class holds them and their handlers.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "TCentredWindow.h"
#include "TCheckBox.h"
#include "TComponent.h"
#include "TForm1Layout.h"
#include "TMeasurementSignal.h"
#include "TPanelPlayer.h"
#include "TReadout.h"
#include "TShownTabChain.h"
#include "TSignalsDialog.h"
#include "TToneGen.h"
#include "TWindowDrag.h"

class QImage;
class QComboBox;
class QLabel;
class QTimer;
class TBevel;
class TBitBtn;
class TEdit;
class TGroupBox;
class TImage;
class TLbButton;
class TPanel;
class TPanelMenu;
class TRadioButton;
class TSpeedButton;
class TiKnob;
class TiLabel;
class TiLedBar;
class TiSevenSegmentAnalog;

class TForm1 : public TCentredWindow<QWidget>, public TComponent {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    std::string_view ClassName() const override { return "TForm1"; }
    QSize LargestSize() const override { return TForm1Layout::Largest; }

    // What the panel plays, as its player keeps it: nothing, an endless or a timed tone from
    // the start button, or a sweep. The start button is disabled exactly while an endless
    // tone is on.
    using TRun = TPanelPlayer::TRun;
    TRun Run() const { return FPlayer->Run(); }
    TPanelPlayer& Player() const { return *FPlayer; }

    // Controls, in the order of the layout.
    TPanel* Panel1 = nullptr;
    TPanel* Panel4 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TBevel* Bevel4 = nullptr;
    TSpeedButton* SpeedButton5 = nullptr;
    TBevel* Bevel1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TPanel* Panel2 = nullptr;
    TBevel* Bevel2 = nullptr;
    TSpeedButton* SpeedButton6 = nullptr;
    TSpeedButton* SpeedButton7 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TiKnob* iKnob1 = nullptr;
    TiKnob* iKnob2 = nullptr;
    TiLedBar* iLedBar1 = nullptr;
    TiLedBar* iLedBar2 = nullptr;
    TiLabel* iLabel1 = nullptr;
    TiLabel* iLabel2 = nullptr;
    TiSevenSegmentAnalog* iSevenSegmentAnalog1 = nullptr;
    TEdit* Edit1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TiSevenSegmentAnalog* iSevenSegmentAnalog2 = nullptr;
    TEdit* Edit2 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TPanel* Panel5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TPanel* Panel3 = nullptr;
    TLbButton* LbButton1 = nullptr;
    TLbButton* LbButton2 = nullptr;
    TImage* Image1 = nullptr;
    TBevel* Bevel3 = nullptr;
    TiLedBar* iLedBar3 = nullptr;
    TPanel* Panel6 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TRadioButton* RadioButton4 = nullptr;
    TRadioButton* RadioButton5 = nullptr;
    TPanel* Panel7 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TRadioButton* RadioButton6 = nullptr;
    TRadioButton* RadioButton7 = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TRadioButton* RadioButton8 = nullptr;
    TRadioButton* RadioButton9 = nullptr;
    TGroupBox* GroupBox4 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TEdit* Edit3 = nullptr;
    QLabel* Label1 = nullptr;
    TiLabel* iLabel3 = nullptr;
    TToneGen* ToneGen1 = nullptr;
    QTimer* Timer1 = nullptr;
    static constexpr int RunStep = 10; // ms: Timer1's tick, a position of the run strip

    // The window's state, for hosts and tests.
    bool Dragging() const { return FDrag.Dragging(); }
    std::int32_t CurrentFrequency() const { return FCurrentFrequency; }
    std::int32_t CurrentLevel() const { return FCurrentLevel; }

    // The About window that SpeedButton4 opens; set by the application.
    void SetAboutWindow(QWidget* Value) { FAboutWindow = Value; }

    // With «Запоминать настройки» on, the panel is kept as it is when the window closes, and
    // RestoreSettings, called before the window shows, brings it back. Nothing otherwise.
    bool RemembersSettings() const;
    void RestoreSettings();
    // The run strip's words while the tone is not heard; hidden while it is.
    QLabel* NoSoundNote() const { return FNoSoundNote; }
    // The run strip's line of what plays where it is not the panel's plain tone (a noise
    // colour, a route, another output, a signal of the signals window, the classic synthesis, a fraction of a hertz);
    // hidden for the plain tone. The strip's accessible description says the same.
    QLabel* PlayingNote() const { return FPlayingNote; }
    QString WhatPlays() const;
    TPanelMenu* PanelMenu() const { return FPanelMenu; }
    // The signals window, once the menu has opened it.
    TSignalsDialog* SignalsDialog() const { return FSignalsDialog; }
    // What the panel plays when it is a measurement signal (see TPanelPlayer::Signal).
    const std::optional<TMeasurementSignal>& PlayingSignal() const { return FPlayer->Signal(); }
    bool SignalPlays() const { return Run() == TRun::Signal; }

    // Handlers, named after their control and event. Any may be called with no sender.
    void FormCreate();
    void FormMouseDown(Qt::MouseButton Button, int X, int Y);
    void FormMouseMove(int X, int Y);
    void FormMouseUp();
    void Panel1MouseDown(Qt::MouseButton Button, int X, int Y) { FormMouseDown(Button, X, Y); }
    void Panel1MouseMove(int X, int Y) { FormMouseMove(X, Y); }
    void Panel1MouseUp() { FormMouseUp(); }
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

    void iKnob1PositionChangeUser(double Position);
    void iKnob2PositionChangeUser(double Position);
    void iLedBar1MouseMove();
    void iLedBar2MouseMove();
    void iLedBar3MouseMove();

    void SpeedButton3Click();
    void ComboBox1Change();

    void SpeedButton6Click();
    void SpeedButton7Click();
    void Edit1KeyPress(QChar& Key);
    void Edit2KeyPress(QChar& Key);
    void Edit1Exit();
    void Edit2Exit();
    void BitBtn2Click();
    void BitBtn3Click();

    void LbButton1Click();
    void LbButton2Click();
    void Timer1Timer();

    void SpeedButton5Click();
    void CheckBox1Click();
    void Edit3KeyPress(QChar& Key);
    void Edit3Exit();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton1MouseMove() { RadioButton1Click(); }
    void RadioButton2MouseMove() { RadioButton2Click(); }
    void RadioButton3MouseMove() { RadioButton3Click(); }
    void RadioButton4MouseMove() { RadioButton4Click(); }
    void RadioButton5MouseMove() { RadioButton5Click(); }

    // «Сигналы…» opens the window on the signal last chosen in it, «Развёртка…» on the sweep.
    void ShowSignalsDialog(std::optional<TSignalsDialog::TPage> Page = std::nullopt);
    void StartSignal(const TSignalsDialog::TPlay& Play);
    void ChangeSignal(const TSignalsDialog::TPlay& Play);
    void StopSignal();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    template <typename... TArgs>
    auto Handler(void (TForm1::*Method)(TArgs...));
    void ConnectHandlers();
    struct TWaveButton {
        TRadioButton* Button;
        TTGWave Wave;
        void (TForm1::*Preview)();
    };
    std::array<TWaveButton, 5> WaveButtons() const;
    template <typename T>
    void KeepChoice(TRadioButton* Button, T Value, T TPanelPlayer::TChoices::*Field);
    void ChoicesChanged(TPanelPlayer::TChoices Choices);
    void BackgroundMouseDown(Qt::MouseButton Button, QPoint At, QPoint OnScreen);
    void RedrawPreview();
    bool TakesFractions(const TReadout& Half) const;
    void CheckEntry(const TReadout& Half);
    void ShowEntry(const TReadout& Half);
    void EnterEntry(const TReadout& Half);
    void CloseEntry(const TReadout& Half, Qt::FocusReason Reason);
    void ShowSubRanges(bool Shown, Qt::FocusReason Reason);
    void ShowRun();
    void ShowWhatPlays();
    void UseLogScale(bool On);
    void ShowRunStrip(bool Shown);
    void PopupMenuAtFocus();
    void SaveSettings() const;
    void FollowSignal();
    void ShowWarning(const QString& Text);
    void ApplyRunIndicatorWidth();
    void ShowSoundOutput();
    int RunTicksAhead() const;
    QString NoSoundHint() const;
    void ShowDrawnPreview(QImage (*Draw)(QSize));

    // The frequency and level halves of the panel, built once the layout has made their parts.
    std::optional<TReadout> FFrequency;
    std::optional<TReadout> FLevel;
    TWindowDrag FDrag;
    TShownTabChain FTabChain;
    std::int32_t FCurrentLevel = 0;
    std::int32_t FCurrentFrequency = 0;
    double FCurrentExactFrequency = 0; // what FCurrentFrequency was rounded from
    // What plays, beneath the window; it keeps the extras panel's and the menu's choices.
    std::unique_ptr<TPanelPlayer> FPlayer;
    TRun FShownRun = TRun::Stopped; // what the buttons and the run strip show
    QWidget* FAboutWindow = nullptr;
    std::string FSoundFault; // why the tone is not heard, in the sound output's words
    QColor FRunStripColor;   // the run strip's background while the tone is heard
    QLabel* FNoSoundNote = nullptr;
    QLabel* FPlayingNote = nullptr;
    bool FRunStripShown = false;
    TPanelMenu* FPanelMenu = nullptr;
    TSignalsDialog* FSignalsDialog = nullptr;
    QTimer* FSignalTimer = nullptr;
};
