/*
 * Builds the sweep window and carries a sweep between its fields, the settings and whoever plays
 * it. The constructor lays out the controls and fills them from TSweep::Read. Pressing start runs
 * Sweep(), which checks the fields and either warns and yields nothing or returns a TSweep, which
 * is then stored and sent out with Start. The window plays nothing itself and does not switch its
 * own buttons on a press: that takes a call of ShowPlaying.
 */
#include "TSweepDialog.h"

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <algorithm>

#include "ControlColors.h"
#include "Palette.h"
#include "TArtwork.h"
#include "TDialogFrame.h"
#include "TEdit.h"
#include "TFonts.h"
#include "TForm1Layout.h"
#include "TGroupBox.h"
#include "TLbButton.h"
#include "TMeasurementSignal.h"
#include "TMessageDialog.h"
#include "TPanel.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TiLabel.h"

namespace {

using namespace Palette;

// A number as a user types it: a decimal comma or point, a typographic minus.
std::optional<double> Number(const QString& Text)
{
    QString Plain = Text.trimmed();
    Plain.replace(',', '.').replace(QChar(0x2212), '-');
    bool Ok = false;
    const double Value = Plain.toDouble(&Ok);
    return Ok ? std::optional<double>(Value) : std::nullopt;
}

// The inverse of Number, with a decimal comma. Ten significant digits keep 1234.5678 as
// "1234,5678", where the default six would show "1234,57".
QString Shown(double Value) { return QString::number(Value, 'g', 10).replace('.', ','); }

TPanel* Face(QWidget* Parent, QRect Bounds, QRgb Color, TBevelCut Inner, bool Border)
{
    auto* P = new TPanel(Parent);
    P->setGeometry(Bounds);
    P->SetBevelOuter(TBevelCut::bvRaised);
    P->SetBevelInner(Inner);
    P->SetBorderSingle(Border);
    // fromRgb ignores the alpha byte, so colours written as 0xC4D5D9 come out opaque.
    P->SetColor(QColor::fromRgb(Color));
    return P;
}

// Returns the widget under its own type, so a control can be created, styled and assigned in one
// expression.
template <typename T>
T* Styled(T* W, QRect Bounds, int PixelHeight, QRgb Color)
{
    W->setGeometry(Bounds);
    W->setFont(TFonts::Font("MS Sans Serif", PixelHeight, true));
    ControlColors::SetText(*W, Color);
    return W;
}

// A caption and its entry box, on one row of the face.
TEdit* Field(QWidget* Parent, int Y, const char* Caption, const char* Name)
{
    Styled(new QLabel(QString::fromUtf8(Caption), Parent), {12, Y + 3, 160, 18}, 13, Navy);
    auto* Edit = Styled(new TEdit(Parent), {172, Y, 92, 24}, 15, Black);
    Edit->setObjectName(Name);
    Edit->setAccessibleName(QString::fromUtf8(Caption)); // the label beside it is not its buddy
    ControlColors::SetBase(*Edit, MoneyGreen);
    return Edit;
}

// A group of two choices, the first on the left.
std::pair<TRadioButton*, TRadioButton*> Choices(QWidget* Parent, int Y, const char* Caption, const char* Left,
                                                const char* Right)
{
    // The width is taken from Parent, so Parent must have its geometry already; Face sets it on
    // creation. A face 280 wide gives a group of 264.
    auto* Group = Styled(new TGroupBox(QString::fromUtf8(Caption), Parent), {8, Y, Parent->width() - 16, 52}, 15, Navy);
    // The second stands clear of the first's whole text, whatever the font makes of it.
    auto* A = Styled(new TRadioButton(QString::fromUtf8(Left), Group), {8, 24, 148, 20}, 13, Black);
    // sizeHint depends on the font, so this has to follow Styled.
    A->resize(std::max(A->width(), A->sizeHint().width()), A->height());
    // At its usual width of 148 the first button's right edge is 155, so the second starts at 162
    // and gets 264 − 2 − 162 = 100 pixels. A wider first text moves the second to the right and
    // narrows it by as much.
    const int BLeft = std::max(160, A->geometry().right() + 7);
    auto* B = Styled(new TRadioButton(QString::fromUtf8(Right), Group), {BLeft, 24, Group->width() - 2 - BLeft, 20}, 13,
                     Black);
    for (TRadioButton* Button : {A, B})
        Button->setCursor(Qt::PointingHandCursor);
    return {A, B};
}

} // namespace

