// The front panel as it stands right after creation: what must hold of its layout in each
// shape of the window (every control within its parent and the window, no unmeant overlaps,
// every handler connected, hints and captions in Russian), the window's own size and title;
// the knobs, LED bars, displays, combo box, timer, the tone generator's stored settings and
// the window's own fields.

#include "TPanelFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "TBevel.h"
#include "TEdit.h"
#include "TGlyphButton.h"
#include "TImage.h"
#include "TPanel.h"
#include "TRadioButton.h"
#include "TSoundService.h"
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

namespace {

// One row of Knobs_data: the settings in which the two knobs differ. What they share is written
// straight into Knobs(). The rows fill it by position in braces, so a new or moved field must be
// matched in both rows.
struct TKnobSettings {
    double Max;
    TiPointerStyle Pointer;
    QColor PointerColor;
    int PointerMargin;
    // Matched to the knob's labels by index from 0. Knobs() loops over this list, so a label left
    // out at the end goes unchecked.
    QStringList Labels;
};

// One row of LedBars_data, again filled by position. Neighbouring fields often share a type, so
// two swapped values would still compile and show up only as a failing comparison.
struct TLedBarSettings {
    TiOrientation Orientation;
    // The ends are in the bar's own units, not in percent: iLedBar1 runs from 10 to 20000 and
    // changes colour at 12000 and 16000.
    double Min, Max, Position, End1, End2;
    QColor Color1, Color2, Color3, Background;
    int SegmentSize, SegmentSpacing;
    TiBevelStyle Border;
};

const QColor clRed(0xFF, 0x00, 0x00), clYellow(0xFF, 0xFF, 0x00), clBlack(0x00, 0x00, 0x00);

// Its signal's receivers, which QObject tells only its own kind.
struct TReceivers : QObject {
    // Counts the connections to one signal, whatever slot they lead to. The signal must be spelt
    // as SIGNAL() gives it, with the leading "2".
    static int Of(const QObject* Sender, const QByteArray& Signal)
    {
        // QObject::receivers is protected. Naming it through the derived class is allowed, and the
        // resulting pointer belongs to QObject itself, so it can be applied to a sender of any
        // class without casting the sender.
        return (Sender->*&TReceivers::receivers)(Signal.constData());
    }
};

// Text in Cyrillic letters, which a lost encoding would turn into something else.
bool IsRussian(const QString& Text)
{
    // One Cyrillic letter is enough, because digits, spaces and Latin units may stand beside it:
    // "0 - 10 гц" passes on its last two letters. Empty text fails, since any_of finds nothing in
    // it.
    return std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.script() == QChar::Script_Cyrillic; }) &&
           !Text.contains(QChar::ReplacementCharacter);
}

// Gives the visible text of a control whatever its class keeps it in: text, title or caption. The
// casts are tried in turn and the first that fits wins.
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
    // Reached by a null pointer too, since qobject_cast of null is null. IsRussian rejects the
    // empty string, so a missing control fails the caption check instead of passing unnoticed.
    return {};
}

} // namespace

// Lets the two structs travel through QTest::addColumn and QFETCH, which keep their values by
// meta-type. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(TKnobSettings)
Q_DECLARE_METATYPE(TLedBarSettings)

class TForm1LayoutTest : public QObject, TPanelFixture {
    Q_OBJECT

    QWidget* Control(const QString& Name) const { return FForm->findChild<QWidget*>(Name); }

    // The panel's controls under Root, or all of them: the named widgets, not the parts Qt
    // builds inside its own widgets nor the panel's menu.
    QList<QWidget*> Controls(const QWidget* Root = nullptr) const
    {
        // Filled from a recursive search, so it holds nested controls as well as direct children,
        // hidden ones included, but not Root itself.
        QList<QWidget*> Found;
        // A null Root means the whole form, so a caller passing Control(Name) needs a name that
        // exists. The filter then drops unnamed widgets, Qt's own "qt_" parts, anything that is a
        // window of its own, such as a menu, and widgets whose parent is unnamed.
        for (QWidget* W : (Root ? Root : FForm.get())->findChildren<QWidget*>())
            if (!W->objectName().isEmpty() && !W->objectName().startsWith("qt_") && !W->isWindow() &&
                (W->parentWidget() == FForm.get() || !W->parentWidget()->objectName().isEmpty()))
                Found << W;
        return Found;
    }

