#include "TForm1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

#include "Conversions.h"
#include "TApplication.h"
#include "TBareBackground.h"
#include "TBevel.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm1Layout.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLbButton.h"
#include "TMenuPress.h"
#include "TMessageDialog.h"
#include "TPanel.h"
#include "TPanelMemory.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TStoredForm.h"
#include "TToneGen.h"
#include "TWavePreview.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

QString Decimal(std::int64_t Value) { return QString::number(Value); }

// The entry boxes take digits and backspace only; pasted text is checked on leaving.
void KeepDigits(QChar& Key)
{
    if (!((Key >= '0' && Key <= '9') || Key == QChar(8)))
        Key = QChar();
}

// A box that takes a decimal fraction also takes one separator, a point or a comma, where
// the text keeps none beside what the typing replaces.
void KeepDecimal(QChar& Key, const QLineEdit& Box)
{
    if (Key == '.' || Key == ',') {
        QString Kept = Box.text();
        Kept.remove(Box.selectionStart() < 0 ? 0 : Box.selectionStart(), Box.selectedText().size());
        if (Kept.contains('.') || Kept.contains(','))
            Key = QChar();
        return;
    }
    KeepDigits(Key);
}

} // namespace

// A handler connected to an event; what it throws and does not catch goes to the
// application's error report, and the window goes on.
template <typename... TArgs>
auto TForm1::Handler(void (TForm1::*Method)(TArgs...))
{
    return [this, Method](TArgs... Args) {
        try {
            (this->*Method)(Args...);
        } catch (const std::exception& Error) {
            TApplication::HandleException(Error);
        }
    };
}

// A choice of the extras panel goes to the player as its button becomes checked, and now if
// it is checked already; nothing reads the buttons back.
template <typename T>
void TForm1::KeepChoice(TRadioButton* Button, T Value, T TPanelPlayer::TChoices::*Field)
{
    auto Take = [this, Value, Field] {
        TPanelPlayer::TChoices Choices = FPlayer->Choices();
        Choices.*Field = Value;
        Handler (&TForm1::ChoicesChanged)(Choices);
    };
    if (Button->isChecked())
        Take();
    connect(Button, &TRadioButton::toggled, this, [Take](bool Checked) {
        if (Checked)
            Take();
    });
}

void TForm1::ChoicesChanged(TPanelPlayer::TChoices Choices)
{
    FPlayer->Choose(Choices);
    ShowWhatPlays();
}

// The stored form lives in a static library's resources, which must be registered by hand.
static void RegisterStoredForm() { Q_INIT_RESOURCE(frontpanel); }

