// What assistive technology learns of the painted widgets through Qt's accessibility
// interface, the one the desktop's AT-SPI bridge reads: the knob is a slider with its
// name, range and value, and turns when a screen reader sets it; the LED bar is a progress
// bar; the seven-segment readout is text with the value it shows; a glyph button is named
// by its hint, or by its caption without one. (That a change is announced needs an active
// bridge, which the offscreen platform has none of: tests/desktop hears it over AT-SPI.)

#include "TBitBtn.h"
#include "TLbButton.h"
#include "TSpeedButton.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

#include <QAccessible>
#include <QtTest>
#include <memory>

class TestAccessibility : public QObject {
    Q_OBJECT

    QWidget FWindow;

private slots:
    void initTestCase()
    {
        FWindow.resize(400, 300);
        FWindow.show();
    }

    void KnobIsASlider()
    {
        auto* Knob = new TiKnob(&FWindow);
        Knob->SetPositionMax(20000);
        Knob->setAccessibleName("Частота сигнала, Гц");
        Knob->setToolTip("Задайте частоту сигнала");
        QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Knob);
        QVERIFY(A);
        QCOMPARE(A->role(), QAccessible::Slider);
        QCOMPARE(A->text(QAccessible::Name), QString("Частота сигнала, Гц"));
        QCOMPARE(A->text(QAccessible::Description), QString("Задайте частоту сигнала"));
        QAccessibleValueInterface* Value = A->valueInterface();
        QVERIFY(Value);
        QCOMPARE(Value->minimumValue().toDouble(), 0.0);
        QCOMPARE(Value->maximumValue().toDouble(), 20000.0);
        QCOMPARE(Value->minimumStepSize().toDouble(), Knob->KeyArrowStepSize());

        Knob->setFocus();
        QTest::keyClick(Knob, Qt::Key_PageUp);
        Knob->SetPosition(1000);
        QCOMPARE(Value->currentValue().toDouble(), 1000.0);
        QCOMPARE(A->text(QAccessible::Value), QString("1000"));

        // Set by a screen reader, the knob turns as under the user's hand.
        QSignalSpy Turned(Knob, &TiKnob::PositionChangeUser);
        Value->setCurrentValue(1234.5);
        QCOMPARE(Knob->Position(), 1234.5);
        QCOMPARE(Turned.count(), 1);
        QCOMPARE(A->text(QAccessible::Value), QString("1234.5"));
    }

    // Without a name of its own, a widget is known by its hint.
    void LedBarIsAProgressBar()
    {
        auto* Bar = new TiLedBar(&FWindow);
        Bar->SetPositionMin(10);
        Bar->SetPositionMax(20000);
        Bar->SetHint("Частота сигнала 440 Гц.");
        QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Bar);
        QCOMPARE(A->role(), QAccessible::ProgressBar);
        QCOMPARE(A->text(QAccessible::Name), QString("Частота сигнала 440 Гц."));
        Bar->SetPosition(440);
        QCOMPARE(A->valueInterface()->currentValue().toDouble(), 440.0);
        QCOMPARE(A->valueInterface()->minimumValue().toDouble(), 10.0);
        QCOMPARE(A->valueInterface()->maximumValue().toDouble(), 20000.0);
        QCOMPARE(A->text(QAccessible::Value), QString("440"));
        A->valueInterface()->setCurrentValue(50); // an indicator only
        QCOMPARE(Bar->Position(), 440.0);
    }

    void ReadoutIsTextWithItsValue()
    {
        auto* Readout = new TiSevenSegmentAnalog(&FWindow);
        Readout->SetDigitCount(5);
        Readout->setAccessibleName("Частота сигнала, Гц");
        Readout->SetValue(1000);
        QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Readout);
        QCOMPARE(A->role(), QAccessible::StaticText);
        QCOMPARE(A->text(QAccessible::Name), QString("Частота сигнала, Гц"));
        QCOMPARE(A->text(QAccessible::Value), QString("1000"));
        QCOMPARE(A->valueInterface()->currentValue().toDouble(), 1000.0);
        QCOMPARE(A->valueInterface()->maximumValue().toDouble(), 99999.0);
    }

    void GlyphButtonsAreNamedByTheirHints()
    {
        auto* Speed = new TSpeedButton(&FWindow);
        Speed->setToolTip(" Задать дискретно");
        auto* Apply = new TBitBtn(&FWindow);
        Apply->setToolTip("Задать частоту");
        auto* Start = new TLbButton(&FWindow);
        Start->SetCaption("Включить сигнал ");
        auto* About = new TSpeedButton(&FWindow);
        About->SetCaption(" О программе. ");
        const std::pair<QWidget*, QString> Cases[] = {{Speed, "Задать дискретно"},
                                                      {Apply, "Задать частоту"},
                                                      {Start, "Включить сигнал"},
                                                      {About, "О программе."}};
        for (const auto& [Button, Name] : Cases) {
            QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Button);
            QCOMPARE(A->role(), QAccessible::Button);
            QCOMPARE(A->text(QAccessible::Name), Name);
        }
        // The name follows the hint as the panel changes it.
        Speed->setToolTip("Скрыть");
        QCOMPARE(QAccessible::queryAccessibleInterface(Speed)->text(QAccessible::Name), QString("Скрыть"));
        Start->setToolTip("Включить сигнал генератора");
        QCOMPARE(QAccessible::queryAccessibleInterface(Start)->text(QAccessible::Name),
                 QString("Включить сигнал генератора"));
        // Pressed by a screen reader, it clicks.
        QSignalSpy Clicked(Apply, &TGlyphButton::Click);
        QAccessible::queryAccessibleInterface(Apply)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(Clicked.count(), 1);
    }
};

QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
