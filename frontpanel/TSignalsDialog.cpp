/*
 * Builds the signals window from the rows of TSignalsLayout, reads its boxes into a
 * TMeasurementSignal and words refusals in Russian. Build makes the controls and files them by
 * name in FEdits and FGroups; Describe, Write and Read find them again through the same rows.
 * While a signal plays, an edit goes through Changed and Describe and out by the Change signal.
 * The receiver has to answer through ShowRefusal before the emit returns, because KeepPlayed then
 * stores the settings if the note is empty. FShowing is set while the code itself fills controls,
 * so that Changed stays quiet.
 */
#include "TSignalsDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "ControlColors.h"
#include "Palette.h"
#include "TArtwork.h"
#include "TDialogFrame.h"
#include "TEdit.h"
#include "TFonts.h"
#include "TForm1Layout.h"
#include "TGroupBox.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TPanel.h"
#include "TPanelMemory.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TiLabel.h"

namespace {

using namespace Palette;
using TRow = TSignalsLayout::TRow;
using TKind = TSignalsLayout::TKind;
using TPage = TSignalsLayout::TPage;

// A number as a user types it: a decimal comma or point, a typographic minus.
std::optional<double> Number(const QString& Text)
{
    QString Plain = Text.trimmed();
    Plain.replace(',', '.').replace(QChar(0x2212), '-');
    bool Ok = false;
    const double Value = Plain.toDouble(&Ok);
    return Ok && std::isfinite(Value) ? std::optional<double>(Value) : std::nullopt;
}

// Ten significant digits without trailing zeros: 60.50 shows as 60,5 and 20000 as 20000. Number
// can read the result back, so what Read or ShowIntermod puts in a box is fit for Describe.
QString Shown(double Value) { return QString::number(Value, 'g', 10).replace('.', ','); }

TPanel* Face(QWidget* Parent, QRect Bounds, QRgb Color, TBevelCut Outer, TBevelCut Inner, bool Border)
{
    auto* P = new TPanel(Parent);
    P->setGeometry(Bounds);
    P->SetBevelOuter(Outer);
    P->SetBevelInner(Inner);
    P->SetBorderSingle(Border);
    P->SetColor(QColor::fromRgb(Color));
    return P;
}

// Hands W back with its own type, so that a control is made, placed and styled in one expression.
// The font is set here, before a caller such as Choices asks for sizeHint, which depends on it.
template <typename T>
T* Styled(T* W, QRect Bounds, int PixelHeight, QRgb Color)
{
    W->setGeometry(Bounds);
    W->setFont(TFonts::Font("MS Sans Serif", PixelHeight, true));
    ControlColors::SetText(*W, Color);
    return W;
}

// A caption and its entry box, on one row of the face; Parent lies Left pixels into it.
TEdit* Field(QWidget* Parent, int Left, int Y, const TRow& Row)
{
    // TSignalsLayout gives places across the face, so a page that starts Left pixels in takes them
    // off again; its boxes then stand in one column with the shared rows, which are built with
    // Left 0. Y is not shifted, being counted from the parent's top.
    Styled(new QLabel(QString::fromUtf8(Row.Caption), Parent), TSignalsLayout::Caption(Y).translated(-Left, 0), 13,
           Navy);
    auto* Edit = Styled(new TEdit(Parent), TSignalsLayout::Box(Y).translated(-Left, 0), 15, Black);
    Edit->setObjectName(Row.Name);
    Edit->setAccessibleName(QString::fromUtf8(Row.Caption)); // the label beside it is not its buddy
    Edit->setToolTip(QString::fromUtf8(Row.Hint));
    ControlColors::SetBase(*Edit, MoneyGreen);
    return Edit;
}

// A group of choices from left to right, each its whole text wide whatever the font makes
// of it, the room left over shared after them.
std::vector<TRadioButton*> Choices(QWidget* Parent, int Left, int Y, const TRow& Row)
{
    auto* Group = Styled(new TGroupBox(QString::fromUtf8(Row.Caption), Parent),
                         TSignalsLayout::Group(Y).translated(-Left, 0), 15, Navy);
    Group->setObjectName(Row.Name);
    Group->setToolTip(QString::fromUtf8(Row.Hint));
    std::vector<TRadioButton*> Buttons;
    int Used = 0;
    for (const char* Option : Row.Options) {
        // The zero width is provisional: the real one comes from sizeHint once Styled has set the
        // font, and the last loop gives each button its place.
        auto* B = Styled(new TRadioButton(QString::fromUtf8(Option), Group),
                         {0, TSignalsLayout::ChoiceTop, 0, TSignalsLayout::ChoiceHeight}, 13, Black);
        B->setObjectName(QString(Row.Name) + QString::number(Buttons.size()));
        B->setCursor(Qt::PointingHandCursor);
        Used += B->sizeHint().width();
        Buttons.push_back(B);
    }
    const int Count = int(Buttons.size());
    const int Right = Group->width() - 2;
    // Choices that do not fit side by side take a pixel less of type.
    if (Used > Right - 8) {
        Used = 0;
        for (TRadioButton* B : Buttons) {
            B->setFont(TFonts::Font("MS Sans Serif", 12, true));
            Used += B->sizeHint().width();
        }
    }
    // The division needs at least one option. In a group 300 wide, Right is 298 and 290 pixels are
    // free; choices 60, 70 and 80 wide use 210, Spare is 80 / 3 = 26, and they start at 8, 94 and
    // 190. If even the smaller type does not fit, max keeps the gaps at 0 rather than letting the
    // buttons overlap.
    const int Spare = std::max(0, Right - 8 - Used) / Count;
    // Only a choice's own text and mark take its clicks: the room goes between them.
    int X = 8;
    for (TRadioButton* B : Buttons) {
        B->setGeometry(X, TSignalsLayout::ChoiceTop, B->sizeHint().width(), TSignalsLayout::ChoiceHeight);
        X += B->width() + Spare;
    }
    return Buttons;
}

// The list's rows of the page that shows a signal.
TPage PageOf(const TMeasurementSignal& Signal)
{
    switch (Signal.Kind) {
    case TSignalKind::Sweep: return TPage::Sweep;
    case TSignalKind::Pulse: return TPage::Pulse;
    case TSignalKind::Burst: return TPage::Burst;
    case TSignalKind::Intermod: return TPage::Intermod;
    case TSignalKind::Multitone: return TPage::Multitone;
    case TSignalKind::Noise: return TPage::Noise;
    case TSignalKind::JTest: return TPage::JTest;
    // Describe leaves Kind at its default for a modulated tone as for a plain one, so Modulation
    // alone tells these two pages apart.
    default: return Signal.Modulation != TModulation::None ? TPage::Modulation : TPage::Tone;
    }
}

// Added harmonics as typed: "2:-40; 3:-60,5"; none when the text is no such list.
std::optional<std::vector<THarmonic>> Harmonics(const QString& Text)
{
    // The example above gives {2, -40} and {3, -60.5}. An empty text gives an empty list, not
    // none, so Describe takes it as a tone without added harmonics. Order and repeated numbers are
    // kept as typed.
    std::vector<THarmonic> List;
    for (const QString& Item : Text.split(';', Qt::SkipEmptyParts)) {
        const QStringList Pair = Item.split(':');
        const std::optional<double> K = Pair.size() == 2 ? Number(Pair[0]) : std::nullopt;
        const std::optional<double> Db = Pair.size() == 2 ? Number(Pair[1]) : std::nullopt;
        // Checked before the cast below: a harmonic number is whole and from 2 to 1000, so int
        // holds it exactly. One bad item refuses the whole list.
        if (!K || !Db || *K != std::floor(*K) || *K < 2 || *K > 1000)
            return std::nullopt;
        List.push_back({int(*K), *Db});
    }
    return List;
}

QString Key(const char* Key) { return QString::fromUtf8(Key); }

// A refusal's number with the decimal comma and the minus sign, and a level's unit.
QString Said(const TFaultNumber& Number)
{
    // For reading by the user only; the unit follows the number, so -40 in Dbfs reads "−40 дБFS".
    QString Text = QString::fromStdString(Number.Digits()).replace('.', ',').replace('-', QChar(0x2212));
    switch (Number.Unit) {
    case TFaultUnit::Dbfs: return Text + " дБFS";
    case TFaultUnit::DbfsAes17: return Text + " дБFS (AES17)";
    case TFaultUnit::Dbu: return Text + " дБu";
    case TFaultUnit::Dbv: return Text + " дБV";
    case TFaultUnit::Volts: return Text + " В";
    case TFaultUnit::Millivolts: return Text + " мВ";
    // A number without a unit stays bare; where it is hertz or seconds, the sentence in InRussian
    // adds the word.
    case TFaultUnit::None:
    case TFaultUnit::Count: break;
    }
    return Text;
}

QString Who(const TSignalFault& Fault)
{
    // Opens the two refusals that concern a single frequency, NotAboveZero and BeyondHalf. For
    // harmonic 3 the second begins "гармоника 3 на".
    switch (Fault.Subject) {
    case TFaultSubject::Tone: return "тон";
    case TFaultSubject::Pulse: return "импульсы";
    case TFaultSubject::Burst: return "пачка";
    case TFaultSubject::RightTone: return "тон правого канала";
    case TFaultSubject::UpperSideband: return "верхняя боковая полоса";
    case TFaultSubject::FmBand: return "полоса ЧМ";
    case TFaultSubject::Harmonic: return "гармоника " + QString::number(Fault.Harmonic);
    case TFaultSubject::Count: break;
    }
    return {};
}

} // namespace