TForm1::TForm1(QWidget* Parent) : TCentredWindow(Parent), TComponent(nullptr)
{
    RegisterStoredForm();
    TForm1Layout::Build(*this);
    FRunStripColor = iLedBar3->BackgroundColor();
    // Each half's maximum is its knob's range as laid out.
    FFrequency.emplace(TReadout{*iKnob1, *iLedBar1, *iSevenSegmentAnalog1, *Edit1, *SpeedButton6, *BitBtn2,
                                static_cast<std::int32_t>(iKnob1->PositionMax()), "Введите значение частоты сигнала."});
    FLevel.emplace(TReadout{*iKnob2, *iLedBar2, *iSevenSegmentAnalog2, *Edit2, *SpeedButton7, *BitBtn3,
                            static_cast<std::int32_t>(iKnob2->PositionMax()), "Введите значение уровня громкости."});

    // Names for assistive technology, one for each control: the painted instruments carry
    // no words of their own, the boxes no label of theirs, and the buttons whose hint says
    // what a press does now ("Скрыть") would share it.
    const std::pair<QWidget*, const char*> Names[] = {
        {iKnob1, "Частота сигнала, Гц"},
        {iLedBar1, "Шкала частоты сигнала"},
        {iSevenSegmentAnalog1, "Индикатор частоты сигнала, Гц"},
        {SpeedButton3, "Выбрать поддиапазон регулятора частоты"},
        {ComboBox1, "Поддиапазон регулятора частоты"},
        {ComboBox1->view(), "Поддиапазоны регулятора частоты"},
        {SpeedButton6, "Задать частоту дискретно"},
        {Edit1, "Ввод частоты сигнала, Гц"},
        {iKnob2, "Уровень громкости"},
        {iLedBar2, "Шкала уровня громкости"},
        {iSevenSegmentAnalog2, "Индикатор уровня громкости"},
        {SpeedButton7, "Задать уровень дискретно"},
        {Edit2, "Ввод уровня громкости"},
        {iLedBar3, "Ход сигнала"},
        {SpeedButton5, "Дополнительно"},
        {Edit3, "Миллисекунд"},
    };
    for (const auto& [Control, Name] : Names)
        Control->setAccessibleName(QString::fromUtf8(Name));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(RunStep);

    ToneGen1 = new TToneGen(this);
    ToneGen1->SetName("ToneGen1");
    QFile Stored(":/frontpanel/Form1.form");
    if (!Stored.open(QIODevice::ReadOnly))
        throw std::runtime_error("the stored form of Form1 is missing");
    try {
        TStoredForm::Read(Stored.readAll().toStdString(), *this);
    } catch (const EFormError& Error) {
        throw std::runtime_error(std::string("the stored form of Form1, ") + Error.what());
    }

    FPanelMenu = new TPanelMenu(*ToneGen1, this);
    connect(FPanelMenu, &TPanelMenu::SignalsAsked, this,
            [this] { Handler (&TForm1::ShowSignalsDialog)(std::nullopt); });
    connect(FPanelMenu, &TPanelMenu::SweepAsked, this,
            [this] { Handler (&TForm1::ShowSignalsDialog)(TSignalsDialog::TPage::Sweep); });
    FPlayer = std::make_unique<TPanelPlayer>(*ToneGen1);
    FPlayer->SetEndless(CheckBox1->isChecked());
    FPlayer->SetBeforeSound([this] { FPanelMenu->UseChosenOutput(); });
    auto MenuChoices = [this] {
        TPanelPlayer::TChoices Choices = FPlayer->Choices();
        Choices.Colour = FPanelMenu->NoiseColour();
        Choices.Route = FPanelMenu->Route();
        Handler (&TForm1::ChoicesChanged)(Choices);
    };
    MenuChoices();
    connect(FPanelMenu, &TPanelMenu::SignalChosen, this, MenuChoices);
    connect(FPanelMenu, &TPanelMenu::OutputChosen, this, [this] {
        FPlayer->OutputChanged();
        ShowRun();
    });
    connect(FPanelMenu, &TPanelMenu::LogScaleChosen, this, Handler(&TForm1::UseLogScale));
    UseLogScale(FPanelMenu->LogScale());
    FSignalTimer = new QTimer(this);
    FSignalTimer->setInterval(20);
    connect(FSignalTimer, &QTimer::timeout, this, Handler(&TForm1::FollowSignal));

    // Said on the run strip itself, over its unlit segments; the strip keeps its hint.
    FNoSoundNote = new QLabel("Сигнал не звучит:\nнет звукового вывода", iLedBar3);
    FNoSoundNote->setObjectName("NoSoundNote");
    FNoSoundNote->setAlignment(Qt::AlignCenter);
    FNoSoundNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    FNoSoundNote->setFont(iLabel1->font());
    FNoSoundNote->setStyleSheet("color: white; background: transparent;");
    FPlayingNote = new QLabel(iLedBar3);
    FPlayingNote->setObjectName("PlayingNote");
    FPlayingNote->setAlignment(Qt::AlignCenter);
    FPlayingNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    FPlayingNote->setFont(iLabel1->font());
    FPlayingNote->setStyleSheet("color: white; background: transparent;");
    // One place on the strip for both: it says one or the other.
    auto* Fill = new QGridLayout(iLedBar3);
    Fill->setContentsMargins(2, 2, 2, 2);
    Fill->addWidget(FNoSoundNote, 0, 0);
    Fill->addWidget(FPlayingNote, 0, 0);
    FNoSoundNote->hide();
    FPlayingNote->hide();

    ConnectHandlers();
    for (QWidget* Box : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(ComboBox1)})
        Box->installEventFilter(this);
    // The window opens with the frequency knob ready for the keys, without a focus frame.
    iKnob1->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::ConnectHandlers()
{
    // Every panel and group box is bare background where no control covers it, as Panel1
    // is: a press on any of them drags the window, and the right button opens the menu.
    auto* Background = new TBareBackground(*this, *Panel1);
    connect(Background, &TBareBackground::MouseDown, this, &TForm1::BackgroundMouseDown);
    connect(Background, &TBareBackground::MouseMove, this, [this](QPoint At) { Panel1MouseMove(At.x(), At.y()); });
    connect(Background, &TBareBackground::MouseUp, this, &TForm1::Panel1MouseUp);
    // The controls open the same menu, where the menu's choices are looked for first.
    connect(new TMenuPress(*this), &TMenuPress::MenuAsked, this, [this](QPoint OnScreen) {
        if (!Dragging())
            FPanelMenu->Popup(OnScreen);
    });
    connect(SpeedButton1, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton1Click));
    connect(SpeedButton2, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton2Click));
    connect(SpeedButton4, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton4Click));

    connect(iKnob1, &TiKnob::PositionChangeUser, this, Handler(&TForm1::iKnob1PositionChangeUser));
    connect(iKnob2, &TiKnob::PositionChangeUser, this, Handler(&TForm1::iKnob2PositionChangeUser));
    connect(iLedBar1, &TiLedBar::MouseMove, this, Handler(&TForm1::iLedBar1MouseMove));
    connect(iLedBar2, &TiLedBar::MouseMove, this, Handler(&TForm1::iLedBar2MouseMove));
    connect(iLedBar3, &TiLedBar::MouseMove, this, Handler(&TForm1::iLedBar3MouseMove));

    connect(SpeedButton3, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton3Click));
    connect(ComboBox1, &QComboBox::activated, this, Handler(&TForm1::ComboBox1Change));

    connect(SpeedButton6, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton6Click));
    connect(SpeedButton7, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton7Click));
    connect(Edit1, &TEdit::KeyPress, this, &TForm1::Edit1KeyPress);
    connect(Edit2, &TEdit::KeyPress, this, &TForm1::Edit2KeyPress);
    connect(Edit1, &TEdit::Exit, this, Handler(&TForm1::Edit1Exit));
    connect(Edit2, &TEdit::Exit, this, Handler(&TForm1::Edit2Exit));
    connect(BitBtn2, &TBitBtn::Click, this, Handler(&TForm1::BitBtn2Click));
    connect(BitBtn3, &TBitBtn::Click, this, Handler(&TForm1::BitBtn3Click));

    connect(LbButton1, &TLbButton::Click, this, Handler(&TForm1::LbButton1Click));
    connect(LbButton2, &TLbButton::Click, this, Handler(&TForm1::LbButton2Click));
    connect(Timer1, &QTimer::timeout, this, Handler(&TForm1::Timer1Timer));

    connect(SpeedButton5, &TSpeedButton::Click, this, Handler(&TForm1::SpeedButton5Click));
    connect(CheckBox1, &QCheckBox::toggled, this, Handler(&TForm1::CheckBox1Click));
    connect(Edit3, &TEdit::KeyPress, this, &TForm1::Edit3KeyPress);
    connect(Edit3, &TEdit::Exit, this, Handler(&TForm1::Edit3Exit));
    for (const TWaveButton& W : WaveButtons()) {
        KeepChoice(W.Button, W.Wave, &TPanelPlayer::TChoices::Waveform);
        // A click handler runs when its button becomes checked; the move handler draws the same.
        connect(W.Button, &TRadioButton::toggled, this, [Run = Handler(W.Preview)](bool Checked) {
            if (Checked)
                Run();
        });
        connect(W.Button, &TRadioButton::MouseMove, this, Handler(W.Preview));
    }
    KeepChoice(RadioButton6, tg8Bit, &TPanelPlayer::TChoices::Resolution);
    KeepChoice(RadioButton7, tg16Bit, &TPanelPlayer::TChoices::Resolution);
    KeepChoice(RadioButton8, false, &TPanelPlayer::TChoices::Stereo);
    KeepChoice(RadioButton9, true, &TPanelPlayer::TChoices::Stereo);
}

