#include "TForm1Layout.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "TArtwork.h"
#include "TBevel.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TFonts.h"
#include "TForm1.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLbButton.h"
#include "TPanel.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

template <typename T>
using TField = T* TForm1::*;

using TFieldRef = std::variant<TField<TPanel>, TField<TBevel>, TField<TSpeedButton>, TField<TiKnob>,
                               TField<TiLedBar>, TField<TiLabel>, TField<TiSevenSegmentAnalog>, TField<TEdit>,
                               TField<TBitBtn>, TField<QComboBox>, TField<TLbButton>, TField<TImage>,
                               TField<TGroupBox>, TField<TRadioButton>, TField<TCheckBox>, TField<QLabel>>;

struct TFontSpec {
    std::string_view Face;
    int PixelHeight;
    bool Bold;
    QRgb Color;
};

using namespace Palette;

// The face of the panels that carry the controls.
constexpr QRgb PanelFace = 0xD9DFD9;

constexpr TFontSpec TitleFont{"MS Sans Serif", 15, true, Black};
constexpr TFontSpec CaptionFont{"MS Sans Serif", 11, true, Navy};
constexpr TFontSpec ChoiceFont{"MS Sans Serif", 17, true, Black};
constexpr TFontSpec GroupFont{"MS Sans Serif", 17, true, Navy};
constexpr TFontSpec WindowFont{"MS Sans Serif", 14, false, Black};

// fButtonFace: coloured with the desktop's button face (clBtnFace).
enum TFlag : unsigned { fHidden = 1, fDisabled = 2, fHand = 4, fChecked = 8, fButtonFace = 16 };

// One control: the field it is created into, its name, its parent (none: the window), its
// bounds in the parent's client area, and the settings every kind has.
struct TControl {
    TFieldRef Field;
    const char* Name;
    const char* Parent;
    QRect Bounds;
    const char* Text = nullptr;
    const char* Hint = nullptr;
    std::optional<TFontSpec> Font = std::nullopt;
    std::optional<QRgb> Color = std::nullopt;
    unsigned Flags = 0;
    QPixmap (*Glyph)() = nullptr;
};