// Gives a phrase without a capital or a full stop, which ShowRefusal sets in its own sentence.
// Numbers are taken by position, so a change in the order a fault fills them must be made here
// too. The switch has no default label, which lets a compiler warn about a TRefused value that has
// no case.
QString TSignalsDialog::InRussian(const TSignalFault& Fault)
{
    const auto N = [&Fault](int I) { return Said(Fault.Numbers[std::size_t(I)]); };
    // Leaves its bracket open: each case that uses it adds the number and closes it with " Гц)".
    const QString Half = " — не ниже половины частоты дискретизации выхода (";
    switch (Fault.What) {
    case TRefused::Nothing: return {};
    case TRefused::NeedsTone: return "этому сигналу нужна частота тона";
    case TRefused::SweepEnds: return "края развёртки — от " + N(0) + " до " + N(1) + " Гц";
    case TRefused::SweepBeyondHalf: return "развёртка до " + N(0) + " Гц" + Half + N(1) + " Гц)";
    case TRefused::NoisePeriod: return "период шума — степень двойки от 1024 до 1048576 отсчётов";
    case TRefused::PeriodLength:
        return "периоду шума в " + N(0) + " отсчётов нужна длительность не меньше " + N(1) + " с";
    case TRefused::NoiseBand:
        return "полоса шума идёт от нижнего края к верхнему, ниже половины частоты дискретизации (" + N(0) + " Гц)";
    case TRefused::PulseDuty: return "заполнение импульсов — от 1 до 99 %";
    case TRefused::BurstCycles: return "пачка — от 0,5 до 100 периодов тона, целых или половин";
    case TRefused::BurstPeriod: return "пачка в " + N(0) + " периодов тона длиннее своего повтора через " + N(1);
    case TRefused::AmplitudeRatio: return "отношение амплитуд двух тонов должно быть больше 0";
    case TRefused::TonesSame: return "два тона должны различаться";
    case TRefused::MultitoneCount: return "в мультитоне от 2 до 1000 тонов";
    case TRefused::MultitoneRise: return "нижний тон мультитона должен быть ниже верхнего";
    case TRefused::FftLength: return "длина БПФ — степень двойки от 1024 до 1048576";
    case TRefused::FftLonger: return "БПФ длиной " + N(0) + " нужна длительность не меньше " + N(1) + " с";
    case TRefused::FftBins:
        return N(0) + " тонов от " + N(1) + " Гц попадают по два на одну полосу БПФ длиной " + N(2) + " (" + N(3) +
               " Гц на полосу): возьмите БПФ длиннее или меньше тонов";
    case TRefused::JTestLevel: return "у J-теста свой уровень (пики его тона на −3 дБFS)";
    case TRefused::ExtrasTogether: return "свой правый канал и добавленные гармоники — не вместе";
    case TRefused::ExtrasSingleSine: return "свой правый канал, модуляция и добавленные гармоники — только у синусоиды";
    case TRefused::RightTwoChannels: return "своему правому каналу нужны два канала";
    case TRefused::RightRoute: return "свой правый канал — без выбора каналов";
    case TRefused::PhaseRange: return "сдвиг фазы — от −360 до 360 градусов";
    case TRefused::AmDepth: return "глубина АМ — от 0 до 100 %";
    case TRefused::ModulationRate: return "частота модуляции должна быть ниже частоты тона, " + N(0) + " Гц";
    case TRefused::FmRate: return "девиация ЧМ должна быть ниже частоты тона, " + N(0) + " Гц";
    case TRefused::HarmonicNumber: return "добавленная гармоника — вторая или выше";
    case TRefused::NotAboveZero: return Who(Fault) + ": частота должна быть выше 0 Гц";
    case TRefused::BeyondHalf: return Who(Fault) + " на " + N(0) + " Гц" + Half + N(1) + " Гц)";
    case TRefused::NeedsCalibration:
        return "уровню в дБu, дБV и вольтах нужна калибровка: напряжение RMS синусоиды полной шкалы на выходе";
    case TRefused::CalibrationZero: return "калибровка должна быть больше 0 В";
    case TRefused::VoltsZero: return "уровень в вольтах должен быть больше 0";
    case TRefused::RateRange: return "частота дискретизации " + N(0) + " Гц — вне 8000…192000 Гц";
    case TRefused::LengthRange: return "длительность — от 10 мс до 24 ч";
    case TRefused::RouteChannels: return "выбору каналов нужны два канала";
    case TRefused::FlacFloat: return "файл FLAC хранит целые отсчёты в 16 или 24 бита, не с плавающей точкой";
    case TRefused::AiffSize: return "файл AIFF хранит не больше 4 ГиБ отсчётов; W64, FLAC и WAV (RF64) — больше";
    case TRefused::DitherFloat:
        return "подмешивание шума — для отсчётов в 16 и 24 бита: у отсчётов с плавающей точкой нет шага, который "
               "оно скрывает";
    case TRefused::DitherJTest:
        return "J-тест точен в кодах своих отсчётов, и подмешанный шум скрыл бы его меандр в один шаг";
    case TRefused::ToneSilent: return "у тона нет ничего ниже половины частоты дискретизации (" + N(0) + " Гц)";
    case TRefused::LevelClips:
        return "уровень " + N(0) + " (RMS) даёт перегрузку: пики этого сигнала на " + N(1) +
               " дБ выше его RMS, и его наибольший уровень — " + N(2);
    case TRefused::NoiseClips:
        return "уровень " + N(0) + " (RMS) даёт перегрузку: наибольший пик этого шума за " + N(1) + " с на " + N(2) +
               " дБ выше его RMS, и его наибольший уровень — " + N(3);
    case TRefused::Count: break;
    }
    return {};
}