// ---------------------------------------------------------------------------------------
// Start-up and window handling

void TForm1::FormCreate() { FDrag.Release(); }

void TForm1::FormMouseDown(Qt::MouseButton Button, int X, int Y) { FDrag.Press(*this, Button, X, Y); }

void TForm1::FormMouseMove(int X, int Y) { FDrag.Move(*this, X, Y); }

void TForm1::FormMouseUp() { FDrag.Release(); }

void TForm1::mousePressEvent(QMouseEvent* Event)
{
    FormMouseDown(Event->button(), int(Event->position().x()), int(Event->position().y()));
}

void TForm1::mouseMoveEvent(QMouseEvent* Event)
{
    FormMouseMove(int(Event->position().x()), int(Event->position().y()));
}

void TForm1::mouseReleaseEvent(QMouseEvent*) { FormMouseUp(); }

// Panel1 lies over the whole window, so a point of any background area is one of Panel1's
// and goes to its handlers. The right button opens the menu, unless a drag is on.
void TForm1::BackgroundMouseDown(Qt::MouseButton Button, QPoint At, QPoint OnScreen)
{
    Panel1MouseDown(Button, At.x(), At.y());
    if (Button == Qt::RightButton && !Dragging())
        FPanelMenu->Popup(OnScreen);
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event)
{
    // Enter and Escape in the entry boxes and the closed sub-range list, before the box's
    // own handling: the boxes discard Enter as a character, and the list ignores both.
    if (Event->type() == QEvent::KeyPress && (Watched == Edit1 || Watched == Edit2 || Watched == ComboBox1)) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        const bool Escape = Key->key() == Qt::Key_Escape;
        if (Key->modifiers() & ~Qt::KeypadModifier || !(Enter || Escape))
            return TCentredWindow::eventFilter(Watched, Event);
        try {
            if (Watched == ComboBox1) {
                if (Enter)
                    ComboBox1->showPopup();
                else
                    ShowSubRanges(false, Qt::ShortcutFocusReason);
            } else {
                const TReadout& Half = Watched == Edit1 ? *FFrequency : *FLevel;
                if (Enter)
                    EnterEntry(Half);
                else
                    CloseEntry(Half, Qt::ShortcutFocusReason);
            }
        } catch (const std::exception& Error) {
            TApplication::HandleException(Error);
        }
        return true;
    }
    return TCentredWindow::eventFilter(Watched, Event);
}

void TForm1::SpeedButton1Click() { close(); }

void TForm1::SpeedButton2Click() { showMinimized(); }

void TForm1::SpeedButton4Click()
{
    if (auto* About = qobject_cast<QDialog*>(FAboutWindow))
        About->exec();
}

void TForm1::resizeEvent(QResizeEvent*)
{
    Panel1->setGeometry(rect());
    FTabChain.Update(*this);
}

