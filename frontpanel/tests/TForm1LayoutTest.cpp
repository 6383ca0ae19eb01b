// The front panel as it stands right after creation: every control's parent, place, size,
// visibility, enabled and checked state, texts and hints; the knobs, LED bars, displays,
// combo box, timer, the tone generator's stored settings and the window's own fields.
// The expected values are typed in by hand, not taken from the layout table, so a slip in
// the table shows up here.

#include "TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "TBevel.h"
#include "TEdit.h"
#include "TImage.h"
#include "TPanel.h"
#include "TSoundService.h"
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

enum TState : unsigned { sHidden = 1, sDisabled = 2, sChecked = 4 };

// One control: its parent, its place in the parent's client area, its size (empty for the
// framed labels and displays, which size themselves), its text, its hint and its state.
struct TPlace {
    QString Parent;
    QPoint Pos;
    QSize Size;
    QString Text{};
    QString Hint{};
    unsigned State = 0;
};

struct TKnobSettings {
    double Max;
    TiPointerStyle Pointer;
    QColor PointerColor;
    int PointerMargin;
    QStringList Labels;
};

struct TLedBarSettings {
    TiOrientation Orientation;
    double Min, Max, Position, End1, End2;
    QColor Color1, Color2, Color3, Background;
    int SegmentSize, SegmentSpacing;
    TiBevelStyle Border;
};

const QColor clRed(0xFF, 0x00, 0x00), clYellow(0xFF, 0xFF, 0x00), clBlack(0x00, 0x00, 0x00);

QString TextOf(const QWidget* W)
{
    if (auto* Button = qobject_cast<const QAbstractButton*>(W))
        return Button->text();
    if (auto* Edit = qobject_cast<const QLineEdit*>(W))
        return Edit->text();
    if (auto* Group = qobject_cast<const QGroupBox*>(W))
        return Group->title();
    if (auto* Label = qobject_cast<const QLabel*>(W))
        return Label->text();
    if (auto* Label = qobject_cast<const TiLabel*>(W))
        return Label->Caption();
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TPlace)
Q_DECLARE_METATYPE(TKnobSettings)
Q_DECLARE_METATYPE(TLedBarSettings)

class TForm1LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> FForm;

    QWidget* Control(const QString& Name) const { return FForm->findChild<QWidget*>(Name); }

    // A control's rectangle in the window's client area.
    QRect InWindow(const QWidget* W) const { return QRect(W->mapTo(FForm.get(), QPoint(0, 0)), W->size()); }

    // The position of a sibling in its parent's stacking order: later lies above.
    static qsizetype StackIndex(const QWidget* W) { return W->parent()->children().indexOf(W); }

