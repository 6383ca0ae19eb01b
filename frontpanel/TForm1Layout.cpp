/*
 * Lays out the window from a table. Each row of Controls ties a TForm1 pointer to a parent, a
 * rectangle, texts, font, colour, flags and the settings of its own kind of control. Build
 * prepares the window, hands the table to TFormBuilder with a callback that picks the Setup
 * overload for the control's type, and then links the keyboard order. TKindOf decides at compile
 * time which settings struct a row must carry. The limits of the knobs, bars, hints and the first
 * band come from ToneSettings and TForm1Layout, so a changed limit reaches them all together.
 */
#include "TForm1Layout.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "ControlColors.h"
#include "TArtwork.h"
#include "TBevel.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TFonts.h"
#include "TForm1.h"
#include "TFormBuilder.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLbButton.h"
#include "TPanel.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TToneSetting.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

using namespace Palette;

constexpr QRgb PanelFace = TForm1Layout::PanelFace;

// The settings of each kind of control beyond those every kind has.

struct TPanelSettings {
    // The rows fill these structs by position, so the order of the fields is part of the table's
    // format. Panel5's {bvRaised, bvNone, false, true} means outer, inner, no border, button face;
    // swapping the two cuts here would compile and quietly change the panels.
    TBevelCut Outer, Inner;
    bool Border;
    // Without a colour of its own a panel takes its parent's, or with this the desktop's
    // button face.
    bool ButtonFace = false;
};

struct TBevelSettings {
    TBevelShape Shape;
    TBevelStyle Style;
};

// Holds a function that makes the glyph, not the glyph. The table is filled during static
// initialisation, before a QApplication exists, and Qt does not allow a QPixmap to be made that
// early; Setup calls the function when the window is built.
struct TGlyphSettings {
    QPixmap (*Glyph)();
};

struct TKnobSettings {
    double Max;
    TiPointerStyle Pointer;
    int PointerSize;
    QRgb PointerColor;
    int PointerMargin;
    // In the units of the knob's position: 100 for the frequency, which FrequencyKnobHint promises
    // as 100 Гц, and 10 for the level. A change in the row needs the same change in the hint.
    double CoarseStep; // Shift with the wheel or the page keys
};

struct TLedBarSettings {
    TiOrientation Orientation;
    // End1 and End2 are positions on the same scale as Min and Max, and must rise between them.
    // The frequency bar has Color1 from 10 to 12000, Color2 from there to 16000 and Color3 above.
    double Min, Max, Position, End1, End2;
    QRgb Color1, Color2, Color3, Background;
    int SegmentSize, Spacing;
    TiBevelStyle Border;
};

// The digit height and side margin make each display's size from its digits.
struct TDisplaySettings {
    // Whole digits, as Setup sets the precision to 0: five for the frequency, and three for the
    // level, enough for the 100 its hint names as the limit.
    int Digits;
    QRgb Lit;
    int Spacing;
    int DigitHeight;
    int MarginX;
};

// ComboBox1 asks for 15 rows of 21 pixels. The 12 bands come to 252 pixels and open without
// scrolling; a list longer than 15 would scroll.
struct TListSettings {
    int VisibleRows;
    int RowHeight;
};

struct TLbButtonSettings {
    QPixmap (*Glyph)();
    // The face while pressed. The face at rest is the row's own colour, taken from IdleButtons.
    QRgb Down;
};

struct TImageSettings {
    QImage (*Picture)() = nullptr; // none: the handlers draw it
    bool Stretch = false;
    // In the image's own coordinates. Image3 is 133 pixels high inside Panel7, which is 129; its
    // mask of 239 by 121 cuts off the bottom 12 rows, so it shows the same area as Image2, which
    // lies at the same place. A default QRect is null and means no mask.
    QRect Mask = {}; // what shows of a picture larger than its frame
};

// The state at start. In each group of radio buttons one row is true: RadioButton1, RadioButton7
// and RadioButton8.
struct TChoiceSettings {
    bool Checked;
};