void TForm1::closeEvent(QCloseEvent*)
{
    FPlayer->Stop();
    if (RemembersSettings())
        SaveSettings();
}

// Escape stops the tone wherever the focus is, unless the control there took the key.
// The menu key and Shift+F10 open the panel's menu.
void TForm1::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && LbButton2->isEnabled()) {
        Event->accept();
        Handler (&TForm1::LbButton2Click)();
        return;
    }
    if ((Event->key() == Qt::Key_F10 && Event->modifiers() == Qt::ShiftModifier) ||
        (Event->key() == Qt::Key_Menu && Event->modifiers() == Qt::NoModifier)) {
        Event->accept();
        PopupMenuAtFocus();
        return;
    }
    TCentredWindow::keyPressEvent(Event);
}

// Where a platform turns the menu key into a context menu event, the menu opens at the
// focused control too. A right press has opened it already where it was pressed.
void TForm1::contextMenuEvent(QContextMenuEvent* Event)
{
    if (Event->reason() != QContextMenuEvent::Keyboard)
        return;
    Event->accept();
    PopupMenuAtFocus();
}

void TForm1::PopupMenuAtFocus()
{
    const QWidget* At = focusWidget() ? focusWidget() : this;
    FPanelMenu->Popup(At->mapToGlobal(At->rect().center()));
}

// ---------------------------------------------------------------------------------------
// Remembered settings

bool TForm1::RemembersSettings() const { return FPanelMenu->RemembersSettings(); }

void TForm1::SaveSettings() const
{
    TPanelMemory Memory;
    Memory.Frequency = iKnob1->Position();
    Memory.Level = FCurrentLevel;
    const TPanelPlayer::TChoices& Choices = FPlayer->Choices();
    const auto Waves = WaveButtons();
    for (std::size_t I = 0; I < Waves.size(); ++I)
        if (Waves[I].Wave == Choices.Waveform)
            Memory.Waveform = int(I);
    Memory.EightBit = Choices.Resolution == tg8Bit;
    Memory.Stereo = Choices.Stereo;
    Memory.Endless = CheckBox1->isChecked();
    Memory.Duration = Edit3->text();
    Memory.Extras = TForm1Layout::ExtrasOpen(width());
    Memory.Position = pos();
    Memory.Write();
}

void TForm1::RestoreSettings()
{
    if (!RemembersSettings())
        return;
    const std::optional<TPanelMemory> Memory = TPanelMemory::Read();
    if (!Memory)
        return;
    FCurrentFrequency = FFrequency->Show(TReadout::TSource::Panel, Memory->Frequency);
    FCurrentExactFrequency = iKnob1->Position();
    FCurrentLevel = FLevel->Show(TReadout::TSource::Panel, Memory->Level);
    const auto Waves = WaveButtons();
    Waves.at(std::clamp<std::size_t>(std::size_t(std::max(Memory->Waveform, 0)), 0, Waves.size() - 1))
        .Button->setChecked(true);
    (Memory->EightBit ? RadioButton6 : RadioButton7)->setChecked(true);
    (Memory->Stereo ? RadioButton9 : RadioButton8)->setChecked(true);
    Edit3->setText(Memory->Duration);
    CheckBox1->setChecked(Memory->Endless);
    if (Memory->Extras != TForm1Layout::ExtrasOpen(width()))
        SpeedButton5Click();
    // A place on a screen that is no longer there is left to the centring.
    if (QGuiApplication::screenAt(Memory->Position + QPoint(20, 20)))
        move(Memory->Position);
}

// ---------------------------------------------------------------------------------------
// Frequency and level knobs

void TForm1::iKnob1PositionChangeUser(double Position)
{
    FCurrentFrequency = FFrequency->Show(TReadout::TSource::Knob, Position);
    FCurrentExactFrequency = Position;
    FPlayer->TurnFrequency(Position);
    ShowRun();
}

void TForm1::iKnob2PositionChangeUser(double Position)
{
    FCurrentLevel = FLevel->Show(TReadout::TSource::Knob, Position);
    FPlayer->TurnLevel(FCurrentLevel);
    ShowRun();
}

// The waveform buttons, in their order on the panel, which is not that of TTGWave.
std::array<TForm1::TWaveButton, 5> TForm1::WaveButtons() const
{
    return {{
        {RadioButton1, tgSine, &TForm1::RadioButton1Click},
        {RadioButton2, tgSawtooth, &TForm1::RadioButton2Click},
        {RadioButton3, tgSquare, &TForm1::RadioButton3Click},
        {RadioButton4, tgTriangle, &TForm1::RadioButton4Click},
        {RadioButton5, tgNoise, &TForm1::RadioButton5Click},
    }};
}

// The preview of the chosen waveform, drawn anew.
void TForm1::RedrawPreview()
{
    for (const TWaveButton& W : WaveButtons())
        if (W.Wave == FPlayer->Choices().Waveform)
            (this->*W.Preview)();
}

void TForm1::iLedBar1MouseMove() { iLedBar1->SetHint("Частота сигнала " + Decimal(FCurrentFrequency) + " Гц."); }