private slots:
    void init()
    {
        // Whatever the output volume was, creating the window must leave it at 0.
        TSoundService::Instance().SetVolume(0x40004000);
        FForm = std::make_unique<TForm1>();
    }

    void cleanup() { FForm.reset(); }

    void Window()
    {
        QCOMPARE(FForm->objectName(), QString("Form1"));
        QCOMPARE(FForm->size(), QSize(275, 647));
        QVERIFY(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(FForm->windowTitle(), QString("Звуковой генератор"));
        QVERIFY(!FForm->windowIcon().isNull());
        QCOMPARE(FForm->Panel1->geometry(), QRect(0, 0, 275, 647));
    }

    void Controls_data()
    {
        QTest::addColumn<TPlace>("Place");
        const auto Row = [](const char* Name, const TPlace& Place) { QTest::newRow(Name) << Place; };
        const QSize Self; // sized to its caption or digits

        Row("Panel1", {"Form1", {0, 0}, {275, 647}});
        Row("Panel4", {"Panel1", {10, 10}, {257, 43}});
        Row("SpeedButton4", {"Panel4", {5, 6}, {140, 31}, " О программе. "});
        Row("Bevel4", {"Panel4", {148, 6}, {11, 31}});
        Row("SpeedButton5", {"Panel4", {154, 6}, {31, 31}, "", "Дополнительно"});
        Row("Bevel1", {"Panel4", {187, 6}, {11, 31}});
        Row("SpeedButton2", {"Panel4", {192, 6}, {30, 26}, "", "Свернуть"});
        Row("SpeedButton1", {"Panel4", {222, 6}, {30, 26}, "", "Закрыть программу"});

        Row("Panel2", {"Panel1", {10, 59}, {257, 523}});
        Row("Bevel2", {"Panel2", {9, 265}, {237, 11}});
        Row("SpeedButton6", {"Panel2", {188, 217}, {21, 39}, "", "Задать дискретно"});
        Row("SpeedButton7", {"Panel2", {162, 276}, {19, 37}, "", " Задать дискретно"});
        Row("SpeedButton3", {"Panel2", {14, 220}, {23, 31}, "", "Выбрать поддиапазон регулятора частоты"});
        Row("iKnob1", {"Panel2", {9, 30}, {208, 178}, "", "Задайте частоту сигнала"});
        Row("iKnob2", {"Panel2", {20, 315}, {187, 158}, "", "Задайте уровень сигнала"});
        Row("iLedBar1", {"Panel2", {226, 10}, {15, 237}});
        Row("iLedBar2", {"Panel2", {226, 276}, {15, 227}});
        Row("iLabel1", {"Panel2", {53, 478}, Self, " Уровень громкости "});
        Row("iLabel2", {"Panel2", {53, 10}, Self, " Частота сигнала Гц "});
        Row("iSevenSegmentAnalog1", {"Panel2", {59, 217}, Self});
        Row("Edit1", {"Panel2", {63, 222}, {80, 24}, "0", "Максимальная частота сигнала  20000 Гц.", sHidden});
        Row("BitBtn2", {"Panel2", {146, 223}, {34, 29}, "", "Задать частоту", sHidden});
        Row("iSevenSegmentAnalog2", {"Panel2", {69, 276}, Self});
        Row("Edit2", {"Panel2", {74, 282}, {55, 21}, "0", "Максимальный уровень громкости 100.", sHidden});
        Row("BitBtn3", {"Panel2", {132, 281}, {24, 28}, "", "Задать громкость", sHidden});
        Row("Panel5", {"Panel2", {39, 217}, {176, 40}, "", "", sHidden});
        Row("ComboBox1", {"Panel5", {4, 5}, {168, 29}, "", "Поддиапазоны регулятора", sHidden});

        Row("Panel3", {"Panel1", {9, 586}, {259, 54}});
        Row("LbButton1", {"Panel3", {10, 9}, {188, 38}, "Включить сигнал ", "Включить сигнал генератора"});
        Row("LbButton2", {"Panel3", {207, 9}, {40, 38}, "", "Стоп сигнал", sDisabled});

        Row("Image1", {"Panel1", {10, 650}, {32, 32}});
        Row("Bevel3", {"Panel1", {49, 650}, {218, 39}});
        Row("iLedBar3", {"Panel1", {52, 652}, {211, 35}});

        Row("Panel6", {"Panel1", {274, 10}, {298, 631}});
        Row("iLabel3", {"Panel1", {332, 23}, Self, " ДОПОЛНИТЕЛЬНО "});
        Row("GroupBox1", {"Panel6", {12, 46}, {267, 320}, " Форма сигнала "});
        Row("RadioButton1", {"GroupBox1", {21, 30}, {187, 20}, "Синусоидальная", "", sChecked});
        Row("RadioButton2", {"GroupBox1", {21, 59}, {177, 21}, "Пилообразная"});
        Row("RadioButton3", {"GroupBox1", {21, 89}, {139, 21}, "Меандр"});
        Row("RadioButton4", {"GroupBox1", {21, 118}, {167, 21}, "Треугольная"});
        Row("RadioButton5", {"GroupBox1", {21, 148}, {98, 21}, "Шум"});
        Row("Panel7", {"GroupBox1", {10, 177}, {247, 129}});
        // Image2 fills the frame's inner area: the frame is 4 pixels on every side, which
        // Image3, aligned to the top and 239 wide, shares.
        Row("Image2", {"Panel7", {4, 4}, {239, 121}, "", "Образец формы сигнала"});
        Row("Image3", {"Panel7", {4, 4}, {239, 133}, "", "Образец формы сигнала", sHidden});
        Row("GroupBox2", {"Panel6", {12, 369}, {267, 56}, " Качество "});
        Row("RadioButton6", {"GroupBox2", {20, 25}, {80, 21}, "8 bit"});
        Row("RadioButton7", {"GroupBox2", {158, 25}, {89, 21}, "16 Bit", "", sChecked});
        Row("GroupBox3", {"Panel6", {12, 436}, {267, 67}, " Аудиовыход "});
        Row("RadioButton8", {"GroupBox3", {20, 30}, {90, 20}, "Моно", "", sChecked});
        Row("RadioButton9", {"GroupBox3", {158, 30}, {99, 20}, "Стерео"});
        Row("GroupBox4", {"Panel6", {12, 507}, {267, 110}, " Время звучания "});
        Row("CheckBox1", {"GroupBox4", {20, 30}, {237, 20}, "Звучание бесконечно", "", sChecked});
        Row("Edit3", {"GroupBox4", {20, 64}, {119, 24}, "0", "Время в миллисекундах максимально 30000 (30 секунд)", sDisabled});
        Row("Label1", {"GroupBox4", {151, 70}, {101, 16}, "Миллисекунд"});
    }

    void Controls()
    {
        QFETCH(TPlace, Place);
        const QWidget* W = Control(QTest::currentDataTag());
        QVERIFY(W);
        QCOMPARE(W->parentWidget()->objectName(), Place.Parent);
        QCOMPARE(W->pos(), Place.Pos);
        if (Place.Size.isValid())
            QCOMPARE(W->size(), Place.Size);
        else
            QCOMPARE(W->size(), W->sizeHint());
        QCOMPARE(W->isHidden(), bool(Place.State & sHidden));
        QCOMPARE(W->isEnabled(), !(Place.State & sDisabled));
        QCOMPARE(TextOf(W), Place.Text);
        QCOMPARE(W->toolTip(), Place.Hint);
        auto* Button = qobject_cast<const QAbstractButton*>(W);
        if (Place.State & sChecked)
            QVERIFY(Button && Button->isCheckable());
        if (Button && Button->isCheckable())
            QCOMPARE(Button->isChecked(), bool(Place.State & sChecked));
    }

    // In the first window only the title strip, the frequency and level section and the
    // start/stop strip show; the extras panel keeps one pixel column inside.
    void FirstWindowShowsTheThreeStrips()
    {
        const QRect Window = FForm->rect();
        using TWidgets = std::initializer_list<const QWidget*>;
        for (const QWidget* W : TWidgets{FForm->Panel4, FForm->Panel2, FForm->Panel3})
            QVERIFY2(Window.contains(InWindow(W)), qPrintable(W->objectName()));
        QCOMPARE(Window.intersected(InWindow(FForm->Panel6)), QRect(274, 10, 1, 631));
        for (const QWidget* W : TWidgets{FForm->iLabel3, FForm->Image1, FForm->Bevel3, FForm->iLedBar3})
            QVERIFY2(!Window.intersects(InWindow(W)), qPrintable(W->objectName()));
    }

    void GrownWindowShowsTheHiddenAreas_data()
    {
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<QStringList>("Shown");
        QTest::newRow("wide") << QSize(580, 647) << QStringList{"Panel6", "iLabel3"};
        QTest::newRow("tall") << QSize(275, 699) << QStringList{"Image1", "Bevel3", "iLedBar3"};
    }

    void GrownWindowShowsTheHiddenAreas()
    {
        QFETCH(QSize, Size);
        QFETCH(QStringList, Shown);
        FForm->show(); // a hidden window's children hear of a new size only when it shows
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->resize(Size);
        QCOMPARE(FForm->Panel1->geometry(), QRect(QPoint(0, 0), Size));
        for (const QString& Name : Shown)
            QVERIFY2(FForm->rect().contains(InWindow(Control(Name))), qPrintable(Name));
    }

    // Where controls overlap, the one listed later lies above.
    void StackingOrder()
    {
        QStringList Section;
        for (const QObject* Child : FForm->Panel2->children())
            if (Child->isWidgetType())
                Section << Child->objectName();
        const QStringList Expected{"Bevel2",   "SpeedButton6", "SpeedButton7",         "SpeedButton3",
                                   "iKnob1",   "iKnob2",       "iLedBar1",             "iLedBar2",
                                   "iLabel1",  "iLabel2",      "iSevenSegmentAnalog1", "Edit1",
                                   "BitBtn2",  "iSevenSegmentAnalog2", "Edit2",        "BitBtn3",
                                   "Panel5"};
        QCOMPARE(Section, Expected);
        QVERIFY(StackIndex(FForm->iLedBar3) > StackIndex(FForm->Bevel3));
        QVERIFY(StackIndex(FForm->iLabel3) > StackIndex(FForm->Panel6));
    }

    // Checking a button of a group unchecks the others of that group only.
    void EachGroupKeepsOneChoice_data()
    {
        QTest::addColumn<QStringList>("Group");
        QTest::newRow("waveform") << QStringList{"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                                 "RadioButton5"};
        QTest::newRow("sample width") << QStringList{"RadioButton6", "RadioButton7"};
        QTest::newRow("output") << QStringList{"RadioButton8", "RadioButton9"};
    }

    void EachGroupKeepsOneChoice()
    {
        QFETCH(QStringList, Group);
        const QStringList All{"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5",
                              "RadioButton6", "RadioButton7", "RadioButton8", "RadioButton9"};
        const auto Checked = [&] {
            QStringList Names;
            for (const QString& Name : All)
                if (qobject_cast<QAbstractButton*>(Control(Name))->isChecked())
                    Names << Name;
            return Names;
        };
        const QStringList Before = Checked();
        for (const QString& Name : Group) {
            qobject_cast<QAbstractButton*>(Control(Name))->click();
            QStringList Expected = Before;
            for (const QString& Other : Group)
                Expected.removeAll(Other);
            Expected << Name;
            Expected.sort();
            QCOMPARE(Checked(), Expected);
        }
    }

    void Knobs_data()
    {
        QTest::addColumn<TKnobSettings>("Settings");
        QTest::newRow("iKnob1") << TKnobSettings{20000, TiPointerStyle::ipsDot, QColor(0x00, 0x80, 0x00), 7,
                                                 {"0", "4000", "8000", "12000", "16000", "20000"}};
        QTest::newRow("iKnob2") << TKnobSettings{100, TiPointerStyle::ipsTriangle, QColor(0x00, 0x00, 0x80), 8,
                                                 {"0", "20", "40", "60", "80", "100"}};
    }

    void Knobs()
    {
        QFETCH(TKnobSettings, Settings);
        auto* Knob = qobject_cast<TiKnob*>(Control(QTest::currentDataTag()));
        QVERIFY(Knob);
        QCOMPARE(Knob->PositionMin(), 0.0);
        QCOMPARE(Knob->PositionMax(), Settings.Max);
        QCOMPARE(Knob->Position(), 0.0);
        QCOMPARE(Knob->KeyArrowStepSize(), 0.1);
        QCOMPARE(Knob->KeyPageStepSize(), 1.0);
        QCOMPARE(Knob->MouseWheelStepSize(), 1.0);
        QCOMPARE(Knob->KnobRadius(), 44);
        QCOMPARE(Knob->TickMajorCount(), 6);
        QCOMPARE(Knob->TickMajorColor(), clRed);
        QCOMPARE(Knob->TickMajorLength(), 2);
        QCOMPARE(Knob->TickMinorCount(), 10);
        QCOMPARE(Knob->TickMinorColor(), clBlack);
        QCOMPARE(Knob->TickLabelColor(), QColor(0x80, 0x00, 0x00));
        for (int I = 0; I < Settings.Labels.size(); ++I)
            QCOMPARE(Knob->TickLabel(I), Settings.Labels[I]);
        QCOMPARE(Knob->PointerStyle(), Settings.Pointer);
        if (Settings.Pointer == TiPointerStyle::ipsTriangle)
            QCOMPARE(Knob->PointerSize(), 5);
        QCOMPARE(Knob->PointerColor(), Settings.PointerColor);
        QCOMPARE(Knob->PointerActiveColor(), clRed);
        QCOMPARE(Knob->PointerMargin(), Settings.PointerMargin);
    }

    void LedBars_data()
    {
        QTest::addColumn<TLedBarSettings>("Settings");
        QTest::newRow("iLedBar1") << TLedBarSettings{TiOrientation::ioVertical, 10, 20000, 10, 12000, 16000,
                                                     QColor(0x42, 0xFF, 0x4B), clYellow, clRed,
                                                     QColor(0x9B, 0x9B, 0x9B), 3, 1, TiBevelStyle::ibsRaised};
        QTest::newRow("iLedBar2") << TLedBarSettings{TiOrientation::ioVertical, 0, 100, 0, 50, 75,
                                                     QColor(0x00, 0xFF, 0xFF), clYellow, QColor(0xF4, 0x00, 0x00),
                                                     QColor(0x9B, 0x9B, 0x9B), 3, 1, TiBevelStyle::ibsRaised};
        QTest::newRow("iLedBar3") << TLedBarSettings{TiOrientation::ioHorizontal, 0, 100, 0, 50, 75,
                                                     QColor(0x00, 0xFF, 0x00), clYellow, clRed,
                                                     QColor(0x5C, 0x69, 0x94), 1, 2, TiBevelStyle::ibsLowered};
    }

    void LedBars()
    {
        QFETCH(TLedBarSettings, Settings);
        auto* Bar = qobject_cast<TiLedBar*>(Control(QTest::currentDataTag()));
        QVERIFY(Bar);
        QCOMPARE(Bar->Orientation(), Settings.Orientation);
        QCOMPARE(Bar->PositionMin(), Settings.Min);
        QCOMPARE(Bar->PositionMax(), Settings.Max);
        QCOMPARE(Bar->Position(), Settings.Position);
        QCOMPARE(Bar->SectionCount(), 3);
        QCOMPARE(Bar->SectionEnd1(), Settings.End1);
        QCOMPARE(Bar->SectionEnd2(), Settings.End2);
        QCOMPARE(Bar->SectionColor1(), Settings.Color1);
        QCOMPARE(Bar->SectionColor2(), Settings.Color2);
        QCOMPARE(Bar->SectionColor3(), Settings.Color3);
        QCOMPARE(Bar->BackgroundColor(), Settings.Background);
        QCOMPARE(Bar->SegmentSize(), Settings.SegmentSize);
        QCOMPARE(Bar->SegmentSpacing(), Settings.SegmentSpacing);
        QCOMPARE(Bar->SegmentMargin(), 1);
        QVERIFY(Bar->ShowOffSegments());
        QCOMPARE(Bar->BorderStyle(), Settings.Border);
        // The bar keeps its position within its range, whatever it is given.
        Bar->SetPosition(Settings.Min - 10);
        QCOMPARE(Bar->Position(), Settings.Min);
        Bar->SetPosition(Settings.Max + 10);
        QCOMPARE(Bar->Position(), Settings.Max);
    }

    void Displays_data()
    {
        QTest::addColumn<int>("Digits");
        QTest::addColumn<QColor>("Lit");
        QTest::addColumn<int>("Spacing");
        QTest::newRow("iSevenSegmentAnalog1") << 5 << QColor(0x32, 0xF8, 0x46) << 6;
        QTest::newRow("iSevenSegmentAnalog2") << 3 << clYellow << 9;
    }

    void Displays()
    {
        QFETCH(int, Digits);
        QFETCH(QColor, Lit);
        QFETCH(int, Spacing);
        auto* Display = qobject_cast<TiSevenSegmentAnalog*>(Control(QTest::currentDataTag()));
        QVERIFY(Display);
        QCOMPARE(Display->DigitCount(), Digits);
        QCOMPARE(Display->Precision(), 0);
        QCOMPARE(Display->Value(), 0.0);
        QCOMPARE(Display->Text(), QString(Digits - 1, ' ') + "0"); // leading positions blank
        QCOMPARE(Display->SegmentColor(), Lit);
        QCOMPARE(Display->DigitSpacing(), Spacing);
        QCOMPARE(Display->BackgroundColor(), clBlack);
        QCOMPARE(Display->BorderStyle(), TiBevelStyle::ibsLowered);
    }

    void ComboBoxListsTheSubRangesWithNoneChosen()
    {
        const QComboBox& Combo = *FForm->ComboBox1;
        QStringList Items;
        for (int I = 0; I < Combo.count(); ++I)
            Items << Combo.itemText(I);
        QCOMPARE(Items, (QStringList{"весь диапазон", "0 - 10 гц", "10 - 100 гц", "100 - 1000 гц", "1000 - 3000 гц",
                                     "3000 - 5000 гц", "5000 - 7000 гц", "7000 - 10000 гц", "10000 - 12000 гц",
                                     "12000 - 15000 гц", "15000 - 17000 гц", "17000 - 20000 гц"}));
        QCOMPARE(Combo.currentIndex(), -1);
        QCOMPARE(Combo.currentText(), QString());
        QVERIFY(!Combo.isEditable());
        QCOMPARE(Combo.maxVisibleItems(), 15);
    }

    void TimerIsSetButNotRunning()
    {
        QVERIFY(FForm->Timer1);
        QCOMPARE(FForm->Timer1->parent(), FForm.get());
        QCOMPARE(FForm->Timer1->interval(), 10);
        QVERIFY(!FForm->Timer1->isActive());
    }

    void WindowFieldsStartAtZero()
    {
        QCOMPARE(FForm->Dragging(), false);
        QCOMPARE(FForm->CurrentFrequency(), 0);
        QCOMPARE(FForm->CurrentLevel(), 0);
    }

    // The stored settings over the component's defaults; the volumes reach the output at once.
    void ToneGeneratorHoldsItsStoredSettings()
    {
        const TToneGen& Gen = *FForm->ToneGen1;
        QCOMPARE(Gen.Frequency(), std::int16_t(20));
        QCOMPARE(Gen.Duration(), std::int16_t(1000));
        QCOMPARE(Gen.Loop(), true);
        QCOMPARE(Gen.LeftVolume(), std::int16_t(0));
        QCOMPARE(Gen.RightVolume(), std::int16_t(0));
        QCOMPARE(TSoundService::Instance().Volume(), 0u);

        QCOMPARE(Gen.Waveform(), tgSine);
        QCOMPARE(Gen.Async(), true);
        QCOMPARE(Gen.Resolution(), tg16Bit);
        QCOMPARE(Gen.Quality(), tgHiQ);
        QCOMPARE(Gen.Stereo(), false);
        QCOMPARE(Gen.Attack(), std::int16_t(10));
        QCOMPARE(Gen.Hold(), std::int16_t(5));
        QCOMPARE(Gen.Decay(), std::int16_t(20));
        QCOMPARE(Gen.Sustain(), std::int16_t(50));
        QCOMPARE(Gen.Release(), std::int16_t(30));
        QCOMPARE(Gen.AMUseMultiplier(), true);
        QCOMPARE(Gen.AMLevel(), tgAMLevel1);
        QCOMPARE(Gen.AMAmplitude(), std::int16_t(0));
        QCOMPARE(Gen.AMWaveform(), tgSine);
        QCOMPARE(Gen.AMFrequency(), 0.5f);
        for (int I = 0; I < TToneGen::AMEntries; ++I) {
            QCOMPARE(Gen.AMAmplitudes(I), std::int16_t(0));
            QCOMPARE(Gen.AMWaveforms(I), tgSine);
            QCOMPARE(Gen.AMFrequencies(I), 0.5f * float(I + 1));
        }
    }
};

QTEST_MAIN(TForm1LayoutTest)
#include "TForm1LayoutTest.moc"