// Maps a control's type to its settings struct. A type without a case below gets TNoSettings, as
// TEdit, TiLabel, TGroupBox and QLabel do. A new kind with settings needs a case here, its type in
// the list that TRows passes to TFormBuilder, and a Setup overload that takes the same struct, or
// the callback in Build will not compile.
template <typename T>
struct TKindOf {
    using TSettings = TNoSettings;
};
template <>
struct TKindOf<TPanel> {
    using TSettings = TPanelSettings;
};
template <>
struct TKindOf<TBevel> {
    using TSettings = TBevelSettings;
};
template <>
struct TKindOf<TSpeedButton> {
    using TSettings = TGlyphSettings;
};
template <>
struct TKindOf<TBitBtn> {
    using TSettings = TGlyphSettings;
};
template <>
struct TKindOf<TiKnob> {
    using TSettings = TKnobSettings;
};
template <>
struct TKindOf<TiLedBar> {
    using TSettings = TLedBarSettings;
};
template <>
struct TKindOf<TiSevenSegmentAnalog> {
    using TSettings = TDisplaySettings;
};
template <>
struct TKindOf<QComboBox> {
    using TSettings = TListSettings;
};
template <>
struct TKindOf<TLbButton> {
    using TSettings = TLbButtonSettings;
};
template <>
struct TKindOf<TImage> {
    using TSettings = TImageSettings;
};
template <>
struct TKindOf<TRadioButton> {
    using TSettings = TChoiceSettings;
};
template <>
struct TKindOf<TCheckBox> {
    using TSettings = TChoiceSettings;
};

// An alias template, because TFormBuilder takes the mapping itself as a template argument and
// applies it to each type in its list.
template <typename T>
using TSettingsOf = typename TKindOf<T>::TSettings;

// Fixes the builder to this form and to the types of control the table may hold. Being derived
// from it, the rows can use Kind, TFont and flags such as fHidden without qualification.
struct TRows
    : TFormBuilder<TForm1, TSettingsOf, TPanel, TBevel, TSpeedButton, TiKnob, TiLedBar, TiLabel, TiSevenSegmentAnalog,
                   TEdit, TBitBtn, QComboBox, TLbButton, TImage, TGroupBox, TRadioButton, TCheckBox, QLabel> {
    static constexpr TFont TitleFont{"MS Sans Serif", 15, true, Black};
    static constexpr TFont CaptionFont{"MS Sans Serif", 11, true, Navy};
    static constexpr TFont ChoiceFont{"MS Sans Serif", 17, true, Black};
    static constexpr TFont GroupFont{"MS Sans Serif", 17, true, Navy};
    // The window's own font, set by Build. It is not named by a row; the rows that leave their
    // font empty give none of their own.
    static constexpr TFont WindowFont{"MS Sans Serif", 14, false, Black};

    // Defined further down because the rows use the hint strings and SpeakerPicture. A parent must
    // stand above its children, since its form pointer is filled only once it is made. Some rows
    // lie outside Panel1 at its first size of 275 by 647: Image1, Bevel3 and iLedBar3 start at y
    // 650, Panel6 at x 274 and iLabel3 at x 332. Qt clips children to their parent, so these come
    // into view when Panel1 is enlarged.
    static const TControl Controls[];
};
using TControl = TRows::TControl;

// Short names for the scoped enumerators, so that the panel rows stay on one line.
constexpr TBevelCut bvNone = TBevelCut::bvNone, bvRaised = TBevelCut::bvRaised, bvLowered = TBevelCut::bvLowered;

// An adapter: the image settings take a function returning QImage, and the speaker artwork comes
// as a pixmap.
QImage SpeakerPicture() { return TArtwork::Speaker().toImage(); }

// The knobs reach as far as the tone generator takes: the frequency up to its highest, and
// the level, which goes to both volumes, to theirs.
constexpr double HighestFrequency = ToneSettings::Frequency.Max;
static_assert(ToneSettings::LeftVolume.Max == ToneSettings::RightVolume.Max);
constexpr double HighestLevel = ToneSettings::LeftVolume.Max;
// A timed tone is one image of the tone generator.
static_assert(TForm1Layout::LongestTimedTone <= ToneSettings::Duration.Max);

// The hints that name a limit, made from it.
const std::string WholeFrequencyHint =
    "Максимальная частота сигнала  " + std::to_string(ToneSettings::Frequency.Max) + " Гц.";