TSignalsDialog::TSignalsDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("SignalsDialog");
    setWindowTitle("Сигналы");
    // Comes before Frame is made, because Frame takes rect() once and no layout would fit it to a
    // later size.
    setFixedSize(TSignalsLayout::Width, TSignalsLayout::Height());
    // The panel's outer frame, its title plate, a face of controls and a start strip.
    QWidget* Frame = Face(this, rect(), 0xC4D5D9, TBevelCut::bvRaised, TBevelCut::bvRaised, false);
    auto* Title = new TiLabel(Frame);
    Title->setGeometry(TSignalsLayout::Title);
    Title->setFont(TFonts::Font("MS Sans Serif", 16, true));
    Title->SetCaption(" СИГНАЛЫ ");
    Title->SetFontColor(QColor::fromRgb(Maroon));
    Title->SetColor(QColor::fromRgb(Silver));
    Title->SetBorderStyle(TiBevelStyle::ibsSingle);

    QWidget* Controls =
        Face(Frame, TSignalsLayout::Face(), TForm1Layout::PanelFace, TBevelCut::bvRaised, TBevelCut::bvRaised, true);
    KindList = Styled(new QComboBox(Controls), TSignalsLayout::List, 15, Black);
    KindList->setObjectName("KindList");
    KindList->setAccessibleName("Вид сигнала");
    KindList->setToolTip("Какой сигнал звучит");
    ControlColors::SetBase(*KindList, MoneyGreen);
    KindList->setCursor(Qt::PointingHandCursor);
    // The list and FPages are both filled in the order of Kinds(), and ShowPage and Page cast
    // between list index and TPage. All three orders must therefore agree: a new kind belongs at
    // the same place in Kinds() and in TPage.
    for (const TKind& K : TSignalsLayout::Kinds())
        KindList->addItem(QString::fromUtf8(K.Caption));
    KindList->view()->setAccessibleName("Виды сигналов");
    for (const TKind& K : TSignalsLayout::Kinds()) {
        TPanel* Page = Face(Controls, TSignalsLayout::Page(), TForm1Layout::PanelFace, TBevelCut::bvNone,
                            TBevelCut::bvNone, false);
        Page->setObjectName(K.Name);
        // A page's rows count from its own top, hence the 0; PageInset is how far the page lies
        // into the face.
        Build(Page, TSignalsLayout::PageInset, K.Rows, 0);
        if (K.Note) {
            auto* Note = Styled(new QLabel(QString::fromUtf8(K.Note), Page), TSignalsLayout::PageNote(), 13, Navy);
            Note->setWordWrap(true);
            Note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        FPages.push_back(Page);
    }
    // These rows go on the face itself, not on a page, so they stay in view whichever page is
    // shown.
    Build(Controls, 0, TSignalsLayout::Shared(), TSignalsLayout::SharedTop());
    FNote = Styled(new QLabel(Controls), TSignalsLayout::Note(), 13, Maroon);
    FNote->setObjectName("RefusalNote");
    FNote->setWordWrap(true);
    FNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Both kinds of Build call must have run by now, since Edit and Option give nullptr for a name
    // not yet filed, and ShowPage and Describe use these pointers without a check.
    FromEdit = Edit("FromEdit");
    ToEdit = Edit("ToEdit");
    SecondsEdit = Edit("SecondsEdit");
    LevelEdit = Edit("LevelEdit");
    CalibrationEdit = Edit("CalibrationEdit");
    ExponentialButton = Option("LawGroup", 0);
    LinearButton = Option("LawGroup", 1);
    OnceButton = Option("RepeatGroup", 0);
    RepeatButton = Option("RepeatGroup", 1);

    QWidget* Strip = Face(Frame, TSignalsLayout::Strip(), 0xDAE3E4, TBevelCut::bvRaised, TBevelCut::bvLowered, false);
    StartButton = new TLbButton(Strip);
    StartButton->setGeometry(TSignalsLayout::StartButton);
    StartButton->setFont(TFonts::Font("MS Sans Serif", 15, true));
    TForm1Layout::SetUpRunButton(*StartButton, TArtwork::StartGlyph(), "Пуск сигнала ", TForm1Layout::IdleButtons.Start,
                                 0xFF9D8C);
    StartButton->setToolTip("Начать звучание сигнала");
    StopButton = new TLbButton(Strip);
    StopButton->setGeometry(TSignalsLayout::StopButton);
    TForm1Layout::SetUpRunButton(*StopButton, TArtwork::StopGlyph(), nullptr, TForm1Layout::IdleButtons.Stop, 0xFF8A8A);
    StopButton->setToolTip("Остановить сигнал");
    StopButton->setAccessibleName("Стоп сигнала"); // a glyph alone
    for (TLbButton* Button : {StartButton, StopButton})
        Button->setCursor(Qt::PointingHandCursor);
    StartButton->setObjectName("StartButton");
    StopButton->setObjectName("StopButton");
    // Last in the tab order, as the panel's own close button: the window opens at its list.
    auto* Close = new TSpeedButton(Frame);
    Close->setObjectName("CloseButton");
    Close->setGeometry(TSignalsLayout::Close);
    Close->SetGlyph(TArtwork::CloseGlyph());
    Close->setToolTip("Закрыть окно");
    Close->setAccessibleName("Закрыть окно");
    Close->setCursor(Qt::PointingHandCursor);
    connect(Close, &TSpeedButton::Click, this, &QDialog::close);

    // Borderless as the panel, and moved as it is by any bare face.
    QList<QWidget*> Backgrounds;
    // The search goes through all levels but finds just what exists now, so a panel or group made
    // after this point would not move the window.
    for (QWidget* Area : findChildren<QWidget*>())
        if (qobject_cast<TPanel*>(Area) || qobject_cast<TGroupBox*>(Area))
            Backgrounds << Area;
    FFrame = new TDialogFrame(*this, Backgrounds);

    connect(StartButton, &TLbButton::Click, this, [this] {
        if (const std::optional<TPlay> P = Play()) {
            emit Start(*P);
            // KeepPlayed judges by FNote, so it must follow the emit, within which the receiver
            // calls ShowRefusal. With a queued connection it would read the answer to an earlier
            // signal.
            KeepPlayed();
        }
    });
    connect(StopButton, &TLbButton::Click, this, &TSignalsDialog::Stop);
    connect(KindList, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // ShowPage sets the list's index itself; without this test Read and ShowPage would come
        // back here and send a change.
        if (FShowing)
            return;
        ShowPage(TPage(std::clamp(Index, 0, int(FPages.size()) - 1)));
        Changed();
    });
    // Needs the controls, the maps and the named pointers, so it stands at the end. ShowPlaying
    // then puts the two buttons in their idle state.
    Read();
    ShowPlaying(false);
}

