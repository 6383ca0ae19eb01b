// One half of the panel on its own: which parts a shown value reaches, and what leaving
// the entry box does with what was typed.

#include <QTest>

#include "TBitBtn.h"
#include "TEdit.h"
#include "TReadout.h"
#include "TSpeedButton.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

class TReadoutTest : public QObject {
    Q_OBJECT

    QWidget Window;
    TiKnob* Knob = nullptr;
    TiLedBar* Bar = nullptr;
    TiSevenSegmentAnalog* Display = nullptr;
    TEdit* Entry = nullptr;
    TSpeedButton* Toggle = nullptr;
    TBitBtn* Apply = nullptr;

    TReadout Half() const { return {*Knob, *Bar, *Display, *Entry, *Toggle, *Apply, 100, "Введите значение."}; }

    // The knob at Position inside Lo to Hi; the other parts show 7.
    void Set(double Lo, double Hi, double Position, const QString& Text = "7")
    {
        Knob->SetPositionMin(Lo);
        Knob->SetPositionMax(Hi);
        Knob->SetPosition(Position);
        Bar->SetPosition(7);
        Display->SetValue(7);
        Entry->setText(Text);
    }

private slots:
    void init()
    {
        Knob = new TiKnob(&Window);
        Bar = new TiLedBar(&Window);
        Display = new TiSevenSegmentAnalog(&Window);
        Entry = new TEdit(&Window);
        Toggle = new TSpeedButton(&Window);
        Apply = new TBitBtn(&Window);
        Display->SetDigitCount(5);
        Display->SetPrecision(0);
    }

    void cleanup() { qDeleteAll(Window.children()); }

    // A value reaches every part but its source, as the knob holds it.
    void ShowReachesEveryPartButItsSource()
    {
        using S = TReadout::TSource;
        struct TCase {
            S From;
            double Lo, Hi, Value;
            double Knob;   // afterwards
            int Shown;     // on the bar and the display
            QString Entry; // afterwards
        };
        const TCase Cases[] = {
            {S::Knob, 0, 100, 41.6, 41.6, 42, "42"}, // the knob keeps its fraction
            {S::Knob, 0, 100, 2.5, 2.5, 2, "2"},     // halves round to even
            {S::Entry, 0, 100, 55, 55, 55, "7"},     // the box keeps what was typed
            {S::Entry, 10, 50, 100, 50, 50, "7"},    // a narrowed knob holds the value back
            {S::Entry, 0, 100, -5, 0, 0, "7"},       {S::Panel, 10, 100, 10, 10, 10, "10"},
        };
        for (const TCase& C : Cases) {
            Set(C.Lo, C.Hi, C.From == S::Knob ? C.Value : 3);
            QCOMPARE(Half().Show(C.From, C.Value), C.Shown);
            QCOMPARE(Knob->Position(), C.Knob);
            QCOMPARE(Bar->Position(), double(C.Shown));
            QCOMPARE(Display->Value(), double(C.Shown));
            QCOMPARE(Entry->text(), C.Entry);
        }
        // A value from the knob leaves the knob alone, even one that it does not hold.
        Set(0, 100, 3);
        QCOMPARE(Half().Show(S::Knob, 41.6), 42);
        QCOMPARE(Knob->Position(), 3.0);
        QCOMPARE(Display->Value(), 42.0);
    }

    // Leaving the box: a non-number becomes "0" for a warning; a number above the maximum
    // becomes the maximum and moves the other parts there; any other number stays alone.
    void CheckEntryMendsWhatWasTyped()
    {
        struct TCase {
            QString Typed;
            bool Number;
            QString Entry;
            double Knob, Shown;
        };
        const TCase Cases[] = {
            {"", false, "0", 3, 7},
            {"12x", false, "0", 3, 7},
            {"99999999999", false, "0", 3, 7}, // beyond 32 bits
            {"150", true, "100", 100, 100},
            {"100", true, "100", 3, 7},
            {"007", true, "007", 3, 7},
            {"-5", true, "-5", 3, 7},
        };
        for (const TCase& C : Cases) {
            Set(0, 100, 3, C.Typed);
            QCOMPARE(Half().CheckEntry(), C.Number);
            QCOMPARE(Entry->text(), C.Entry);
            QCOMPARE(Knob->Position(), C.Knob);
            QCOMPARE(Display->Value(), C.Shown);
            QCOMPARE(Bar->Position(), C.Shown);
        }
        Set(10, 50, 20, "150"); // a narrowed knob: the box says the maximum, the rest what the knob holds
        QVERIFY(Half().CheckEntry());
        QCOMPARE(Entry->text(), QString("100"));
        QCOMPARE(Display->Value(), 50.0);
    }
};

QTEST_MAIN(TReadoutTest)
#include "TReadoutTest.moc"