// Both hint strings must stay above the table and unchanged afterwards. The rows keep their
// c_str() pointers, and objects in one source file are initialised in order of definition, so a
// table placed first would read strings not yet built. The seconds come from integer division:
// 60000 would give 60, while 2500 would give 2.
const std::string DurationEntryHint = "Время в миллисекундах максимально " +
                                      std::to_string(TForm1Layout::LongestTimedTone) + " (" +
                                      std::to_string(TForm1Layout::LongestTimedTone / 1000) + " секунд)";

// The fine and coarse turns are found nowhere else on the panel.
const char* const FrequencyKnobHint = "Задайте частоту сигнала\n"
                                      "Shift и мышь — точно, 0,1 Гц на пиксель; Ctrl и колесо — 0,1 Гц;\n"
                                      "Shift и колесо, Shift и Page Up/Down — 100 Гц.";

// One row a control, as the table reads best.
// clang-format off
// Creation order is stacking order: a control listed later lies above one listed earlier.
const TControl TRows::Controls[] = {
    {Kind(&TForm1::Panel1, {bvRaised, bvRaised, false}), "Panel1", nullptr, {0, 0, 275, 647}, nullptr, nullptr, TFont{"MS Sans Serif", 28, true, Red}, 0xC4D5D9},

    {Kind(&TForm1::Panel4, {bvRaised, bvLowered, false}), "Panel4", &TForm1::Panel1, {10, 10, 257, 43}, nullptr, nullptr, {}, PanelFace},
    {Kind(&TForm1::SpeedButton4, {TArtwork::AboutGlyph}), "SpeedButton4", &TForm1::Panel4, {5, 6, 140, 31}, " О программе. ", nullptr, TitleFont, {}, fHand},
    {Kind(&TForm1::Bevel4, {TBevelShape::bsLeftLine, TBevelStyle::bsRaised}), "Bevel4", &TForm1::Panel4, {148, 6, 11, 31}},
    {Kind(&TForm1::SpeedButton5, {TArtwork::ExtrasGlyph}), "SpeedButton5", &TForm1::Panel4, {154, 6, 31, 31}, nullptr, "Дополнительно", {}, {}, fHand},
    {Kind(&TForm1::Bevel1, {TBevelShape::bsLeftLine, TBevelStyle::bsRaised}), "Bevel1", &TForm1::Panel4, {187, 6, 11, 31}},
    {Kind(&TForm1::SpeedButton2, {TArtwork::MinimizeGlyph}), "SpeedButton2", &TForm1::Panel4, {192, 6, 30, 26}, nullptr, "Свернуть", {}, {}, fHand},
    {Kind(&TForm1::SpeedButton1, {TArtwork::CloseGlyph}), "SpeedButton1", &TForm1::Panel4, {222, 6, 30, 26}, nullptr, "Закрыть программу", {}, {}, fHand},

    {Kind(&TForm1::Panel2, {bvRaised, bvRaised, true}), "Panel2", &TForm1::Panel1, {10, 59, 257, 523}, nullptr, nullptr, {}, PanelFace},
    {Kind(&TForm1::Bevel2, {TBevelShape::bsTopLine, TBevelStyle::bsLowered}), "Bevel2", &TForm1::Panel2, {9, 265, 237, 11}},
    {Kind(&TForm1::SpeedButton6, {TArtwork::EntryGlyph}), "SpeedButton6", &TForm1::Panel2, {188, 217, 21, 39}, nullptr, "Задать дискретно", {}, {}, fHand},
    {Kind(&TForm1::SpeedButton7, {TArtwork::EntryGlyph}), "SpeedButton7", &TForm1::Panel2, {162, 276, 19, 37}, nullptr, " Задать дискретно", {}, {}, fHand},
    {Kind(&TForm1::SpeedButton3, {TArtwork::RangeGlyph}), "SpeedButton3", &TForm1::Panel2, {14, 220, 23, 31}, nullptr, "Выбрать поддиапазон регулятора частоты", {}, {}, fHand},
    {Kind(&TForm1::iKnob1, {HighestFrequency, TiPointerStyle::ipsDot, 4, Green, 7, 100}), "iKnob1", &TForm1::Panel2, {9, 30, 208, 178}, nullptr, FrequencyKnobHint, {}, {}, fHand},
    {Kind(&TForm1::iKnob2, {HighestLevel, TiPointerStyle::ipsTriangle, 5, Navy, 8, 10}), "iKnob2", &TForm1::Panel2, {20, 315, 187, 158}, nullptr, "Задайте уровень сигнала", {}, {}, fHand},
    {Kind(&TForm1::iLedBar1, {TiOrientation::ioVertical, 10, HighestFrequency, 10, 12000, 16000, 0x42FF4B, Yellow, Red, 0x9B9B9B, 3, 1, TiBevelStyle::ibsRaised}), "iLedBar1", &TForm1::Panel2, {226, 10, 15, 237}},
    {Kind(&TForm1::iLedBar2, {TiOrientation::ioVertical, 0, HighestLevel, 0, 50, 75, Aqua, Yellow, 0xF40000, 0x9B9B9B, 3, 1, TiBevelStyle::ibsRaised}), "iLedBar2", &TForm1::Panel2, {226, 276, 15, 227}},
    {Kind(&TForm1::iLabel1), "iLabel1", &TForm1::Panel2, {53, 478, 132, 19}, " Уровень громкости ", nullptr, CaptionFont},
    {Kind(&TForm1::iLabel2), "iLabel2", &TForm1::Panel2, {53, 10, 132, 18}, " Частота сигнала Гц ", nullptr, CaptionFont},
    {Kind(&TForm1::iSevenSegmentAnalog1, {5, 0x32F846, 6, 30, 2}), "iSevenSegmentAnalog1", &TForm1::Panel2, {59, 217, 127, 40}},
    {Kind(&TForm1::Edit1), "Edit1", &TForm1::Panel2, {63, 222, 80, 24}, "0", WholeFrequencyHint.c_str(), TFont{"MS Sans Serif", 17, true, Black}, MoneyGreen, fHidden},
    {Kind(&TForm1::BitBtn2, {TArtwork::ApplyGlyph}), "BitBtn2", &TForm1::Panel2, {146, 223, 34, 29}, nullptr, "Задать частоту", {}, {}, fHidden | fHand},
    {Kind(&TForm1::iSevenSegmentAnalog2, {3, Yellow, 9, 28, 6}), "iSevenSegmentAnalog2", &TForm1::Panel2, {69, 276, 91, 38}},
    {Kind(&TForm1::Edit2), "Edit2", &TForm1::Panel2, {74, 282, 55, 21}, "0", "Максимальный уровень громкости 100.", TFont{"MS Sans Serif", 15, true, Black}, MoneyGreen, fHidden},
    {Kind(&TForm1::BitBtn3, {TArtwork::ApplyGlyph}), "BitBtn3", &TForm1::Panel2, {132, 281, 24, 28}, nullptr, "Задать громкость", {}, {}, fHidden | fHand},
    {Kind(&TForm1::Panel5, {bvRaised, bvNone, false, true}), "Panel5", &TForm1::Panel2, {39, 217, 176, 40}, nullptr, nullptr, {}, {}, fHidden},
    {Kind(&TForm1::ComboBox1, {15, 21}), "ComboBox1", &TForm1::Panel5, {4, 5, 168, 29}, nullptr, "Поддиапазоны регулятора", TFont{"Tahoma", 17, true, Black}, 0x9595FF, fHidden | fHand},

    {Kind(&TForm1::Panel3, {bvRaised, bvLowered, false}), "Panel3", &TForm1::Panel1, {9, 586, 259, 54}, nullptr, nullptr, {}, 0xDAE3E4},
    {Kind(&TForm1::LbButton1, {TArtwork::StartGlyph, 0xFF9D8C}), "LbButton1", &TForm1::Panel3, {10, 9, 188, 38}, "Включить сигнал ", "Включить сигнал генератора", TitleFont, TForm1Layout::IdleButtons.Start, fHand},
    {Kind(&TForm1::LbButton2, {TArtwork::StopGlyph, 0xFF8A8A}), "LbButton2", &TForm1::Panel3, {207, 9, 40, 38}, nullptr, "Стоп сигнал", TitleFont, TForm1Layout::IdleButtons.Stop, fDisabled | fHand},

    {Kind(&TForm1::Image1, {SpeakerPicture}), "Image1", &TForm1::Panel1, {10, 650, 32, 32}},
    {Kind(&TForm1::Bevel3, {TBevelShape::bsBox, TBevelStyle::bsLowered}), "Bevel3", &TForm1::Panel1, {49, 650, 218, 39}},
    {Kind(&TForm1::iLedBar3, {TiOrientation::ioHorizontal, 0, 100, 0, 50, 75, Lime, Yellow, Red, 0x5C6994, 1, 2, TiBevelStyle::ibsLowered}), "iLedBar3", &TForm1::Panel1, {52, 652, 211, 35}},

    {Kind(&TForm1::Panel6, {bvRaised, bvRaised, true}), "Panel6", &TForm1::Panel1, {274, 10, 298, 631}, nullptr, nullptr, {}, PanelFace},
    {Kind(&TForm1::GroupBox1), "GroupBox1", &TForm1::Panel6, {12, 46, 267, 320}, " Форма сигнала ", nullptr, GroupFont},
    {Kind(&TForm1::RadioButton1, {true}), "RadioButton1", &TForm1::GroupBox1, {21, 30, 187, 20}, "Синусоидальная", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton2, {false}), "RadioButton2", &TForm1::GroupBox1, {21, 59, 177, 21}, "Пилообразная", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton3, {false}), "RadioButton3", &TForm1::GroupBox1, {21, 89, 139, 21}, "Меандр", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton4, {false}), "RadioButton4", &TForm1::GroupBox1, {21, 118, 167, 21}, "Треугольная", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton5, {false}), "RadioButton5", &TForm1::GroupBox1, {21, 148, 98, 21}, "Шум", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::Panel7, {bvRaised, bvLowered, true}), "Panel7", &TForm1::GroupBox1, {10, 177, 247, 129}},
    {Kind(&TForm1::Image2, {}), "Image2", &TForm1::Panel7, {4, 4, 239, 121}, nullptr, "Образец формы сигнала"},
    {Kind(&TForm1::Image3, {TArtwork::NoisePicture, true, {0, 0, 239, 121}}), "Image3", &TForm1::Panel7, {4, 4, 239, 133}, nullptr, "Образец формы сигнала", {}, {}, fHidden},
    {Kind(&TForm1::GroupBox2), "GroupBox2", &TForm1::Panel6, {12, 369, 267, 56}, " Качество ", nullptr, GroupFont},
    {Kind(&TForm1::RadioButton6, {false}), "RadioButton6", &TForm1::GroupBox2, {20, 25, 80, 21}, "8 bit", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton7, {true}), "RadioButton7", &TForm1::GroupBox2, {158, 25, 89, 21}, "16 Bit", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::GroupBox3), "GroupBox3", &TForm1::Panel6, {12, 436, 267, 67}, " Аудиовыход ", nullptr, GroupFont},
    {Kind(&TForm1::RadioButton8, {true}), "RadioButton8", &TForm1::GroupBox3, {20, 30, 90, 20}, "Моно", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::RadioButton9, {false}), "RadioButton9", &TForm1::GroupBox3, {158, 30, 99, 20}, "Стерео", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::GroupBox4), "GroupBox4", &TForm1::Panel6, {12, 507, 267, 110}, " Время звучания ", nullptr, GroupFont, {}, fHand},
    {Kind(&TForm1::CheckBox1, {true}), "CheckBox1", &TForm1::GroupBox4, {20, 30, 237, 20}, "Звучание бесконечно", nullptr, ChoiceFont, {}, fHand},
    {Kind(&TForm1::Edit3), "Edit3", &TForm1::GroupBox4, {20, 64, 119, 24}, "0", DurationEntryHint.c_str(), ChoiceFont, MoneyGreen, fDisabled},
    {Kind(&TForm1::Label1), "Label1", &TForm1::GroupBox4, {151, 70, 101, 16}, "Миллисекунд", nullptr, TFont{"MS Sans Serif", 15, true, Black}},
    {Kind(&TForm1::iLabel3), "iLabel3", &TForm1::Panel1, {332, 23, 181, 27}, " ДОПОЛНИТЕЛЬНО ", nullptr, TFont{"MS Sans Serif", 16, true, Maroon}},
};
// clang-format on