void TSignalsDialog::Build(QWidget* Face, int Left, const std::vector<TRow>& Rows, int Top)
{
    // Top moves down by each row's own height, so rows need no positions of their own. Names must
    // be unique across the pages and the shared rows, because each map holds one control or group
    // per name.
    for (const TRow& Row : Rows) {
        if (Row.Choice()) {
            std::vector<TRadioButton*> Buttons = Choices(Face, Left, Top, Row);
            for (TRadioButton* B : Buttons)
                connect(B, &QRadioButton::toggled, this, [this](bool On) {
                    // Choosing one button also switches another off, and both report it. Taking
                    // just the one switched on sends a single change per choice, made when the new
                    // choice is in place.
                    if (!On)
                        return;
                    ShowIntermod(); // a standard pair chosen is in its boxes before it is played
                    Changed();
                });
            FGroups[Row.Name] = std::move(Buttons);
        } else {
            TEdit* Box = Field(Face, Left, Top, Row);
            // editingFinished comes on Enter or when the box loses the focus, so a half-typed
            // number is not sent to the running sound.
            connect(Box, &QLineEdit::editingFinished, this, &TSignalsDialog::Changed);
            FEdits[Row.Name] = Box;
        }
        Top += Row.Height();
    }
}

TEdit* TSignalsDialog::Edit(const char* Name) const
{
    // An unknown name gives nullptr, and the caller has to know that the row exists.
    const auto It = FEdits.find(Name);
    return It == FEdits.end() ? nullptr : It->second;
}