// Creation order is stacking order: a control listed later lies above one listed earlier.
const TControl Controls[] = {
    {&TForm1::Panel1, "Panel1", nullptr, {0, 0, 275, 647}, nullptr, nullptr, TFontSpec{"MS Sans Serif", 28, true, Red}, 0xC4D5D9},

    {&TForm1::Panel4, "Panel4", "Panel1", {10, 10, 257, 43}, nullptr, nullptr, {}, PanelFace},
    {&TForm1::SpeedButton4, "SpeedButton4", "Panel4", {5, 6, 140, 31}, " О программе. ", nullptr, TitleFont, {}, fHand, TArtwork::AboutGlyph},
    {&TForm1::Bevel4, "Bevel4", "Panel4", {148, 6, 11, 31}},
    {&TForm1::SpeedButton5, "SpeedButton5", "Panel4", {154, 6, 31, 31}, nullptr, "Дополнительно", {}, {}, fHand, TArtwork::ExtrasGlyph},
    {&TForm1::Bevel1, "Bevel1", "Panel4", {187, 6, 11, 31}},
    {&TForm1::SpeedButton2, "SpeedButton2", "Panel4", {192, 6, 30, 26}, nullptr, "Свернуть", {}, {}, fHand, TArtwork::MinimizeGlyph},
    {&TForm1::SpeedButton1, "SpeedButton1", "Panel4", {222, 6, 30, 26}, nullptr, "Закрыть программу", {}, {}, fHand, TArtwork::CloseGlyph},

    {&TForm1::Panel2, "Panel2", "Panel1", {10, 59, 257, 523}, nullptr, nullptr, {}, PanelFace},
    {&TForm1::Bevel2, "Bevel2", "Panel2", {9, 265, 237, 11}},
    {&TForm1::SpeedButton6, "SpeedButton6", "Panel2", {188, 217, 21, 39}, nullptr, "Задать дискретно", {}, {}, fHand, TArtwork::EntryGlyph},
    {&TForm1::SpeedButton7, "SpeedButton7", "Panel2", {162, 276, 19, 37}, nullptr, " Задать дискретно", {}, {}, fHand, TArtwork::EntryGlyph},
    {&TForm1::SpeedButton3, "SpeedButton3", "Panel2", {14, 220, 23, 31}, nullptr, "Выбрать поддиапазон регулятора частоты", {}, {}, fHand, TArtwork::RangeGlyph},
    {&TForm1::iKnob1, "iKnob1", "Panel2", {9, 30, 208, 178}, nullptr, "Задайте частоту сигнала", {}, {}, fHand},
    {&TForm1::iKnob2, "iKnob2", "Panel2", {20, 315, 187, 158}, nullptr, "Задайте уровень сигнала", {}, {}, fHand},
    {&TForm1::iLedBar1, "iLedBar1", "Panel2", {226, 10, 15, 237}},
    {&TForm1::iLedBar2, "iLedBar2", "Panel2", {226, 276, 15, 227}},
    {&TForm1::iLabel1, "iLabel1", "Panel2", {53, 478, 132, 19}, " Уровень громкости ", nullptr, CaptionFont},
    {&TForm1::iLabel2, "iLabel2", "Panel2", {53, 10, 132, 18}, " Частота сигнала Гц ", nullptr, CaptionFont},
    {&TForm1::iSevenSegmentAnalog1, "iSevenSegmentAnalog1", "Panel2", {59, 217, 127, 40}},
    {&TForm1::Edit1, "Edit1", "Panel2", {63, 222, 80, 24}, "0", "Максимальная частота сигнала  20000 Гц.", TFontSpec{"MS Sans Serif", 17, true, Black}, MoneyGreen, fHidden},
    {&TForm1::BitBtn2, "BitBtn2", "Panel2", {146, 223, 34, 29}, nullptr, "Задать частоту", {}, {}, fHidden | fHand, TArtwork::ApplyGlyph},
    {&TForm1::iSevenSegmentAnalog2, "iSevenSegmentAnalog2", "Panel2", {69, 276, 91, 38}},
    {&TForm1::Edit2, "Edit2", "Panel2", {74, 282, 55, 21}, "0", "Максимальный уровень громкости 100.", TFontSpec{"MS Sans Serif", 15, true, Black}, MoneyGreen, fHidden},
    {&TForm1::BitBtn3, "BitBtn3", "Panel2", {132, 281, 24, 28}, nullptr, "Задать громкость", {}, {}, fHidden | fHand, TArtwork::ApplyGlyph},
    {&TForm1::Panel5, "Panel5", "Panel2", {39, 217, 176, 40}, nullptr, nullptr, {}, {}, fHidden | fButtonFace},
    {&TForm1::ComboBox1, "ComboBox1", "Panel5", {4, 5, 168, 29}, nullptr, "Поддиапазоны регулятора", TFontSpec{"Tahoma", 17, true, Black}, 0x9595FF, fHidden | fHand},

    {&TForm1::Panel3, "Panel3", "Panel1", {9, 586, 259, 54}, nullptr, nullptr, {}, 0xDAE3E4},
    {&TForm1::LbButton1, "LbButton1", "Panel3", {10, 9, 188, 38}, "Включить сигнал ", "Включить сигнал генератора", TitleFont, TForm1Layout::IdleButtons.Start, fHand, TArtwork::StartGlyph},
    {&TForm1::LbButton2, "LbButton2", "Panel3", {207, 9, 40, 38}, nullptr, "Стоп сигнал", TitleFont, TForm1Layout::IdleButtons.Stop, fDisabled | fHand, TArtwork::StopGlyph},

    {&TForm1::Image1, "Image1", "Panel1", {10, 650, 32, 32}},
    {&TForm1::Bevel3, "Bevel3", "Panel1", {49, 650, 218, 39}},
    {&TForm1::iLedBar3, "iLedBar3", "Panel1", {52, 652, 211, 35}},

    {&TForm1::Panel6, "Panel6", "Panel1", {274, 10, 298, 631}, nullptr, nullptr, {}, PanelFace},
    {&TForm1::GroupBox1, "GroupBox1", "Panel6", {12, 46, 267, 320}, " Форма сигнала ", nullptr, GroupFont},
    {&TForm1::RadioButton1, "RadioButton1", "GroupBox1", {21, 30, 187, 20}, "Синусоидальная", nullptr, ChoiceFont, {}, fHand | fChecked},
    {&TForm1::RadioButton2, "RadioButton2", "GroupBox1", {21, 59, 177, 21}, "Пилообразная", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::RadioButton3, "RadioButton3", "GroupBox1", {21, 89, 139, 21}, "Меандр", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::RadioButton4, "RadioButton4", "GroupBox1", {21, 118, 167, 21}, "Треугольная", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::RadioButton5, "RadioButton5", "GroupBox1", {21, 148, 98, 21}, "Шум", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::Panel7, "Panel7", "GroupBox1", {10, 177, 247, 129}},
    {&TForm1::Image2, "Image2", "Panel7", {4, 4, 239, 121}, nullptr, "Образец формы сигнала"},
    {&TForm1::Image3, "Image3", "Panel7", {4, 4, 239, 133}, nullptr, "Образец формы сигнала", {}, {}, fHidden},
    {&TForm1::GroupBox2, "GroupBox2", "Panel6", {12, 369, 267, 56}, " Качество ", nullptr, GroupFont},
    {&TForm1::RadioButton6, "RadioButton6", "GroupBox2", {20, 25, 80, 21}, "8 bit", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::RadioButton7, "RadioButton7", "GroupBox2", {158, 25, 89, 21}, "16 Bit", nullptr, ChoiceFont, {}, fHand | fChecked},
    {&TForm1::GroupBox3, "GroupBox3", "Panel6", {12, 436, 267, 67}, " Аудиовыход ", nullptr, GroupFont},
    {&TForm1::RadioButton8, "RadioButton8", "GroupBox3", {20, 30, 90, 20}, "Моно", nullptr, ChoiceFont, {}, fHand | fChecked},
    {&TForm1::RadioButton9, "RadioButton9", "GroupBox3", {158, 30, 99, 20}, "Стерео", nullptr, ChoiceFont, {}, fHand},
    {&TForm1::GroupBox4, "GroupBox4", "Panel6", {12, 507, 267, 110}, " Время звучания ", nullptr, GroupFont, {}, fHand},
    {&TForm1::CheckBox1, "CheckBox1", "GroupBox4", {20, 30, 237, 20}, "Звучание бесконечно", nullptr, ChoiceFont, {}, fHand | fChecked},
    {&TForm1::Edit3, "Edit3", "GroupBox4", {20, 64, 119, 24}, "0", "Время в миллисекундах максимально 30000 (30 секунд)", ChoiceFont, MoneyGreen, fDisabled},
    {&TForm1::Label1, "Label1", "GroupBox4", {151, 70, 101, 16}, "Миллисекунд", nullptr, TFontSpec{"MS Sans Serif", 15, true, Black}},
    {&TForm1::iLabel3, "iLabel3", "Panel1", {332, 23, 181, 27}, " ДОПОЛНИТЕЛЬНО ", nullptr, TFontSpec{"MS Sans Serif", 16, true, Maroon}},
};