// The rows of an open list, as high as the layout says. (A style sheet would do it too,
// but would give the list the default font and colours instead of its field's.)
class TListRows : public QStyledItemDelegate {
public:
    // The parent given to the base class owns the delegate, so it is deleted with the combo box.
    TListRows(int Height, QObject* Parent) : QStyledItemDelegate(Parent), FHeight(Height) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // Only the height is replaced; the width still follows the item's text and font.
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), FHeight};
    }

private:
    int FHeight;
};

// Kind-specific settings, chosen by the type of the field.
void Setup(TPanel& W, const TControl& C, const TPanelSettings& S)
{
    // The bevels and border come from the settings; the colour below takes the first source that
    // applies.
    W.SetBevelOuter(S.Outer);
    W.SetBevelInner(S.Inner);
    W.SetBorderSingle(S.Border);
    // The order is the row's own colour, the button face, the colour of a parent TPanel, then
    // PanelFace. Panel5 takes the second. Panel7 reaches the last: its parent is GroupBox1, so the
    // cast gives null, and PanelFace matches Panel6 beneath the box.
    if (C.Color)
        W.SetColor(QColor::fromRgb(*C.Color));
    else if (S.ButtonFace)
        W.SetColor(QApplication::palette().color(QPalette::Button));
    else if (auto* Parent = qobject_cast<TPanel*>(W.parentWidget()))
        W.SetColor(Parent->Color());
    else
        W.SetColor(QColor::fromRgb(PanelFace)); // the colour of the panel under the group box
}