TRadioButton* TSignalsDialog::Option(const char* Name, int Index) const
{
    const auto It = FGroups.find(Name);
    return It == FGroups.end() || Index >= int(It->second.size()) ? nullptr : It->second[std::size_t(Index)];
}

int TSignalsDialog::Chosen(const char* Name) const
{
    // Unlike Edit and Option, at() throws for an unknown group. With no button checked the answer
    // is 0, the first option, so it can index a table in the order of the options.
    const std::vector<TRadioButton*>& Buttons = FGroups.at(Name);
    const auto It = std::find_if(Buttons.begin(), Buttons.end(), [](TRadioButton* B) { return B->isChecked(); });
    return It == Buttons.end() ? 0 : int(It - Buttons.begin());
}

// The list's index is -1 when nothing is selected, which counts as the first page.
TSignalsLayout::TPage TSignalsDialog::Page() const { return TPage(std::max(0, KindList->currentIndex())); }

void TSignalsDialog::ShowPage(TPage Page)
{
    // Keeps the former value instead of simply clearing the flag at the end: Read calls this with
    // FShowing already on, and it must stay on until Read is done.
    const bool Was = std::exchange(FShowing, true);
    KindList->setCurrentIndex(int(Page));
    for (std::size_t I = 0; I < FPages.size(); ++I)
        FPages[I]->setVisible(I == std::size_t(Page));
    // The J-test's level is its own.
    const bool Levelled = Page != TPage::JTest;
    // A disabled box is also exempt from Describe's range check, so an unusable level left in it
    // does not keep the J-test from playing.
    LevelEdit->setEnabled(Levelled);
    CalibrationEdit->setEnabled(Levelled);
    for (TRadioButton* B : FGroups.at("UnitGroup"))
        B->setEnabled(Levelled);
    FShowing = Was;
}