    // The part of a control that can show, in its own coordinates: a mask cuts it.
    static QRect Shown(const QWidget* W) { return W->mask().isEmpty() ? W->rect() : W->mask().boundingRect(); }

    // A control's rectangle in the window's client area.
    QRect InWindow(const QWidget* W) const { return QRect(W->mapTo(FForm.get(), QPoint(0, 0)), W->size()); }

    // The position of a sibling in its parent's stacking order: later lies above.
    static qsizetype StackIndex(const QWidget* W) { return W->parent()->children().indexOf(W); }

private slots:
    // QtTest calls this before each test function and again before each data row, so a row may
    // click, resize or move things without touching the next. The volume has to be set before the
    // form is built; set afterwards, it would undo the zero that
    // ToneGeneratorHoldsItsStoredSettings looks for.
    void init()
    {
        // Whatever the output volume was, creating the window must leave it at 0.
        TSoundService::Instance().SetVolume(0x40004000);
        FForm = std::make_unique<TForm1>();
    }

    // Runs after a failed row too, so the old form is gone before init() builds the next.
    void cleanup() { FForm.reset(); }

    // Checks the form before it is shown. The size of 275 by 647 is the narrow shape from which
    // the other tests grow the window.
    void Window()
    {
        QCOMPARE(FForm->objectName(), QString("Form1"));
        QCOMPARE(FForm->size(), QSize(275, 647));
        QVERIFY(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(FForm->windowTitle(), QString("Звуковой генератор"));
        QVERIFY(!FForm->windowIcon().isNull());
        QCOMPARE(FForm->Panel1->geometry(), QRect(0, 0, 275, 647));
    }

    // The panel in one of its shapes: the extras panel open or not, an endless tone on or not.
    void OpenIn(const QString& Shape)
    {
        FForm->show(); // a hidden window's children hear of a new size only when it shows
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        // Shape is the data row's tag, so the wording of the tags in Shapes_data steers what
        // happens here: "wide playing" takes both branches, "narrow" neither. The parameter also
        // keeps QtTest from running this slot as a test of its own. A QVERIFY that fails here
        // leaves only this helper, though the test is still marked as failed.
        if (Shape.contains("wide"))
            FForm->SpeedButton5Click();
        if (Shape.contains("playing")) {
            QVERIFY(FForm->CheckBox1->isChecked()); // endless: the run strip comes into view
            FForm->LbButton1Click();
        }
    }

    // Shared by two tests, whose own _data slots forward to it. QtTest does not run a slot ending
    // in "_data" as a test.
    void Shapes_data()
    {
        QTest::addColumn<QStringList>("InView"); // the strips the window shows whole
        // These names also tell the first test which children of Panel1 to check; the others are
        // passed over. "wide playing" lists eight: three main strips, two for the extras and three
        // for the run strip.
        const QStringList Main{"Panel4", "Panel2", "Panel3"}, Extras{"Panel6", "iLabel3"},
            Run{"Image1", "Bevel3", "iLedBar3"};
        QTest::newRow("narrow") << Main;
        QTest::newRow("wide") << Main + Extras;
        QTest::newRow("narrow playing") << Main + Run;
        QTest::newRow("wide playing") << Main + Extras + Run;
    }

    // Whatever shape the window takes, each control lies within its parent, and the strips
    // in view lie within the window with all they hold.
    void ControlsLieInsideTheirParentAndTheWindow_data() { Shapes_data(); }
    // Checks in two passes: first each control against its direct parent, then each strip in view,
    // with its descendants, against the window. The first alone would miss a strip that lies
    // within Panel1 but beyond the window's edge.
    void ControlsLieInsideTheirParentAndTheWindow()
    {
        QFETCH(QStringList, InView);
        OpenIn(QTest::currentDataTag());
        // Only the out-of-view strip itself is skipped. The controls it holds are still checked
        // against it, as their place inside it does not depend on the window's shape.
        for (const QWidget* W : Controls()) {
            // The strips out of view lie beyond the window's panel until the window grows.
            if (W->parentWidget() == FForm->Panel1 && !InView.contains(W->objectName()))
                continue;
            // This rectangle starts at 0,0 in the parent's own coordinates, so the child's visible
            // part is moved by its pos() before the two are compared. Touching the edge is
            // allowed: in a parent 275 wide, a child one pixel wide fits at x = 274 but not at
            // 275.
            const QRect Parent = W->parentWidget()->rect();
            QVERIFY2(Parent.contains(Shown(W).translated(W->pos())), qPrintable(W->objectName()));
        }
        for (const QString& Name : InView) {
            // Controls() leaves out the widget it starts from, so the strip is added by hand on
            // the next line.
            QList<QWidget*> Strip = Controls(Control(Name));
            Strip << Control(Name);
            for (const QWidget* W : Strip)
                QVERIFY2(FForm->rect().contains(InWindow(W)), qPrintable(W->objectName()));
        }
    }

    // Sibling controls do not overlap, except where one is meant to cover the other; there
    // the covering one lies above.
    void ControlsDoNotOverlap_data() { Shapes_data(); }
    // Compares geometry alone, so closed controls count as well. That is why one list of meant
    // overlaps serves all four shapes: Edit1 lies over the readout whether it is open or not.
    void ControlsDoNotOverlap()
    {
        OpenIn(QTest::currentDataTag());
        // Lower and Upper are object names of siblings. Why explains the exception to the reader
        // and is the message when the stacking order is wrong.
        struct TMeant {
            const char *Lower, *Upper, *Why;
        };
        static const TMeant Meant[] = {
            {"Bevel4", "SpeedButton5", "the divider's line runs at its left edge, clear of the button"},
            {"Bevel1", "SpeedButton2", "the divider's line runs at its left edge, clear of the button"},
            {"iSevenSegmentAnalog1", "Edit1", "the entry box opens over the frequency readout"},
            {"iSevenSegmentAnalog1", "BitBtn2", "its apply button opens with it"},
            {"iSevenSegmentAnalog2", "Edit2", "the entry box opens over the level readout"},
            {"iSevenSegmentAnalog2", "BitBtn3", "its apply button opens with it"},
            {"SpeedButton6", "Panel5", "the sub-range list opens over the frequency readout row"},
            {"iSevenSegmentAnalog1", "Panel5", "the sub-range list opens over the frequency readout row"},
            {"Edit1", "Panel5", "the sub-range list opens over the frequency readout row"},
            {"BitBtn2", "Panel5", "the sub-range list opens over the frequency readout row"},
            {"Bevel3", "iLedBar3", "the run indicator sits in its bevel"},
            {"Panel6", "iLabel3", "the extras panel's title lies on it"},
            {"Image2", "Image3", "the noise picture takes the drawn preview's place"},
            {"NoSoundNote", "PlayingNote", "the run strip says one or the other: no sound, or what plays"},
        };
        // Holds each pair in both orders, because the loops below meet it as A, B and again as B,
        // A. The 14 rows above make 28 entries.
        QSet<QPair<QString, QString>> Listed;
        for (const TMeant& M : Meant) {
            const QWidget *Lower = Control(M.Lower), *Upper = Control(M.Upper);
            QVERIFY2(Lower && Upper, M.Upper);
            // Indexes compare meaningfully only under one parent. The final comparison sees to
            // that, since only siblings can enter Found.
            QVERIFY2(StackIndex(Upper) > StackIndex(Lower), M.Why);
            Listed << qMakePair(QString(M.Lower), QString(M.Upper)) << qMakePair(QString(M.Upper), QString(M.Lower));
        }
        QSet<QPair<QString, QString>> Found;
        const QList<QWidget*> All = Controls();
        // Each ordered pair of siblings is tried. Rectangles that merely touch do not intersect:
        // columns 0 to 9 and 10 to 19 are neighbours, not an overlap.
        for (const QWidget* A : All)
            for (const QWidget* B : All)
                if (A != B && A->parentWidget() == B->parentWidget() &&
                    Shown(A).translated(A->pos()).intersects(Shown(B).translated(B->pos()))) {
                    const auto Pair = qMakePair(A->objectName(), B->objectName());
                    // An overlap outside the list stops the test at once and names both controls.
                    // To allow a new one, add it to Meant with the covering control as Upper.
                    QVERIFY2(Listed.contains(Pair), qPrintable(Pair.first + " overlaps " + Pair.second));
                    Found << Pair;
                }
        // A listed overlap that no longer happens is a stale exception.
        QCOMPARE(Found, Listed);
    }

    // Each control a user works reaches its handler.
    void HandlersAreConnected_data()
    {
        // One row for each pair of control and signal. The tag carries the object's name and the
        // column the signal, so a failure names both.
        QTest::addColumn<QByteArray>("Signal");
        const auto Row = [](const char* Name, QMetaMethod Signal) {
            // Builds a tag such as "CheckBox1 toggled", from which the test takes the part before
            // the space, so an object name must not contain one. The column for that row reads
            // "2toggled(bool)".
            QTest::newRow(qPrintable(QString("%1 %2").arg(Name, Signal.name())))
                << QByteArray("2" + Signal.methodSignature()); // as SIGNAL() spells it
        };
        for (const char* Name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5",
                                 "SpeedButton6", "SpeedButton7", "BitBtn2", "BitBtn3", "LbButton1", "LbButton2"})
            Row(Name, QMetaMethod::fromSignal(&TGlyphButton::Click));
        for (const char* Name : {"iKnob1", "iKnob2"})
            Row(Name, QMetaMethod::fromSignal(&TiKnob::PositionChangeUser));
        for (const char* Name : {"iLedBar1", "iLedBar2", "iLedBar3"})
            Row(Name, QMetaMethod::fromSignal(&TiLedBar::MouseMove));
        for (const char* Name : {"Edit1", "Edit2", "Edit3"}) {
            Row(Name, QMetaMethod::fromSignal(&TEdit::KeyPress));
            Row(Name, QMetaMethod::fromSignal(&TEdit::Exit));
        }
        for (const char* Name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5"}) {
            Row(Name, QMetaMethod::fromSignal(&QAbstractButton::toggled));
            Row(Name, QMetaMethod::fromSignal(&TRadioButton::MouseMove));
        }
        Row("CheckBox1", QMetaMethod::fromSignal(&QAbstractButton::toggled));
        // activated is sent when the user picks an item, not when code sets the index.
        Row("ComboBox1", QMetaMethod::fromSignal(&QComboBox::activated));
        Row("Timer1", QMetaMethod::fromSignal(&QTimer::timeout));
        Row("Panel1", QMetaMethod::fromSignal(&TPanel::MouseDown));
    }