void Setup(TBevel& W, const TControl&, const TBevelSettings& S)
{
    W.SetShape(S.Shape);
    W.SetStyle(S.Style);
}

void Setup(TSpeedButton& W, const TControl& C, const TGlyphSettings& S)
{
    W.SetGlyph(S.Glyph());
    // Rows without text, such as the close and minimise buttons, show their glyph alone.
    if (C.Text)
        W.SetCaption(C.Text);
    // A QFont carries no colour, so the colour in the row's font has to be passed on separately.
    if (C.Font)
        W.SetFontColor(QColor::fromRgb(C.Font->Color));
}

void Setup(TiKnob& W, const TControl&, const TKnobSettings& S)
{
    // The range is set before the position, so that 0 is placed within the final limits.
    W.SetPositionMin(0);
    W.SetPositionMax(S.Max);
    W.SetPosition(0);
    // The fine step of 0.1 and the wheel step of 1 are shared by both knobs; the row supplies just
    // the coarse step. For the frequency these are the 0,1 Гц and 100 Гц of the knob's hint.
    W.SetKeyArrowStepSize(0.1);
    W.SetKeyPageStepSize(1);
    W.SetMouseWheelStepSize(1);
    W.SetKeyCoarseStepSize(S.CoarseStep);
    W.SetKnobRadius(44);
    W.SetPointerStyle(S.Pointer);
    W.SetPointerSize(S.PointerSize);
    W.SetPointerColor(QColor::fromRgb(S.PointerColor));
    W.SetPointerActiveColor(QColor::fromRgb(Red));
    W.SetPointerMargin(S.PointerMargin);
    W.SetTickMajorCount(6);
    W.SetTickMajorColor(QColor::fromRgb(Red));
    W.SetTickMajorLength(2);
    W.SetTickMinorCount(10);
    W.SetTickMinorColor(QColor::fromRgb(Black));
    W.SetTickLabelFont(TFonts::Font("MS Sans Serif", 11));
    W.SetTickLabelColor(QColor::fromRgb(Maroon));
}