// The level is the output's gain: a waveform at full scale peaks this far below it.
void TForm1::iLedBar2MouseMove()
{
    const QString Db = FCurrentLevel <= 0
                           ? QString("−∞")
                           : QString::number(20 * std::log10(std::min(FCurrentLevel, 100) / 100.0), 'f', 1)
                                 .replace('.', ',')
                                 .replace('-', QChar(0x2212));
    iLedBar2->SetHint("Уровень громкости " + Decimal(FCurrentLevel) + ".  Пик " + Db + " дБFS.");
}

void TForm1::iLedBar3MouseMove()
{
    if (!FSoundFault.empty()) {
        iLedBar3->SetHint(NoSoundHint());
        return;
    }
    iLedBar3->SetHint("Сигнал генератора включен. Частота сигнала " + Decimal(FCurrentFrequency) + " Гц.  " +
                      "Уровень громкости сигнала " + Decimal(FCurrentLevel) + ".");
}

// ---------------------------------------------------------------------------------------
// Frequency sub-ranges

void TForm1::SpeedButton3Click() { ShowSubRanges(ComboBox1->isHidden(), Qt::OtherFocusReason); }

// The shown list takes the focus, so that the keys choose from it at once; hidden, it gives
// the focus to its button rather than to whatever comes next.
void TForm1::ShowSubRanges(bool Shown, Qt::FocusReason Reason)
{
    if (Shown) {
        Panel5->show();
        SpeedButton3->setToolTip("Скрыть");
        ComboBox1->show();
        ComboBox1->setFocus(Reason);
    } else {
        if (ComboBox1->hasFocus())
            SpeedButton3->setFocus(Reason);
        Panel5->hide();
        SpeedButton3->setToolTip("Выбрать поддиапазон регулятора частоты");
        ComboBox1->hide();
    }
}

// The logarithmic scale begins at the lowest frequency the tone generator plays; a knob below
// it comes up to it, and the readouts with it. What is heard stays: it was that lowest one.
void TForm1::UseLogScale(bool On)
{
    const double Before = iKnob1->Position();
    iKnob1->SetLogScaleFloor(On ? ToneSettings::Frequency.Min : 0);
    if (iKnob1->Position() == Before)
        return;
    FCurrentExactFrequency = iKnob1->Position();
    FCurrentFrequency = FFrequency->Show(TReadout::TSource::Panel, FCurrentExactFrequency);
}

void TForm1::ComboBox1Change()
{
    const QString Text = ComboBox1->currentText();
    for (const TForm1Layout::TBand& Band : TForm1Layout::Bands) {
        if (Text != QString(Band.Item))
            continue;
        iKnob1->SetPositionMin(Band.Lo);
        iKnob1->SetPositionMax(Band.Hi);
        if (Band.Shown)
            FFrequency->Show(TReadout::TSource::Panel, Band.Lo);
        else
            iKnob1->SetPosition(Band.Lo);
        FCurrentFrequency = static_cast<std::int32_t>(Rtl::Round(iKnob1->PositionMin()));
        FCurrentExactFrequency = FCurrentFrequency;
    }
}

// ---------------------------------------------------------------------------------------
// Direct value entry

void TForm1::SpeedButton6Click()
{
    if (Edit1->isVisible()) {
        CloseEntry(*FFrequency, Qt::OtherFocusReason);
        return;
    }
    FFrequency->ToggleEntry();
    FFrequency->RestoreWholeRange();
    ShowEntry(*FFrequency);
}

void TForm1::SpeedButton7Click()
{
    if (Edit2->isVisible()) {
        CloseEntry(*FLevel, Qt::OtherFocusReason);
        return;
    }
    FLevel->ToggleEntry();
    ShowEntry(*FLevel);
}

// An opened box takes the focus with its text selected: typing replaces it.
void TForm1::ShowEntry(const TReadout& Half)
{
    if (&Half == &*FFrequency)
        Edit1->setToolTip(TForm1Layout::FrequencyEntryHint(TakesFractions(Half)));
    Half.Entry.setFocus(Qt::OtherFocusReason);
    Half.Entry.selectAll();
}

// Enter in a box does what its apply button does: the exit check first, as the button's
// press moves the focus, then the click; then the box closes. A text that is no number is
// warned of and the box stays open.
void TForm1::EnterEntry(const TReadout& Half)
{
    if (!Half.CheckEntry(TakesFractions(Half))) {
        ShowWarning(Half.Warning);
        Half.Entry.selectAll();
        return;
    }
    Half.Apply.click();
    CloseEntry(Half, Qt::ShortcutFocusReason);
}

// Closed without applying, the box takes back the value on show, so that its exit check has
// nothing to warn of; the focus goes to the button that opens it again.
void TForm1::CloseEntry(const TReadout& Half, Qt::FocusReason Reason)
{
    if (Half.Entry.isHidden())
        return;
    if (Half.Entry.hasFocus() || Half.Apply.hasFocus()) {
        if (Reason == Qt::ShortcutFocusReason && Half.Entry.hasFocus())
            Half.Entry.setText(QString::number(Rtl::Round(Half.Display.Value())));
        Half.Toggle.setFocus(Reason);
    }
    Half.ToggleEntry();
}