    void HandlersAreConnected()
    {
        QFETCH(QByteArray, Signal);
        // Searches for a QObject and not through Control(), because Timer1 is no widget and
        // Control() would not find it.
        const QObject* Sender = FForm->findChild<QObject*>(QString(QTest::currentDataTag()).section(' ', 0, 0));
        QVERIFY(Sender);
        // Asks for at least one connection and does not tell which handler it reaches.
        QVERIFY2(TReceivers::Of(Sender, Signal) > 0, Signal.constData());
    }

    // The controls that explain themselves with a hint, and the captions, are in Russian.
    void HintsAndCaptionsAreInRussian()
    {
        QVERIFY(IsRussian(FForm->windowTitle()));
        // A name missing from this list goes unchecked, so a new control with a hint has to be
        // added by hand. The same holds for the captions below.
        for (const char* Name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton5", "SpeedButton6",
                                 "SpeedButton7", "BitBtn2", "BitBtn3", "LbButton1", "LbButton2", "iKnob1", "iKnob2",
                                 "Edit1", "Edit2", "Edit3", "ComboBox1", "Image2", "Image3"})
            QVERIFY2(IsRussian(Control(Name)->toolTip()), Name);
        for (const char* Name : {"SpeedButton4", "LbButton1", "iLabel1", "iLabel2", "iLabel3", "GroupBox1", "GroupBox2",
                                 "GroupBox3", "GroupBox4", "RadioButton1", "RadioButton2", "RadioButton3",
                                 "RadioButton4", "RadioButton5", "RadioButton8", "RadioButton9", "CheckBox1", "Label1"})
            QVERIFY2(IsRussian(TextOf(Control(Name))), Name);
        // The sample widths keep the Latin unit.
        for (const char* Name : {"RadioButton6", "RadioButton7"})
            QVERIFY2(TextOf(Control(Name)).contains("bit", Qt::CaseInsensitive), Name);
    }

    // At first the entry boxes, the sub-range list and the noise picture are closed, the
    // stop button and the duration box are off, and the default choices are made.
    void FirstStateOfTheControls()
    {
        // Collected over the whole panel instead of asked control by control, so a control that is
        // hidden, disabled or checked without being expected also fails the test.
        QStringList Hidden, Disabled, Checked;
        for (const QWidget* W : Controls()) {
            // The form is not shown in this test, so isVisible() would be false for all its
            // children. isHidden() tells apart those that would stay closed once the window opens.
            if (W->isHidden())
                Hidden << W->objectName();
            if (!W->isEnabled())
                Disabled << W->objectName();
            if (auto* Button = qobject_cast<const QAbstractButton*>(W); Button && Button->isChecked())
                Checked << W->objectName();
        }
        // Controls() returns widgets in the order of the object tree. Sorting makes the result
        // independent of creation order, so the expected lists below must be kept in alphabetical
        // order.
        Hidden.sort();
        Disabled.sort();
        Checked.sort();
        QCOMPARE(Hidden, (QStringList{"BitBtn2", "BitBtn3", "ComboBox1", "Edit1", "Edit2", "Image3", "NoSoundNote",
                                      "Panel5", "PlayingNote"}));
        // Edit3 is off because CheckBox1 is on: an endless tone needs no duration.
        QCOMPARE(Disabled, (QStringList{"Edit3", "LbButton2"}));
        // One choice from each of the three radio groups, plus the endless box.
        QCOMPARE(Checked, (QStringList{"CheckBox1", "RadioButton1", "RadioButton7", "RadioButton8"}));
    }

    // In the first window only the title strip, the frequency and level section and the
    // start/stop strip show; the extras panel keeps one pixel column inside.
    void FirstWindowShowsTheThreeStrips()
    {
        // Taken without showing the form, so this is the size it was created with: columns 0 to
        // 274 and rows 0 to 646.
        const QRect Window = FForm->rect();
        using TWidgets = std::initializer_list<const QWidget*>;
        for (const QWidget* W : TWidgets{FForm->Panel4, FForm->Panel2, FForm->Panel3})
            QVERIFY2(Window.contains(InWindow(W)), qPrintable(W->objectName()));
        // Panel6 begins at x = 274, the window's last column, so exactly one column of it falls
        // inside. Its rows 10 to 640 lie fully within the window's height.
        QCOMPARE(Window.intersected(InWindow(FForm->Panel6)), QRect(274, 10, 1, 631));
        for (const QWidget* W : TWidgets{FForm->iLabel3, FForm->Image1, FForm->Bevel3, FForm->iLedBar3})
            QVERIFY2(!Window.intersects(InWindow(W)), qPrintable(W->objectName()));
    }

    void GrownWindowShowsTheHiddenAreas_data()
    {
        // Resizes the form directly, without the buttons that normally do it, so the test covers
        // only how the layout follows the size. Here the tags are plain labels and steer nothing.
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<QStringList>("Shown");
        // 305 pixels wider than at creation; the next row is 52 pixels taller.
        QTest::newRow("wide") << QSize(580, 647) << QStringList{"Panel6", "iLabel3"};
        QTest::newRow("tall") << QSize(275, 699) << QStringList{"Image1", "Bevel3", "iLedBar3"};
    }

    void GrownWindowShowsTheHiddenAreas()
    {
        QFETCH(QSize, Size);
        // Inside this function the name hides the static helper Shown().
        QFETCH(QStringList, Shown);
        FForm->show(); // a hidden window's children hear of a new size only when it shows
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->resize(Size);
        // The base panel has to follow the window; at its old size it would clip the newly
        // uncovered strips.
        QCOMPARE(FForm->Panel1->geometry(), QRect(QPoint(0, 0), Size));
        for (const QString& Name : Shown)
            QVERIFY2(FForm->rect().contains(InWindow(Control(Name))), qPrintable(Name));
    }

    // Checking a button of a group unchecks the others of that group only.
    void EachGroupKeepsOneChoice_data()
    {
        // Names the members of each group. The test looks at the other groups too, so a button
        // wired into the wrong group is caught from either side.
        QTest::addColumn<QStringList>("Group");
        QTest::newRow("waveform") << QStringList{"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                                 "RadioButton5"};
        QTest::newRow("sample width") << QStringList{"RadioButton6", "RadioButton7"};
        QTest::newRow("output") << QStringList{"RadioButton8", "RadioButton9"};
    }

    void EachGroupKeepsOneChoice()
    {
        QFETCH(QStringList, Group);
        // Listed in alphabetical order, so Checked() returns names already sorted and can be
        // compared directly with the sorted Expected.
        const QStringList All{"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5",
                              "RadioButton6", "RadioButton7", "RadioButton8", "RadioButton9"};
        const auto Checked = [&] {
            QStringList Names;
            for (const QString& Name : All)
                if (qobject_cast<QAbstractButton*>(Control(Name))->isChecked())
                    Names << Name;
            return Names;
        };
        // Taken once, before the first click. It need not be refreshed, because the whole clicked
        // group is removed from it each time and the other groups should not change.
        const QStringList Before = Checked();
        for (const QString& Name : Group) {
            qobject_cast<QAbstractButton*>(Control(Name))->click();
            // For "sample width", Before is RadioButton1, 7 and 8. Clicking RadioButton6 removes 6
            // and 7 and adds 6, which leaves 1, 6 and 8 once sorted.
            QStringList Expected = Before;
            for (const QString& Other : Group)
                Expected.removeAll(Other);
            Expected << Name;
            Expected.sort();
            QCOMPARE(Checked(), Expected);
        }
    }

    // The row's tag is the knob's object name, by which Knobs() finds it; LedBars and Displays
    // work the same way.
    void Knobs_data()
    {
        QTest::addColumn<TKnobSettings>("Settings");
        // clang-format off
        QTest::newRow("iKnob1") << TKnobSettings{20000, TiPointerStyle::ipsDot, QColor(0x00, 0x80, 0x00), 7,
                                                 {"0", "4000", "8000", "12000", "16000", "20000"}};
        QTest::newRow("iKnob2") << TKnobSettings{100, TiPointerStyle::ipsTriangle, QColor(0x00, 0x00, 0x80), 8,
                                                 {"0", "20", "40", "60", "80", "100"}};
        // clang-format on
    }

    void Knobs()
    {
        QFETCH(TKnobSettings, Settings);
        auto* Knob = qobject_cast<TiKnob*>(Control(QTest::currentDataTag()));
        // Fails both when the name is missing and when the control is of another class, before the
        // pointer is used.
        QVERIFY(Knob);
        QCOMPARE(Knob->PositionMin(), 0.0);
        QCOMPARE(Knob->PositionMax(), Settings.Max);
        QCOMPARE(Knob->Position(), 0.0);
        QCOMPARE(Knob->KeyArrowStepSize(), 0.1);
        QCOMPARE(Knob->KeyPageStepSize(), 1.0);
        QCOMPARE(Knob->MouseWheelStepSize(), 1.0);
        QCOMPARE(Knob->KnobRadius(), 44);
        // Six major ticks leave five equal steps, which gives the labels in the table: 20000 / 5 =
        // 4000 and 100 / 5 = 20.
        QCOMPARE(Knob->TickMajorCount(), 6);
        QCOMPARE(Knob->TickMajorColor(), clRed);
        QCOMPARE(Knob->TickMajorLength(), 2);
        QCOMPARE(Knob->TickMinorCount(), 10);
        QCOMPARE(Knob->TickMinorColor(), clBlack);
        QCOMPARE(Knob->TickLabelColor(), QColor(0x80, 0x00, 0x00));
        for (int I = 0; I < Settings.Labels.size(); ++I)
            QCOMPARE(Knob->TickLabel(I), Settings.Labels[I]);
        QCOMPARE(Knob->PointerStyle(), Settings.Pointer);
        // The size is checked for the triangle pointer only; the table holds none for the dot.
        if (Settings.Pointer == TiPointerStyle::ipsTriangle)
            QCOMPARE(Knob->PointerSize(), 5);
        QCOMPARE(Knob->PointerColor(), Settings.PointerColor);
        QCOMPARE(Knob->PointerActiveColor(), clRed);
        QCOMPARE(Knob->PointerMargin(), Settings.PointerMargin);
    }

    void LedBars_data()
    {
        // In each row the starting position equals the minimum, so a bar starts empty; for
        // iLedBar1 that is 10, not 0.
        QTest::addColumn<TLedBarSettings>("Settings");
        // clang-format off
        QTest::newRow("iLedBar1") << TLedBarSettings{TiOrientation::ioVertical, 10, 20000, 10, 12000, 16000,
                                                     QColor(0x42, 0xFF, 0x4B), clYellow, clRed,
                                                     QColor(0x9B, 0x9B, 0x9B), 3, 1, TiBevelStyle::ibsRaised};
        QTest::newRow("iLedBar2") << TLedBarSettings{TiOrientation::ioVertical, 0, 100, 0, 50, 75,
                                                     QColor(0x00, 0xFF, 0xFF), clYellow, QColor(0xF4, 0x00, 0x00),
                                                     QColor(0x9B, 0x9B, 0x9B), 3, 1, TiBevelStyle::ibsRaised};
        QTest::newRow("iLedBar3") << TLedBarSettings{TiOrientation::ioHorizontal, 0, 100, 0, 50, 75,
                                                     QColor(0x00, 0xFF, 0x00), clYellow, clRed,
                                                     QColor(0x5C, 0x69, 0x94), 1, 2, TiBevelStyle::ibsLowered};
        // clang-format on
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
        // Three sections need two inner ends and three colours; the last section runs from End2 to
        // the maximum.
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
        // iLedBar1 is given 0 here and must stay at 10, then 20010 and must stop at 20000. These
        // steps come last because they move the position compared above.
        QCOMPARE(Bar->Position(), Settings.Min);
        Bar->SetPosition(Settings.Max + 10);
        QCOMPARE(Bar->Position(), Settings.Max);
    }

    void Displays_data()
    {
        // Five digits have room for the frequency knob's top value of 20000, three for the level
        // knob's 100.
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
        auto* Readout = qobject_cast<TiSevenSegmentAnalog*>(Control(QTest::currentDataTag()));
        QVERIFY(Readout);
        QCOMPARE(Readout->DigitCount(), Digits);
        QCOMPARE(Readout->Precision(), 0);
        QCOMPARE(Readout->Value(), 0.0);
        // Five digits give four spaces and "0", three give two spaces and "0".
        QCOMPARE(Readout->Text(), QString(Digits - 1, ' ') + "0"); // leading positions blank
        QCOMPARE(Readout->SegmentColor(), Lit);
        QCOMPARE(Readout->DigitSpacing(), Spacing);
        QCOMPARE(Readout->BackgroundColor(), clBlack);
        QCOMPARE(Readout->BorderStyle(), TiBevelStyle::ibsLowered);
    }

    void ComboBoxListsTheSubRangesWithNoneChosen()
    {
        const QComboBox& Combo = *FForm->ComboBox1;
        QStringList Items;
        for (int I = 0; I < Combo.count(); ++I)
            Items << Combo.itemText(I);
        // Twelve entries: the whole range, then eleven sub-ranges that each start where the one
        // before ends, from 0 up to 20000. They fit within the 15 visible items checked below, so
        // the open list needs no scrolling.
        QCOMPARE(Items, (QStringList{"весь диапазон", "0 - 10 гц", "10 - 100 гц", "100 - 1000 гц", "1000 - 3000 гц",
                                     "3000 - 5000 гц", "5000 - 7000 гц", "7000 - 10000 гц", "10000 - 12000 гц",
                                     "12000 - 15000 гц", "15000 - 17000 гц", "17000 - 20000 гц"}));
        // A QComboBox selects its first item by itself when items are added to an empty one, so
        // the form has to clear the choice after filling it.
        QCOMPARE(Combo.currentIndex(), -1);
        QCOMPARE(Combo.currentText(), QString());
        QVERIFY(!Combo.isEditable());
        QCOMPARE(Combo.maxVisibleItems(), 15);
    }

    void TimerIsSetButNotRunning()
    {
        QVERIFY(FForm->Timer1);
        // Having the form as parent ties the timer's life to it and lets findChild reach it in
        // HandlersAreConnected.
        QCOMPARE(FForm->Timer1->parent(), FForm.get());
        QCOMPARE(FForm->Timer1->interval(), 10);
        QVERIFY(!FForm->Timer1->isActive());
    }

    void WindowFieldsStartAtZero()
    {
        QCOMPARE(FForm->Dragging(), false);
        // The window's own figure starts at 0 although ToneGen1 already holds a frequency of 20,
        // as the next test shows; the two are separate values.
        QCOMPARE(FForm->CurrentFrequency(), 0);
        QCOMPARE(FForm->CurrentLevel(), 0);
    }

    // The stored settings over the component's defaults; the volumes reach the output at once.
    void ToneGeneratorHoldsItsStoredSettings()
    {
        const TToneGen& Gen = *FForm->ToneGen1;
        // The casts give the expected values the getter's own type, so QCOMPARE compares like with
        // like.
        QCOMPARE(Gen.Frequency(), std::int16_t(20));
        QCOMPARE(Gen.Duration(), std::int16_t(1000));
        QCOMPARE(Gen.Loop(), true);
        QCOMPARE(Gen.LeftVolume(), std::int16_t(0));
        QCOMPARE(Gen.RightVolume(), std::int16_t(0));
        // init() set a volume other than 0 before building the form, so a zero here can only come
        // from the form's creation.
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
            // The frequencies climb in steps of 0.5: entry 0 has 0.5, entry 1 has 1.0, entry 2 has
            // 1.5. Such values are exact in a float, so rounding cannot upset the comparison.
            QCOMPARE(Gen.AMFrequencies(I), 0.5f * float(I + 1));
        }
    }
};

QTEST_MAIN(TForm1LayoutTest)
#include "TForm1LayoutTest.moc"