void Setup(TiLedBar& W, const TControl&, const TLedBarSettings& S)
{
    W.SetOrientation(S.Orientation);
    // Limits first, then the position, which in all three bars equals the minimum: 10 for the
    // frequency, 0 for the others.
    W.SetPositionMin(S.Min);
    W.SetPositionMax(S.Max);
    W.SetPosition(S.Position);
    // Three sections need two ends; the last one runs on to the maximum.
    W.SetSectionCount(3);
    W.SetSectionEnd1(S.End1);
    W.SetSectionEnd2(S.End2);
    W.SetSectionColor1(QColor::fromRgb(S.Color1));
    W.SetSectionColor2(QColor::fromRgb(S.Color2));
    W.SetSectionColor3(QColor::fromRgb(S.Color3));
    W.SetBackgroundColor(QColor::fromRgb(S.Background));
    W.SetSegmentSize(S.SegmentSize);
    W.SetSegmentSpacing(S.Spacing);
    W.SetSegmentMargin(1);
    W.SetShowOffSegments(true);
    W.SetBorderStyle(S.Border);
}

void Setup(TiLabel& W, const TControl& C, TNoSettings)
{
    // Text and font are used without a test, so every TiLabel row must give both.
    W.SetCaption(C.Text);
    W.SetFontColor(QColor::fromRgb(C.Font->Color));
    W.SetColor(QColor::fromRgb(Silver));
    W.SetBorderStyle(TiBevelStyle::ibsSingle);
}