struct TPanelStyle {
    TBevelCut Outer, Inner;
    bool Border;
};
const std::map<std::string_view, TPanelStyle> PanelStyles = {
    {"Panel1", {TBevelCut::bvRaised, TBevelCut::bvRaised, false}},
    {"Panel4", {TBevelCut::bvRaised, TBevelCut::bvLowered, false}},
    {"Panel2", {TBevelCut::bvRaised, TBevelCut::bvRaised, true}},
    {"Panel3", {TBevelCut::bvRaised, TBevelCut::bvLowered, false}},
    {"Panel6", {TBevelCut::bvRaised, TBevelCut::bvRaised, true}},
    {"Panel5", {TBevelCut::bvRaised, TBevelCut::bvNone, false}},
    {"Panel7", {TBevelCut::bvRaised, TBevelCut::bvLowered, true}},
};

struct TBevelLook {
    TBevelShape Shape;
    TBevelStyle Style;
};
const std::map<std::string_view, TBevelLook> BevelLooks = {
    {"Bevel4", {TBevelShape::bsLeftLine, TBevelStyle::bsRaised}},
    {"Bevel1", {TBevelShape::bsLeftLine, TBevelStyle::bsRaised}},
    {"Bevel2", {TBevelShape::bsTopLine, TBevelStyle::bsLowered}},
    {"Bevel3", {TBevelShape::bsBox, TBevelStyle::bsLowered}},
};