// A missing key leaves the default that TSweep itself starts with. Ranges are not checked here: a
// stored value out of range appears in its field and is judged by Sweep() when start is pressed.
TSweepDialog::TSweep TSweepDialog::TSweep::Read()
{
    const auto Stored = TPanelMenu::Stored();
    Stored->beginGroup("Sweep");
    TSweep S;
    S.From = Stored->value("From", S.From).toDouble();
    S.To = Stored->value("To", S.To).toDouble();
    S.Seconds = Stored->value("Seconds", S.Seconds).toDouble();
    // Any other word, or no key at all, means exponential.
    S.Law = Stored->value("Law").toString() == "linear" ? TSweepLaw::Linear : TSweepLaw::Exponential;
    S.Level = Stored->value("Level", S.Level).toDouble();
    // Settings may hand the flag back as text; toBool takes "false" and "0" as false.
    S.Repeat = Stored->value("Repeat", S.Repeat).toBool();
    return S;
}

// Keys and law words must match those in Read. The sweep page's rows in TSignalsLayout name the
// same keys, Sweep/From to Sweep/Repeat, and the same words "log" and "linear", so renaming one
// here parts the two.
void TSweepDialog::TSweep::Write() const
{
    const auto Stored = TPanelMenu::Stored();
    Stored->beginGroup("Sweep");
    Stored->setValue("From", From);
    Stored->setValue("To", To);
    Stored->setValue("Seconds", Seconds);
    Stored->setValue("Law", Law == TSweepLaw::Linear ? "linear" : "log");
    Stored->setValue("Level", Level);
    Stored->setValue("Repeat", Repeat);
}

TSweepDialog::TSweepDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("SweepDialog");
    setWindowTitle("Развёртка");
    // Must come before the frame is made, which takes its size from rect(). The height is the
    // strip's top 324, its 54 and a margin of 10.
    setFixedSize(300, 388);
    // The panel's outer frame, its title plate, a face of controls and a start strip.
    QWidget* Frame = Face(this, rect(), 0xC4D5D9, TBevelCut::bvRaised, false);
    auto* Title = new TiLabel(Frame);
    Title->setGeometry(60, 12, 180, 27);
    Title->setFont(TFonts::Font("MS Sans Serif", 16, true));
    Title->SetCaption(" РАЗВЁРТКА ");
    Title->SetFontColor(QColor::fromRgb(Maroon));
    Title->SetColor(QColor::fromRgb(Silver));
    Title->SetBorderStyle(TiBevelStyle::ibsSingle);

    QWidget* Controls = Face(Frame, {10, 48, 280, 268}, TForm1Layout::PanelFace, TBevelCut::bvRaised, true);
    // Entry rows step by 32 pixels and groups by 60, so a row put in between moves all those below
    // it, and the face, strip and window heights with them.
    FromEdit = Field(Controls, 12, "Начальная частота, Гц", "FromEdit");
    ToEdit = Field(Controls, 44, "Конечная частота, Гц", "ToEdit");
    SecondsEdit = Field(Controls, 76, "Время, с", "SecondsEdit");
    LevelEdit = Field(Controls, 108, "Уровень, дБFS (RMS)", "LevelEdit");
    std::tie(ExponentialButton, LinearButton) = Choices(Controls, 140, " Закон ", "Экспоненциальный", "Линейный");
    std::tie(OnceButton, RepeatButton) = Choices(Controls, 200, " Звучание ", "Один раз", "Повторять");

    QWidget* Strip = Face(Frame, {10, 324, 280, 54}, 0xDAE3E4, TBevelCut::bvLowered, false);
    StartButton = new TLbButton(Strip);
    StartButton->setGeometry(10, 8, 204, 38);
    StartButton->setFont(TFonts::Font("MS Sans Serif", 15, true));
    TForm1Layout::SetUpRunButton(*StartButton, TArtwork::StartGlyph(), "Пуск развёртки ",
                                 TForm1Layout::IdleButtons.Start, 0xFF9D8C);
    StartButton->setToolTip("Начать развёртку");
    StopButton = new TLbButton(Strip);
    StopButton->setGeometry(224, 8, 46, 38);
    TForm1Layout::SetUpRunButton(*StopButton, TArtwork::StopGlyph(), nullptr, TForm1Layout::IdleButtons.Stop, 0xFF8A8A);
    StopButton->setToolTip("Остановить развёртку");
    for (TLbButton* Button : {StartButton, StopButton})
        Button->setCursor(Qt::PointingHandCursor);
    StartButton->setObjectName("StartButton");
    StopButton->setObjectName("StopButton");
    // Last in the tab order, as the panel's own close button: the window opens at its fields.
    auto* Close = new TSpeedButton(Frame);
    Close->setObjectName("CloseButton");
    Close->setGeometry(262, 12, 28, 26);
    Close->SetGlyph(TArtwork::CloseGlyph());
    Close->setToolTip("Закрыть окно");
    Close->setCursor(Qt::PointingHandCursor);
    connect(Close, &TSpeedButton::Click, this, &QDialog::close);

    // Borderless as the panel, and moved as it is by any bare face.
    QList<QWidget*> Backgrounds;
    // findChildren goes through all levels, so nested panels and group boxes are found too. It
    // sees just what exists by now, so a panel created after this loop would not be among the
    // areas that move the window.
    for (QWidget* Area : findChildren<QWidget*>())
        if (qobject_cast<TPanel*>(Area) || qobject_cast<TGroupBox*>(Area))
            Backgrounds << Area;
    FFrame = new TDialogFrame(*this, Backgrounds);

    connect(StartButton, &TLbButton::Click, this, [this] {
        // A refused field stores and sends nothing. The settings are written before Start is
        // emitted, so a directly connected receiver already finds the new values there.
        if (const std::optional<TSweep> S = Sweep()) {
            S->Write();
            emit Start(*S);
        }
    });
    // Passed on without reading the fields, so a wrong entry cannot hold up a stop.
    connect(StopButton, &TLbButton::Click, this, &TSweepDialog::Stop);
    Show(TSweep::Read());
    ShowPlaying(false);
}