// In the precise synthesis the frequency box takes tenths and finer, which the knob plays.
bool TForm1::TakesFractions(const TReadout& Half) const { return &Half == &*FFrequency && ToneGen1->Precise(); }

void TForm1::Edit1KeyPress(QChar& Key)
{
    if (TakesFractions(*FFrequency))
        KeepDecimal(Key, *Edit1);
    else
        KeepDigits(Key);
}

void TForm1::Edit2KeyPress(QChar& Key) { KeepDigits(Key); }

void TForm1::Edit1Exit() { CheckEntry(*FFrequency); }

void TForm1::Edit2Exit() { CheckEntry(*FLevel); }

void TForm1::CheckEntry(const TReadout& Half)
{
    if (!Half.CheckEntry(TakesFractions(Half)))
        ShowWarning(Half.Warning);
}

void TForm1::BitBtn2Click()
{
    FFrequency->RestoreWholeRange();
    if (TakesFractions(*FFrequency)) {
        const std::optional<double> Exact = FFrequency->EntryValue(true);
        if (!Exact)
            throw Rtl::EConvertError("'" + Edit1->text().toStdString() + "' is not a valid number");
        FCurrentExactFrequency = *Exact;
    } else {
        FCurrentExactFrequency = Rtl::StrToInt(Edit1->text().toStdString());
    }
    FCurrentFrequency =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(Rtl::Round(FCurrentExactFrequency), INT32_MIN, INT32_MAX));
    FFrequency->Show(TReadout::TSource::Entry, FCurrentExactFrequency);
    FPlayer->EnterFrequency(FCurrentExactFrequency);
    ShowWhatPlays();
}

void TForm1::BitBtn3Click()
{
    FCurrentLevel = Rtl::StrToInt(Edit2->text().toStdString());
    FLevel->Show(TReadout::TSource::Entry, FCurrentLevel);
    FPlayer->EnterLevel(FCurrentLevel);
}

// ---------------------------------------------------------------------------------------
// Start, stop and run indicator

void TForm1::LbButton1Click()
{
    RedrawPreview();
    FPlayer->Start(FCurrentExactFrequency, FCurrentLevel, Edit3->text().toStdString());
    ShowRun();
    // No sound, or not on the output chosen: said beside the button, without a box to close.
    ShowSoundOutput();
    const QString Note = !FSoundFault.empty() ? NoSoundHint() : FPanelMenu->OutputNote();
    if (!Note.isEmpty())
        QToolTip::showText(LbButton1->mapToGlobal(QPoint(0, LbButton1->height())), Note, LbButton1);

    ApplyRunIndicatorWidth();
    if (Run() == TRun::Timed)
        iLedBar3->SetPosition(0);
    ShowRunStrip(true);
}

void TForm1::LbButton2Click()
{
    FPlayer->Stop();
    ShowRun();
}

// ---------------------------------------------------------------------------------------
// The signals window

void TForm1::ShowSignalsDialog(std::optional<TSignalsDialog::TPage> Page)
{
    if (!FSignalsDialog) {
        FSignalsDialog = new TSignalsDialog(this);
        connect(FSignalsDialog, &TSignalsDialog::Start, this, Handler(&TForm1::StartSignal));
        connect(FSignalsDialog, &TSignalsDialog::Change, this, Handler(&TForm1::ChangeSignal));
        connect(FSignalsDialog, &TSignalsDialog::Stop, this, Handler(&TForm1::StopSignal));
    }
    if (Page)
        FSignalsDialog->ShowPage(*Page);
    FSignalsDialog->ShowBeside(*this, TForm1Layout::Width);
}

// The signal replaces whatever the panel plays, on the channels the panel is set to. Its
// level is at the output; the panel's stop button and Escape stop it too. What the player
// refuses, the window says, and nothing changes.
void TForm1::StartSignal(const TSignalsDialog::TPlay& Play)
{
    const TSignalFault Fault = FPlayer->StartSignal(Play.Signal, Play.Repeat);
    FSignalsDialog->ShowRefusal(Fault);
    if (Fault)
        return;
    ShowRun();
    ApplyRunIndicatorWidth();
    ShowRunStrip(true);
    FollowSignal();
}

void TForm1::ChangeSignal(const TSignalsDialog::TPlay& Play)
{
    const TSignalFault Fault = FPlayer->ChangeSignal(Play.Signal, Play.Repeat);
    FSignalsDialog->ShowRefusal(Fault);
    if (!Fault)
        ShowRun();
}

void TForm1::StopSignal() { LbButton2Click(); }

// The readout shows the frequency the sweep plays; a sweep played once ends by itself.
void TForm1::FollowSignal()
{
    const TPanelPlayer::TProgress Progress = FPlayer->Follow();
    if (Progress.Ended) {
        ShowRun();
        return;
    }
    if (!Progress.SweepFrequency)
        return;
    const auto Shown = static_cast<std::int32_t>(Rtl::Round(*Progress.SweepFrequency));
    iSevenSegmentAnalog1->SetValue(Shown);
    iLedBar1->SetPosition(Shown);
}