struct TKnobSettings {
    double Max;
    TiPointerStyle Pointer;
    int PointerSize;
    QRgb PointerColor;
    int PointerMargin;
};
const std::map<std::string_view, TKnobSettings> Knobs = {
    {"iKnob1", {20000, TiPointerStyle::ipsDot, 4, Green, 7}},
    {"iKnob2", {100, TiPointerStyle::ipsTriangle, 5, Navy, 8}},
};

struct TLedBarSettings {
    TiOrientation Orientation;
    double Min, Max, Position, End1, End2;
    QRgb Color1, Color2, Color3, Background;
    int SegmentSize, Spacing;
    TiBevelStyle Border;
};
const std::map<std::string_view, TLedBarSettings> LedBars = {
    {"iLedBar1", {TiOrientation::ioVertical, 10, 20000, 10, 12000, 16000, 0x42FF4B, Yellow, Red, 0x9B9B9B, 3, 1, TiBevelStyle::ibsRaised}},
    {"iLedBar2", {TiOrientation::ioVertical, 0, 100, 0, 50, 75, Aqua, Yellow, 0xF40000, 0x9B9B9B, 3, 1, TiBevelStyle::ibsRaised}},
    {"iLedBar3", {TiOrientation::ioHorizontal, 0, 100, 0, 50, 75, Lime, Yellow, Red, 0x5C6994, 1, 2, TiBevelStyle::ibsLowered}},
};

// The digit height and side margin make each display's size from its digits: 127 x 40
// and 91 x 38.
struct TDisplaySettings {
    int Digits;
    QRgb Lit;
    int Spacing;
    int DigitHeight;
    int MarginX;
};
const std::map<std::string_view, TDisplaySettings> Displays = {
    {"iSevenSegmentAnalog1", {5, 0x32F846, 6, 30, 2}},
    {"iSevenSegmentAnalog2", {3, Yellow, 9, 28, 6}},
};

struct TLbButtonColors {
    QRgb Down;
};
const std::map<std::string_view, TLbButtonColors> LbButtons = {
    {"LbButton1", {0xFF9D8C}},
    {"LbButton2", {0xFF8A8A}},
};


// The rows of an open list, as high as the layout says. (A style sheet would do it too,
// but would give the list the default font and colours instead of its field's.)
class TListRows : public QStyledItemDelegate {
public:
    TListRows(int Height, QObject* Parent) : QStyledItemDelegate(Parent), FHeight(Height) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), FHeight};
    }

private:
    int FHeight;
};

QFont FontOf(const TFontSpec& Spec) { return TFonts::Font(Spec.Face, Spec.PixelHeight, Spec.Bold); }