// A standard pair of tones is shown in the boxes, which only the user's own pair opens.
void TSignalsDialog::ShowIntermod()
{
    const int Standard = Chosen("IntermodGroup");
    static constexpr TIntermod Pairs[] = {TIntermod::Smpte(), TIntermod::Din(), TIntermod::Ccif()};
    // Options 0 to 2 index Pairs; option 3, past its end, is the user's own pair.
    const bool Own = Standard >= int(std::size(Pairs));
    // Disabling a box that has the focus moves the focus on, which ends its editing and would call
    // Changed with the pair half written. The flag holds that back.
    const bool Was = std::exchange(FShowing, true);
    for (auto [Name, Value] :
         {std::pair{"LowEdit", &TIntermod::Low}, {"HighEdit", &TIntermod::High}, {"RatioEdit", &TIntermod::Ratio}}) {
        TEdit* Box = Edit(Name);
        // With the user's own pair the boxes open with the numbers already in them, so the
        // standard last shown is the starting point.
        Box->setEnabled(Own);
        if (!Own)
            Box->setText(Shown(Pairs[Standard].*Value));
    }
    FShowing = Was;
}

void TSignalsDialog::Changed()
{
    // While nothing plays, edits just wait in the boxes until the start button reads them.
    if (FShowing || !FPlaying)
        return;
    // No dialog here, as the user may still be moving between boxes. If a box cannot be read, the
    // reason goes to the note, nothing is sent and the settings are not stored.
    if (const std::optional<TPlay> P = Describe(false)) {
        emit Change(*P);
        KeepPlayed();
    }
}

void TSignalsDialog::ShowBeside(const QWidget& Panel, int Kept)
{
    // Placed only when it was hidden: a window already open is raised where the user has moved it.
    if (!isVisible()) {
        // Known once the window has been framed; before, the frame is the window.
        const QSize Frame = frameGeometry().size();
        const QRect Area = Panel.screen()->availableGeometry();
        move(TDialogFrame::Beside(Area, Panel.frameGeometry(), Frame, Kept));
    }
    show();
    raise();
    activateWindow();
}

void TSignalsDialog::ShowPlaying(bool Playing)
{
    // FPlaying also opens the way for Changed, so from here on edits reach the sound without the
    // start button, which is disabled.
    FPlaying = Playing;
    StartButton->setEnabled(!Playing);
    StopButton->setEnabled(Playing);
    const auto Faces = Playing ? TForm1Layout::RunningButtons : TForm1Layout::IdleButtons;
    StartButton->SetColor(QColor::fromRgb(Faces.Start));
    StopButton->SetColor(QColor::fromRgb(Faces.Stop));
}

void TSignalsDialog::ShowRefusal(const TSignalFault& Fault)
{
    // A fault that holds no refusal clears the note. That empty text is also what KeepPlayed takes
    // as consent, so this must be called after an accepted signal as well.
    FNote->setText(Fault ? "Не звучит: " + InRussian(Fault) + "." : QString());
}

QString TSignalsDialog::Refusal() const { return FNote->text(); }

QString TSignalsDialog::Caption(const TMeasurementSignal& Signal)
{
    return QString::fromUtf8(TSignalsLayout::Kind(PageOf(Signal)).Caption);
}