void Setup(TiSevenSegmentAnalog& W, const TControl&, const TDisplaySettings& S)
{
    // Edit1 with BitBtn2, and Edit2 with BitBtn3, lie within the rectangles of these displays and
    // start hidden. Their rows come later, which puts them on top when they are shown.
    W.SetDigitCount(S.Digits);
    W.SetPrecision(0);
    W.SetSegmentColor(QColor::fromRgb(S.Lit));
    W.SetDigitSpacing(S.Spacing);
    W.SetDigitHeight(S.DigitHeight);
    W.SetMarginX(S.MarginX);
    W.SetBackgroundColor(QColor::fromRgb(Black));
    W.SetBorderStyle(TiBevelStyle::ibsLowered);
    W.SetValue(0);
}

// A disabled box keeps the panel's colours: the face of the panel under it, grey text.
void Setup(TEdit& W, const TControl& C, TNoSettings)
{
    // A TEdit row must give a text and a colour, as both are used without a test.
    W.setText(C.Text);
    ControlColors::SetBase(W, *C.Color);
    // Copied after SetBase, so the copy already holds the row's colour, and only the disabled
    // group is changed. Edit3 shows this look from the start, being disabled while the endless
    // tone is checked.
    QPalette P = W.palette();
    P.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(PanelFace));
    P.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgb(Gray));
    W.setPalette(P);
}

void Setup(TBitBtn& W, const TControl&, const TGlyphSettings& S) { W.SetGlyph(S.Glyph()); }

void Setup(QComboBox& W, const TControl& C, const TListSettings& S)
{
    // Items go in the order of Bands, so an index in the list is also the index of its band.
    for (const TForm1Layout::TBand& Band : TForm1Layout::Bands)
        W.addItem(Band.Item);
    // Qt selects the first item when it is added to an empty combo box. Going back to -1 after the
    // loop leaves no band chosen at the start.
    W.setCurrentIndex(-1);
    W.setEditable(false);
    W.setMaxVisibleItems(S.VisibleRows);
    auto* List = new QListView(&W);
    List->setUniformItemSizes(true);
    W.setView(List);
    // Must follow setView: the delegate is given to the list in use at that moment, and a list set
    // later would not have it.
    W.setItemDelegate(new TListRows(S.RowHeight, &W));
    ControlColors::SetBase(W, *C.Color);
}

void Setup(TLbButton& W, const TControl& C, const TLbButtonSettings& S)
{
    // The text may be null, as for LbButton2, but the colour may not.
    TForm1Layout::SetUpRunButton(W, S.Glyph(), C.Text, *C.Color, S.Down);
}

} // namespace

// Takes plain values in place of a table row, so a button without a row can be given the same
// look. It is a member of TForm1Layout and must be defined outside the unnamed namespace, which is
// why that is closed before it and opened again after.
void TForm1Layout::SetUpRunButton(TLbButton& W, const QPixmap& Glyph, const char* Caption, QRgb Face, QRgb Down)
{
    W.SetGlyph(Glyph);
    // Null means a button with a glyph and no caption.
    if (Caption)
        W.SetCaption(Caption);
    W.SetColor(QColor::fromRgb(Face));
    W.SetColorWhenDown(QColor::fromRgb(Down));
    W.SetHotTrackColor(QColor(0xEA, 0xCF, 0x80));
    W.SetSlowDecease(true);
    W.SetLightColor(QColor(0xB9, 0xC5, 0xF9));
    W.SetShadowColor(QColor::fromRgb(Black));
    W.SetFontColor(QColor::fromRgb(Black));
    W.SetUseHotTrackFont(true);
    W.SetHotTrackFont(TFonts::Font("MS Sans Serif", 11, true));
}