void TSweepDialog::ShowBeside(const QWidget& Panel, int Kept)
{
    // A window already open stays where the user has moved it and is just brought to the front.
    if (!isVisible()) {
        // Known once the window has been framed; before, the frame is the window.
        const QSize Frame = frameGeometry().size();
        // The panel's screen counts, not the one this window was last on.
        const QRect Area = Panel.screen()->availableGeometry();
        move(TDialogFrame::Beside(Area, Panel.frameGeometry(), Frame, Kept));
    }
    show();
    raise();
    activateWindow();
}

void TSweepDialog::Show(const TSweep& S)
{
    FromEdit->setText(Shown(S.From));
    ToEdit->setText(Shown(S.To));
    SecondsEdit->setText(Shown(S.Seconds));
    LevelEdit->setText(Shown(S.Level));
    (S.Law == TSweepLaw::Linear ? LinearButton : ExponentialButton)->setChecked(true);
    (S.Repeat ? RepeatButton : OnceButton)->setChecked(true);
}

// Start and stop are enabled in turn, never both. The fields are left alone, and what is typed
// meanwhile is read at the next start.
void TSweepDialog::ShowPlaying(bool Playing)
{
    StartButton->setEnabled(!Playing);
    StopButton->setEnabled(Playing);
    const auto Faces = Playing ? TForm1Layout::RunningButtons : TForm1Layout::IdleButtons;
    StartButton->SetColor(QColor::fromRgb(Faces.Start));
    StopButton->SetColor(QColor::fromRgb(Faces.Stop));
}

// Checks the fields from top to bottom and stops at the first refusal, so the user gets one
// warning at a time. The two frequencies are not compared, so a sweep may run downwards.
std::optional<TSweepDialog::TSweep> TSweepDialog::Sweep()
{
    // Returns nullopt so that a check can warn and leave in one statement. Selecting the whole
    // text lets the next keystroke replace it.
    auto Refuse = [this](const QString& Why, TEdit* Edit) {
        TMessageDialog::Show(this, "Внимание!", Why);
        Edit->setFocus();
        Edit->selectAll();
        return std::nullopt;
    };
    const std::optional<double> From = Number(FromEdit->text()), To = Number(ToEdit->text());
    const std::optional<double> Seconds = Number(SecondsEdit->text()), Level = Number(LevelEdit->text());
    for (auto [Value, Edit] : {std::pair{From, FromEdit}, {To, ToEdit}}) {
        // The test for an empty optional must come first, as the comparisons dereference it. Both
        // limits are themselves allowed.
        if (!Value || *Value < TMeasurementSignal::MinSweepHz || *Value > TMeasurementSignal::MaxSweepHz)
            return Refuse("Частоты развёртки — от " + Shown(TMeasurementSignal::MinSweepHz) + " до " +
                              Shown(TMeasurementSignal::MaxSweepHz) + " Гц.",
                          Edit);
    }
    if (!Seconds || *Seconds < 0.1 || *Seconds > TMeasurementSignal::MaxSeconds)
        return Refuse("Время развёртки — от 0,1 секунды до 24 часов (86400 с).", SecondsEdit);
    // A trial signal that lets Fault() judge the upper limit of the level; the floor of −100 is
    // set here. Its other members keep their defaults, because any fault found is reported as the
    // level's. At −3.02 dBFS RMS a sine peaks at −0.01 dBFS.
    TMeasurementSignal Signal;
    Signal.Kind = TSignalKind::Sweep;
    Signal.Level = Level;
    if (!Level || *Level < -100 || !Signal.Fault().empty())
        return Refuse("Уровень развёртки — от −100 до −3,02 дБFS (RMS): пики синусоиды\n"
                      "на 3,01 дБ выше её RMS, и больший уровень даёт перегрузку.",
                      LevelEdit);
    // Each optional is known to hold a value from here on, so the dereferences below are valid.
    TSweep S;
    S.From = *From;
    S.To = *To;
    S.Seconds = *Seconds;
    S.Level = *Level;
    S.Law = LinearButton->isChecked() ? TSweepLaw::Linear : TSweepLaw::Exponential;
    S.Repeat = RepeatButton->isChecked();
    return S;
}