std::optional<TSignalsDialog::TPlay> TSignalsDialog::Describe(bool Warn)
{
    // Gives nullopt in both cases, so that "return Refuse(...)" ends Describe. With Warn the user
    // gets a dialog and the box selected for retyping; without it the focus stays where it is and
    // only the note changes.
    auto Refuse = [this, Warn](const QString& Why, TEdit* Box) {
        if (Warn) {
            TMessageDialog::Show(this, "Внимание!", Why);
            Box->setFocus();
            Box->selectAll();
        } else {
            FNote->setText(Why);
        }
        return std::nullopt;
    };
    const TPage Shown = Page();
    // Every box of the page and below it, as a number in its range or, where it may be,
    // empty.
    std::map<std::string, std::optional<double>> V;
    // Just the page in view and the shared rows are checked, so a bad number left on another page
    // does not stop this signal.
    for (const std::vector<TRow>* Rows : {&TSignalsLayout::Kind(Shown).Rows, &TSignalsLayout::Shared()})
        for (const TRow& Row : *Rows) {
            if (Row.Choice() || Row.Text)
                continue;
            TEdit* Box = Edit(Row.Name);
            const std::optional<double> Value = Number(Box->text());
            const bool Empty = Row.Optional && Box->text().trimmed().isEmpty();
            // A box shown rather than typed (a standard's, or one that does not apply) is
            // taken as it is.
            if (!Empty && Box->isEnabled() && (!Value || *Value < Row.Min || *Value > Row.Max))
                return Refuse(QString::fromUtf8(Row.Refusal), Box);
            // A typed box that is not Optional has a value once the loop is through, which the
            // dereferences below rely on; an Optional one left empty is stored as none. Text rows
            // are not in V and are read on their own.
            V[Row.Name] = Empty ? std::nullopt : Value;
        }
    // A count of tones or samples is whole.
    for (const char* Name : {"CountEdit", "FftEdit", "PeriodEdit"})
        if (const auto It = V.find(Name); It != V.end() && It->second && *It->second != std::floor(*It->second))
            return Refuse(QString::fromUtf8(TSignalsLayout::Row(Name).Refusal), Edit(Name));

    TPlay P;
    TMeasurementSignal& S = P.Signal;
    // In the order of UnitGroup's options, as Chosen gives an index into it. The colours of the
    // noise page are tied to ColourGroup in the same way.
    static constexpr TLevelUnit Units[] = {TLevelUnit::Dbfs, TLevelUnit::Dbu, TLevelUnit::Dbv, TLevelUnit::Vrms};
    S.LevelUnit = Units[Chosen("UnitGroup")];
    S.Level = V["LevelEdit"];
    S.Calibration = V["CalibrationEdit"];
    S.Seconds = 60; // for an endless signal, only a length that holds any FFT or period
    const auto Tone = [&S](double Hz) { S.Parts = {{100, Hz, tgSine}}; };
    switch (Shown) {
    case TPage::Sweep:
        S.Kind = TSignalKind::Sweep;
        S.From = *V["FromEdit"];
        S.To = *V["ToEdit"];
        S.Seconds = *V["SecondsEdit"];
        S.Law = LinearButton->isChecked() ? TSweepLaw::Linear : TSweepLaw::Exponential;
        P.Repeat = RepeatButton->isChecked();
        // A sine's peaks lie 3.01 dB above its RMS: at -3.02 they reach -0.01 dBFS and fit, at -3
        // they would pass full scale by 0.01 dB. For the other units this check is skipped, and a
        // refusal comes back through ShowRefusal.
        if (S.LevelUnit == TLevelUnit::Dbfs && (*S.Level < -100 || !S.Fault().empty()))
            return Refuse("Уровень развёртки — от −100 до −3,02 дБFS (RMS): пики синусоиды\n"
                          "на 3,01 дБ выше её RMS, и больший уровень даёт перегрузку.",
                          LevelEdit);
        break;
    case TPage::Tone: {
        Tone(*V["ToneFrequencyEdit"]);
        // Read from the box itself, since the loop above passed over rows of free text.
        const std::optional<std::vector<THarmonic>> Added = Harmonics(Edit("HarmonicsEdit")->text());
        if (!Added)
            return Refuse(QString::fromUtf8(TSignalsLayout::Row("HarmonicsEdit").Refusal), Edit("HarmonicsEdit"));
        S.Harmonics = *Added;
        S.RightFrequency = V["RightEdit"];
        S.Phase = *V["PhaseEdit"];
        // A right channel of its own is a stereo signal, whatever the panel's channels.
        if (S.RightFrequency || S.Phase != 0)
            S.Format.Channels = 2;
        break;
    }
    case TPage::Modulation: {
        Tone(*V["CarrierEdit"]);
        const bool Am = Chosen("ModulationGroup") == 0;
        S.Modulation = Am ? TModulation::Am : TModulation::Fm;
        S.ModulationRate = *V["ModRateEdit"];
        // One field holds either amount: the depth for AM, the deviation for FM. Modulation tells
        // which, so the two must be set together.
        S.ModulationAmount = *V[Am ? "DepthEdit" : "DeviationEdit"];
        break;
    }
    case TPage::Pulse:
        S.Kind = TSignalKind::Pulse;
        Tone(*V["PulseFrequencyEdit"]);
        S.Duty = *V["DutyEdit"];
        break;
    case TPage::Burst:
        S.Kind = TSignalKind::Burst;
        Tone(*V["BurstFrequencyEdit"]);
        S.BurstCycles = *V["CyclesEdit"];
        // Empty means a burst played once, and Seconds then follows from it: 50 cycles at 1000 Hz
        // last 0.05 s, while 5 cycles would last 0.005 s and are raised to 0.01, the shortest
        // length a signal may have.
        S.BurstPeriod = V["BurstPeriodEdit"];
        S.Window = Chosen("WindowGroup") == 0 ? TBurstWindow::Hann : TBurstWindow::Rect;
        // Played once, it lasts as long as the burst, whose RMS its level is.
        if (!S.BurstPeriod)
            S.Seconds = std::max(0.01, S.BurstCycles / S.Parts[0].Frequency);
        break;
    case TPage::Intermod:
        S.Kind = TSignalKind::Intermod;
        S.Intermod = {*V["LowEdit"], *V["HighEdit"], *V["RatioEdit"]};
        break;
    case TPage::Multitone:
        S.Kind = TSignalKind::Multitone;
        S.MultitoneFrom = *V["MultiFromEdit"];
        S.MultitoneTo = *V["MultiToEdit"];
        // The cast loses nothing, as a fraction was refused above. Fft and Period are cast
        // likewise, but keep their defaults when their boxes are empty.
        S.MultitoneCount = int(*V["CountEdit"]);
        if (V["FftEdit"])
            S.Fft = int(*V["FftEdit"]);
        break;
    case TPage::Noise: {
        S.Kind = TSignalKind::Noise;
        static constexpr TNoiseColour Colours[] = {TNoiseColour::White, TNoiseColour::Pink, TNoiseColour::Brown};
        S.Colour = Colours[Chosen("ColourGroup")];
        const std::optional<double> Low = V["BandFromEdit"], High = V["BandToEdit"];
        // True when exactly one edge is given; the box named in the refusal is the empty one. Past
        // this line both edges are there or neither, so testing Low is enough.
        if (Low.has_value() != High.has_value())
            return Refuse("Полоса шума — обе её границы, или ни одной.", Edit(Low ? "BandToEdit" : "BandFromEdit"));
        if (Low)
            S.Band = std::pair{*Low, *High};
        if (V["PeriodEdit"])
            S.Period = int(*V["PeriodEdit"]);
        break;
    }
    case TPage::JTest:
        S.Kind = TSignalKind::JTest;
        // The loop has read a number from the disabled level box. It must go, because a J-test
        // with a level set is refused (JTestLevel).
        S.Level.reset();
        break;
    }
    return P;
}