// The panel shows what its player plays, in one place. The start button is disabled while an
// endless tone is on, the stop button enabled while anything is; a button is enabled before
// the other is disabled, so that the focus of a button that goes grey can move on to it.
// Stopped, the run strip goes; a sweep ended gives the readout back to the knob.
void TForm1::ShowRun()
{
    ShowWhatPlays();
    const TRun Run = FPlayer->Run();
    if (Run == FShownRun)
        return;
    const TRun Was = std::exchange(FShownRun, Run);
    const bool Start = Run != TRun::Endless, Stop = Run != TRun::Stopped;
    for (auto [Button, Enabled] : {std::pair{LbButton1, Start}, std::pair{LbButton2, Stop}})
        if (Enabled)
            Button->setEnabled(true);
    for (auto [Button, Enabled] : {std::pair{LbButton1, Start}, std::pair{LbButton2, Stop}})
        if (!Enabled)
            Button->setEnabled(false);
    const TForm1Layout::TRunButtonFaces Faces = TForm1Layout::FacesFor(Run);
    LbButton1->SetColor(QColor::fromRgb(Faces.Start));
    LbButton2->SetColor(QColor::fromRgb(Faces.Stop));

    if (Was == TRun::Signal) {
        FSignalTimer->stop();
        iSevenSegmentAnalog1->SetValue(FCurrentFrequency);
        iLedBar1->SetPosition(FCurrentFrequency);
        if (FSignalsDialog)
            FSignalsDialog->ShowPlaying(false);
    }
    if (Run == TRun::Signal) {
        FSignalTimer->start();
        FSignalsDialog->ShowPlaying(true);
    }
    if (Run == TRun::Stopped) {
        iLedBar3->SetPosition(0);
        ShowRunStrip(false);
    }
}

// The window grows at the bottom to show the run strip, and the timer runs it.
void TForm1::ShowRunStrip(bool Shown)
{
    if (Shown == FRunStripShown)
        return;
    FRunStripShown = Shown;
    resize(width(), height() + (Shown ? TForm1Layout::RunStripHeight : -TForm1Layout::RunStripHeight));
    if (Shown)
        Timer1->start(RunStep);
    else
        Timer1->stop();
}

// An endless tone runs the strip one step a tick through 0..99; a timed one fills it as it
// plays and, at its end, leaves the panel as the stop button would, with nothing to cut.
// A tone that is not heard leaves the strip still. Painted within the tick's own wake-up.
// The timer wakes once a frame, each wake-up standing for the ticks it skipped: most
// wake-ups of a playing panel were this timer's.
void TForm1::Timer1Timer()
{
    ShowSoundOutput();
    const TPanelPlayer::TProgress Progress = FPlayer->Follow();
    if (Progress.Ended) {
        ShowRun();
        return;
    }
    if (FSoundFault.empty()) {
        if (Run() == TRun::Timed) {
            iLedBar3->StepTo(iLedBar3->PositionMax() * Progress.Played);
        } else {
            const int Steps = Timer1->interval() / RunStep; // the ticks this wake-up stands for
            const double Next = iLedBar3->Position() + Steps;
            iLedBar3->StepTo(Next >= iLedBar3->PositionMax() ? iLedBar3->PositionMin() : Next);
        }
    }
    Timer1->start(RunStep * RunTicksAhead());
}

// The ticks to the next wake-up: a frame of 80 ms, 12.5 a second, like an instrument's LED
// display. A wake-up costs a playing panel far more than its painting, and the graph's own
// cycles are the rest of its cost. The endless strip stops at its last position too, which
// it shows before it starts again. A timed tone's end and the sound output's state are
// shown within a frame.
int TForm1::RunTicksAhead() const
{
    constexpr int Frame = 8;
    if (!FSoundFault.empty() || Run() == TRun::Timed)
        return Frame;
    const double Position = iLedBar3->Position(), Last = iLedBar3->PositionMax() - 1;
    return Position >= Last ? 1 : std::min(Frame, static_cast<int>(Last - Position));
}

// The run strip shows whether the tone is heard: in its own colour while the sound output
// takes it; dark red, still, and saying so on itself while there is none, with the sound
// output's own words in its hint.
void TForm1::ShowSoundOutput()
{
    const std::string Fault = ToneGen1->SoundFault();
    if (Fault == FSoundFault)
        return;
    FSoundFault = Fault;
    iLedBar3->SetBackgroundColor(Fault.empty() ? FRunStripColor : QColor::fromRgb(TForm1Layout::NoSoundStrip));
    if (!Fault.empty())
        iLedBar3->SetPosition(0);
    FNoSoundNote->setVisible(!Fault.empty());
    ShowWhatPlays();
    iLedBar3MouseMove();
}

// In the panel's Russian: the decimal comma, and no more digits than the number has.
static QString Hertz(double Value)
{
    QString Text = QString::number(Value, 'f', 3);
    while (Text.endsWith('0'))
        Text.chop(1);
    if (Text.endsWith('.'))
        Text.chop(1);
    return Text.replace('.', ',') + " Гц";
}