void SetTextColor(QWidget& W, QRgb Color)
{
    QPalette P = W.palette();
    for (auto Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        P.setColor(Role, QColor::fromRgb(Color));
    W.setPalette(P);
}

void SetBaseColor(QWidget& W, QRgb Color)
{
    QPalette P = W.palette();
    P.setColor(QPalette::Base, QColor::fromRgb(Color));
    P.setColor(QPalette::Button, QColor::fromRgb(Color));
    W.setPalette(P);
}

// Kind-specific settings, chosen by the type of the field.
void Setup(TPanel& W, const TControl& C)
{
    const TPanelStyle& S = PanelStyles.at(C.Name);
    W.SetBevelOuter(S.Outer);
    W.SetBevelInner(S.Inner);
    W.SetBorderSingle(S.Border);
    if (C.Color)
        W.SetColor(QColor::fromRgb(*C.Color));
    else if (C.Flags & fButtonFace)
        W.SetColor(QApplication::palette().color(QPalette::Button));
    else if (auto* Parent = qobject_cast<TPanel*>(W.parentWidget()))
        W.SetColor(Parent->Color());
    else
        W.SetColor(QColor::fromRgb(PanelFace)); // the colour of the panel under the group box
}

void Setup(TBevel& W, const TControl& C)
{
    W.SetShape(BevelLooks.at(C.Name).Shape);
    W.SetStyle(BevelLooks.at(C.Name).Style);
}

void Setup(TSpeedButton& W, const TControl& C)
{
    if (C.Text)
        W.SetCaption(C.Text);
    if (C.Font)
        W.SetFontColor(QColor::fromRgb(C.Font->Color));
}

void Setup(TiKnob& W, const TControl& C)
{
    const TKnobSettings& S = Knobs.at(C.Name);
    W.SetPositionMin(0);
    W.SetPositionMax(S.Max);
    W.SetPosition(0);
    W.SetKeyArrowStepSize(0.1);
    W.SetKeyPageStepSize(1);
    W.SetMouseWheelStepSize(1);
    W.SetKnobRadius(44);
    W.SetPointerStyle(S.Pointer);
    W.SetPointerSize(S.PointerSize);
    W.SetPointerColor(QColor::fromRgb(S.PointerColor));
    W.SetPointerActiveColor(Qt::red);
    W.SetPointerMargin(S.PointerMargin);
    W.SetTickMajorCount(6);
    W.SetTickMajorColor(Qt::red);
    W.SetTickMajorLength(2);
    W.SetTickMinorCount(10);
    W.SetTickMinorColor(Qt::black);
    W.SetTickLabelFont(TFonts::Font("MS Sans Serif", 11));
    W.SetTickLabelColor(QColor::fromRgb(Maroon));
}

void Setup(TiLedBar& W, const TControl& C)
{
    const TLedBarSettings& S = LedBars.at(C.Name);
    W.SetOrientation(S.Orientation);
    W.SetPositionMin(S.Min);
    W.SetPositionMax(S.Max);
    W.SetPosition(S.Position);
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

void Setup(TiLabel& W, const TControl& C)
{
    W.SetCaption(C.Text);
    W.SetFontColor(QColor::fromRgb(C.Font->Color));
    W.SetColor(QColor::fromRgb(Silver));
    W.SetBorderStyle(TiBevelStyle::ibsSingle);
}

void Setup(TiSevenSegmentAnalog& W, const TControl& C)
{
    const TDisplaySettings& S = Displays.at(C.Name);
    W.SetDigitCount(S.Digits);
    W.SetPrecision(0);
    W.SetSegmentColor(QColor::fromRgb(S.Lit));
    W.SetDigitSpacing(S.Spacing);
    W.SetDigitHeight(S.DigitHeight);
    W.SetMarginX(S.MarginX);
    W.SetBackgroundColor(Qt::black);
    W.SetBorderStyle(TiBevelStyle::ibsLowered);
    W.SetValue(0);
}

// A disabled box keeps the panel's colours: the face of the panel under it, grey text.
void Setup(TEdit& W, const TControl& C)
{
    W.setText(C.Text);
    SetBaseColor(W, *C.Color);
    QPalette P = W.palette();
    P.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(PanelFace));
    P.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgb(Gray));
    W.setPalette(P);
}

void Setup(TBitBtn&, const TControl&) {}

void Setup(QComboBox& W, const TControl& C)
{
    for (const TForm1Layout::TBand& Band : TForm1Layout::Bands)
        W.addItem(Band.Item);
    W.setCurrentIndex(-1);
    W.setEditable(false);
    W.setMaxVisibleItems(15);
    auto* List = new QListView(&W);
    List->setUniformItemSizes(true);
    W.setView(List);
    W.setItemDelegate(new TListRows(21, &W));
    SetBaseColor(W, *C.Color);
}