// What the panel took up is kept; what it refused is not.
void TSignalsDialog::KeepPlayed() const
{
    if (FNote->text().isEmpty())
        Write();
}

// Every box and choice, and the list's choice, as the user left them; the calibration is
// the panel's.
void TSignalsDialog::Write() const
{
    const auto Stored = TPanelMenu::Stored();
    // Kept by name rather than by index, so a new order of the list does not change which kind is
    // restored.
    Stored->setValue("Signals/Kind", TSignalsLayout::Kind(Page()).Name);
    const auto Keep = [&](const TRow& Row) {
        // A row with an empty key is not stored with the others; Read skips such a box in the same
        // way.
        if (*Row.Key == 0)
            return;
        if (Row.Choice()) {
            // Stored runs parallel to Options: the word at an option's index is what Read later
            // looks for, so the two lists must keep the same length and order.
            Stored->setValue(Key(Row.Key), Row.Stored[std::size_t(Chosen(Row.Name))]);
            return;
        }
        const QString Text = Edit(Row.Name)->text();
        const std::optional<double> Value = Row.Text ? std::nullopt : Number(Text);
        // A number is stored as a number, free of the decimal comma. Pages out of view are written
        // too, without Describe's checks, so a text that is no number is kept as typed and comes
        // back for the user to correct.
        Stored->setValue(Key(Row.Key), Value ? QVariant(*Value) : QVariant(Text.trimmed()));
    };
    for (const TKind& K : TSignalsLayout::Kinds())
        for (const TRow& Row : K.Rows)
            Keep(Row);
    for (const TRow& Row : TSignalsLayout::Shared())
        Keep(Row);
    // An empty or unreadable box passes none on, not a zero.
    TPanelMemory::KeepCalibration(Number(CalibrationEdit->text()));
}

void TSignalsDialog::Read()
{
    // Checking the buttons below sets off their toggled handler, which calls ShowIntermod and then
    // Changed; the flag stops the latter from sending settings that are half loaded.
    const bool Was = std::exchange(FShowing, true);
    const auto Stored = TPanelMenu::Stored();
    const auto Show = [&](const TRow& Row) {
        if (Row.Choice()) {
            const QString Kept = Stored->value(Key(Row.Key)).toString();
            // A missing or unknown stored word leaves the first option chosen.
            int Index = 0;
            for (std::size_t I = 0; I < Row.Stored.size(); ++I)
                if (Kept == Row.Stored[I])
                    Index = int(I);
            FGroups.at(Row.Name)[std::size_t(Index)]->setChecked(true);
            return;
        }
        if (*Row.Key == 0)
            return;
        // The row's default stands in just when nothing was ever stored; a box stored empty stays
        // empty.
        const QString Text = Stored->value(Key(Row.Key), QString::fromUtf8(Row.Default)).toString();
        const std::optional<double> Value = Row.Text ? std::nullopt : Number(Text);
        // A stored number turned to text has a decimal point, so it is parsed and written again:
        // "60.5" shows as 60,5. Other text goes in unchanged.
        Edit(Row.Name)->setText(Value ? ::Shown(*Value) : Text);
    };
    for (const TKind& K : TSignalsLayout::Kinds())
        for (const TRow& Row : K.Rows)
            Show(Row);
    for (const TRow& Row : TSignalsLayout::Shared())
        Show(Row);
    // After the rows, so that the panel's calibration is what stays in the box. With none kept,
    // the box is left as it is.
    if (const std::optional<double> Calibration = TPanelMemory::Calibration())
        CalibrationEdit->setText(::Shown(*Calibration));
    // Runs once more after all rows are loaded: numbers stored for the pair's boxes may have been
    // put over a chosen standard's, and this writes the standard's back and sets whether the boxes
    // are open.
    ShowIntermod();
    const QString Kind = Stored->value("Signals/Kind").toString();
    // The page shown when no kind is stored or its name is no longer in the list.
    TPage Page = TPage::Sweep;
    for (const TKind& K : TSignalsLayout::Kinds())
        if (Kind == K.Name)
            Page = K.Page;
    ShowPage(Page);
    FShowing = Was;
}