QString TForm1::WhatPlays() const
{
    QStringList Parts;
    const TPanelPlayer::TChoices& Choices = FPlayer->Choices();
    const std::optional<TMeasurementSignal>& Signal = FPlayer->Signal();
    if (Run() == TRun::Signal && Signal && Signal->Kind == TSignalKind::Sweep) {
        Parts << "Развёртка " + Hertz(Signal->From).chopped(3) + "–" + Hertz(Signal->To) +
                     (Signal->Law == TSweepLaw::Linear ? ", линейная" : "");
    } else if (Run() == TRun::Signal && Signal) {
        Parts << TSignalsDialog::Caption(*Signal);
    } else {
        static const char* const Colours[] = {"", "Розовый шум", "Коричневый шум"};
        if (ToneGen1->Waveform() == tgNoise && Choices.Colour != TNoiseColour::White)
            Parts << Colours[int(Choices.Colour)];
        if (!ToneGen1->Precise())
            Parts << "классический синтез";
        else if (const double Exact = ToneGen1->ExactFrequency();
                 ToneGen1->Waveform() != tgNoise && Exact != std::floor(Exact))
            Parts << Hertz(Exact);
    }
    static const char* const Routes[] = {"", "только левый", "только правый", "правый в противофазе"};
    if (Choices.Stereo && Choices.Route != TChannelRoute::Both)
        Parts << Routes[int(Choices.Route)];
    if (const QString Output = FPanelMenu->ChosenOutput(); !Output.isEmpty())
        Parts << "выход «" + Output + "»";
    return Parts.join(" · ");
}

// Said on the run strip while something plays, cut short to the strip's width; whole in
// its accessible description.
void TForm1::ShowWhatPlays()
{
    if (FPlayingNote == nullptr) // the choices come in while the window is made
        return;
    const QString Text = Run() == TRun::Stopped ? QString() : WhatPlays();
    const int Room = iLedBar3->width() - 8;
    FPlayingNote->setText(FPlayingNote->fontMetrics().elidedText(Text, Qt::ElideRight, Room));
    FPlayingNote->setVisible(!Text.isEmpty() && FSoundFault.empty());
    iLedBar3->setAccessibleDescription(Text);
}

QString TForm1::NoSoundHint() const
{
    return "Сигнал не звучит: нет звукового вывода. Следующее включение сигнала попробует снова.\n" +
           QString::fromStdString(FSoundFault);
}

void TForm1::ApplyRunIndicatorWidth()
{
    const auto Widths = TForm1Layout::RunIndicatorFor(width());
    iLedBar3->resize(Widths.Bar, iLedBar3->height());
    Bevel3->resize(Widths.Bevel, Bevel3->height());
    ShowWhatPlays();
}

// ---------------------------------------------------------------------------------------
// Extras panel

void TForm1::SpeedButton5Click()
{
    const int W = width();
    if (TForm1Layout::ExtrasOpen(W)) {
        resize(W - TForm1Layout::ExtrasWidth, height());
        SpeedButton5->setToolTip("Дополнительно");
    } else {
        resize(W + TForm1Layout::ExtrasWidth, height());
        SpeedButton5->setToolTip("Скрыть");
    }
    ApplyRunIndicatorWidth();
    RedrawPreview();
}

// Edit3 follows its own state, not the check box's.
void TForm1::CheckBox1Click()
{
    Edit3->setEnabled(!Edit3->isEnabled());
    FPlayer->SetEndless(CheckBox1->isChecked());
}

void TForm1::Edit3KeyPress(QChar& Key) { KeepDigits(Key); }

void TForm1::Edit3Exit()
{
    const auto Value = Rtl::TryStrToInt(Edit3->text().toStdString());
    if (!Value) {
        Edit3->setText("0");
        ShowWarning("Введите время звучания сигнала в миллисекундах.");
    } else if (*Value > TForm1Layout::LongestTimedTone) {
        Edit3->setText(QString::number(TForm1Layout::LongestTimedTone));
    }
}

void TForm1::ShowWarning(const QString& Text) { TMessageDialog::Show(this, "Внимание!", Text); }

// ---------------------------------------------------------------------------------------
// Waveform previews

// A drawn preview: Image2 comes to the front with a fresh bitmap of its own size.
void TForm1::ShowDrawnPreview(QImage (*Draw)(QSize))
{
    Image3->hide();
    Image2->show();
    Image2->SetPicture(Draw(Image2->size()));
}

void TForm1::RadioButton1Click() { ShowDrawnPreview(TWavePreview::Sine); }

void TForm1::RadioButton2Click() { ShowDrawnPreview(TWavePreview::Sawtooth); }

void TForm1::RadioButton3Click() { ShowDrawnPreview(TWavePreview::Square); }

void TForm1::RadioButton4Click() { ShowDrawnPreview(TWavePreview::Triangle); }

// Noise shows the stored picture; Image2 keeps its last one.
void TForm1::RadioButton5Click()
{
    Image2->hide();
    Image3->show();
}