void Setup(TLbButton& W, const TControl& C)
{
    if (C.Text)
        W.SetCaption(C.Text);
    W.SetColor(QColor::fromRgb(*C.Color));
    W.SetColorWhenDown(QColor::fromRgb(LbButtons.at(C.Name).Down));
    W.SetHotTrackColor(QColor(0xEA, 0xCF, 0x80));
    W.SetSlowDecease(true);
    W.SetLightColor(QColor(0xB9, 0xC5, 0xF9));
    W.SetShadowColor(Qt::black);
    W.SetFontColor(Qt::black);
    W.SetUseHotTrackFont(true);
    W.SetHotTrackFont(TFonts::Font("MS Sans Serif", 11, true));
}

void Setup(TImage& W, const TControl& C)
{
    if (std::string_view(C.Name) == "Image1") {
        W.SetPicture(TArtwork::Speaker().toImage());
    } else if (std::string_view(C.Name) == "Image3") {
        W.SetPicture(TArtwork::NoisePicture());
        W.SetStretch(true);
        W.setMask(QRegion(0, 0, 239, 121)); // the frame cuts off what lies below its inner area
    }
}

void Setup(TGroupBox&, const TControl&) {}

void Setup(TRadioButton& W, const TControl& C) { W.setChecked(C.Flags & fChecked); }
void Setup(TCheckBox& W, const TControl& C) { W.setChecked(C.Flags & fChecked); }
void Setup(QLabel&, const TControl&) {}

template <typename T>
T* Create(QWidget* Parent, const TControl& C)
{
    if constexpr (std::is_constructible_v<T, const char*, QWidget*>)
        return new T(C.Text, Parent);
    else
        return new T(Parent);
}

} // namespace

const std::array<TForm1Layout::TBand, 12> TForm1Layout::Bands = {{
    {"весь диапазон", 0, 20000, false},     {"0 - 10 гц", 0, 10, false},
    {"10 - 100 гц", 10, 100, true},          {"100 - 1000 гц", 100, 1000, true},
    {"1000 - 3000 гц", 1000, 3000, true},    {"3000 - 5000 гц", 3000, 5000, true},
    {"5000 - 7000 гц", 5000, 7000, true},    {"7000 - 10000 гц", 7000, 10000, true},
    {"10000 - 12000 гц", 10000, 12000, true}, {"12000 - 15000 гц", 12000, 15000, true},
    {"15000 - 17000 гц", 15000, 17000, true}, {"17000 - 20000 гц", 17000, 20000, true},
}};

void TForm1Layout::Build(TForm1& Form)
{
    Form.setObjectName("Form1");
    Form.SetName("Form1");
    Form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Form.setWindowTitle("Звуковой генератор");
    Form.setWindowIcon(TArtwork::SpeakerIcon());
    Form.resize(Width, Height);
    Form.setFont(FontOf(WindowFont));

    std::map<std::string_view, QWidget*> Placed;
    for (const TControl& C : Controls) {
        QWidget* Parent = C.Parent ? Placed.at(C.Parent) : &Form;
        std::visit(
            [&](auto Field) {
                using T = std::remove_pointer_t<std::remove_reference_t<decltype(Form.*Field)>>;
                T* W = Create<T>(Parent, C);
                Form.*Field = W;
                W->setObjectName(C.Name);
                W->setGeometry(C.Bounds);
                if (C.Font) {
                    W->setFont(FontOf(*C.Font));
                    SetTextColor(*W, C.Font->Color);
                }
                if (C.Hint)
                    W->setToolTip(C.Hint);
                if (C.Flags & fHand)
                    W->setCursor(Qt::PointingHandCursor);
                if constexpr (std::is_base_of_v<TGlyphButton, T>) {
                    if (C.Glyph)
                        W->SetGlyph(C.Glyph());
                }
                Setup(*W, C);
                W->setEnabled(!(C.Flags & fDisabled));
                if (C.Flags & fHidden)
                    W->hide();
                Placed[C.Name] = W;
            },
            C.Field);
    }
}