namespace {

void Setup(TImage& W, const TControl&, const TImageSettings& S)
{
    // Image2 has no picture function and stays empty here until one is drawn for it.
    if (S.Picture)
        W.SetPicture(S.Picture());
    W.SetStretch(S.Stretch);
    if (!S.Mask.isNull())
        W.setMask(S.Mask);
}

// Empty, yet needed: the callback in Build calls Setup for each type in the builder's list. The
// same holds for QLabel below.
void Setup(TGroupBox&, const TControl&, TNoSettings) {}
void Setup(TRadioButton& W, const TControl&, const TChoiceSettings& S) { W.setChecked(S.Checked); }
// CheckBox1 starts checked, for an endless tone, and Edit3's row has fDisabled to match. Change
// the two together.
void Setup(TCheckBox& W, const TControl&, const TChoiceSettings& S) { W.setChecked(S.Checked); }
void Setup(QLabel&, const TControl&, TNoSettings) {}

} // namespace

// The first entry spans the whole range of the knob. The others join without gaps, each starting
// where the one before it ends, from 0 up to 20000. The texts repeat the bounds by hand, so a
// changed bound needs its text changed as well.
const std::array<TForm1Layout::TBand, 12> TForm1Layout::Bands = {{
    {"весь диапазон", 0, HighestFrequency, false},
    {"0 - 10 гц", 0, 10, false},
    {"10 - 100 гц", 10, 100, true},
    {"100 - 1000 гц", 100, 1000, true},
    {"1000 - 3000 гц", 1000, 3000, true},
    {"3000 - 5000 гц", 3000, 5000, true},
    {"5000 - 7000 гц", 5000, 7000, true},
    {"7000 - 10000 гц", 7000, 10000, true},
    {"10000 - 12000 гц", 10000, 12000, true},
    {"12000 - 15000 гц", 12000, 15000, true},
    {"15000 - 17000 гц", 15000, 17000, true},
    {"17000 - 20000 гц", 17000, 20000, true},
}};

// Expects a form whose control pointers are not yet filled. Code that uses the controls, including
// the tab chain below, has to come after the table is built.
void TForm1Layout::Build(TForm1& Form)
{
    Form.setObjectName("Form1");
    Form.SetName("Form1");
    Form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Form.setWindowTitle("Звуковой генератор");
    Form.setWindowIcon(TArtwork::SpeakerIcon());
    Form.resize(Width, Height);
    Form.setFont(TRows::FontOf(TRows::WindowFont));

    // A generic lambda, because an overloaded name such as Setup cannot be passed as one function.
    // The types of W and S choose the overload at compile time for each kind.
    TRows::Build(Form, TRows::Controls, [](auto& W, const TControl& C, const auto& S) { Setup(W, C, S); });

    // The keyboard's order follows the panel round: the title strip, the frequency and level
    // halves down to the start strip, the extras panel. The window's first focus is the
    // frequency knob, where the chain is begun.
    QWidget* const Chain[] = {
        Form.iKnob1,       Form.SpeedButton3, Form.ComboBox1,    Form.Edit1,        Form.BitBtn2,
        Form.SpeedButton6, Form.Edit2,        Form.BitBtn3,      Form.SpeedButton7, Form.iKnob2,
        Form.LbButton1,    Form.LbButton2,    Form.RadioButton1, Form.RadioButton2, Form.RadioButton3,
        Form.RadioButton4, Form.RadioButton5, Form.RadioButton6, Form.RadioButton7, Form.RadioButton8,
        Form.RadioButton9, Form.CheckBox1,    Form.Edit3,        Form.SpeedButton4, Form.SpeedButton5,
        Form.SpeedButton2, Form.SpeedButton1,
    };
    // Each call places one control after the one before it, so the pairs must run from front to
    // back: 27 controls make 26 calls, the first linking iKnob1 to SpeedButton3. Hidden and
    // disabled controls keep their place in the chain, and Qt passes over them until they can take
    // the focus.
    for (std::size_t I = 1; I < std::size(Chain); ++I)
        QWidget::setTabOrder(Chain[I - 1], Chain[I]);
}

// Without fractions this is the same text that Edit1's row starts with; with them a second line
// shows how to type one, so the limit is worded in one place.
QString TForm1Layout::FrequencyEntryHint(bool Fractions)
{
    QString Hint = QString::fromStdString(WholeFrequencyHint);
    if (Fractions)
        Hint += "\nЦифры и десятичная запятая или точка: 1000,5.";
    return Hint;
}
