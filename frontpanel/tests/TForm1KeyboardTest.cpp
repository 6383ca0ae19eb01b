// The front panel worked with the keyboard, and after a modal warning: where the focus
// goes and how it shows, what the entry boxes' keys do, and that a control whose press
// was cut short by an exit check's warning is not left pressed. Keys go through the
// window, as a desktop delivers them.

#include <QDialog>
#include <QTest>
#include <QTimer>

#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm1Fixture.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TiKnob.h"

class TForm1KeyboardTest : public QObject, TForm1Fixture {
    Q_OBJECT

    // A key through the window, with the text a desktop gives it: Delete carries "\x7f",
    // which the test library leaves out.
    void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = {})
    {
        if (K == Qt::Key_Delete)
            QTest::sendKeyEvent(QTest::Click, Form->windowHandle(), K, QString("\x7f"), Modifiers);
        else
            QTest::keyClick(Form->windowHandle(), K, Modifiers);
    }
    QRect InWindow(const QWidget* W) const { return QRect(W->mapTo(Form, QPoint(0, 0)), W->size()); }
    bool InView(const QWidget* W) const { return Form->rect().intersects(InWindow(W)); }

    // Both entry boxes open, the extras panel open, and the timed mode, so that every
    // control with a focus of its own is in view and enabled.
    void OpenEverything()
    {
        Click(Form->SpeedButton6);
        Click(Form->SpeedButton7);
        Click(Form->SpeedButton5);
        Click(Form->CheckBox1);
    }

private slots:
    void init() { QVERIFY(OpenForm()); }

    void cleanup() { CloseForm(); }

    // The flat glyph buttons never take the focus: not at launch (where Space would then
    // open the About window), not by a click. The start button does.
    void SpeedButtonsNeverTakeTheFocus()
    {
        QVERIFY(Form->focusWidget());
        QVERIFY(!qobject_cast<TSpeedButton*>(Form->focusWidget()));
        QDialog About;
        Form->SetAboutWindow(&About);
        bool Opened = false;
        QTimer::singleShot(0, &About, [&] {
            Opened = About.isVisible();
            About.close();
        });
        Key(Qt::Key_Space);
        QTest::qWait(20);
        QVERIFY(!Opened);

        Click(Form->SpeedButton6);
        Form->Edit1->setFocus();
        for (TSpeedButton* Button : {Form->SpeedButton3, Form->SpeedButton3, Form->SpeedButton5, Form->SpeedButton5})
            Click(Button);
        QVERIFY(Form->Edit1->hasFocus());

        Click(Form->SpeedButton5);
        Click(Form->CheckBox1); // timed: the start button stays enabled
        Click(Form->LbButton1);
        QVERIFY(Form->LbButton1->hasFocus());
    }

    // With the extras panel closed its controls are out of the tab chain: this sequence
    // once reached them and switched the waveform to sawtooth and the tone to 10 ms.
    void TabStaysInTheVisibleWindow()
    {
        const QList<Qt::Key> Keys{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,  Qt::Key_Tab,  Qt::Key_Tab,
                                  Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,  Qt::Key_Tab,  Qt::Key_Tab,
                                  Qt::Key_Down, Qt::Key_Tab, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Tab,
                                  Qt::Key_Space};
        for (Qt::Key K : Keys) {
            Key(K);
            QVERIFY2(InView(Form->focusWidget()), qPrintable(Form->focusWidget()->objectName()));
        }
        QVERIFY(Form->RadioButton1->isChecked());
        QVERIFY(Form->RadioButton7->isChecked());
        QVERIFY(Form->RadioButton8->isChecked());
        QVERIFY(Form->CheckBox1->isChecked());
        QVERIFY(!Form->Edit3->isEnabled());

        // Open, the panel's controls are in the chain again; closed, the focus leaves them.
        Click(Form->SpeedButton5);
        bool Reached = false;
        for (int Tab = 0; Tab < 20 && !Reached; ++Tab) {
            Key(Qt::Key_Tab);
            Reached = Form->focusWidget() == Form->CheckBox1;
        }
        QVERIFY(Reached);
        Click(Form->SpeedButton5);
        QVERIFY(InView(Form->focusWidget()));
    }

    // The focused control looks different from the same control without the focus, also
    // when the focus came by the mouse.
    void FocusedControlsShowIt_data()
    {
        QTest::addColumn<QString>("Control");
        for (const char* Name : {"LbButton1", "LbButton2", "Edit1", "Edit2", "Edit3", "RadioButton1", "RadioButton6",
                                 "CheckBox1"})
            QTest::newRow(Name) << QString(Name);
    }

    void FocusedControlsShowIt()
    {
        QFETCH(QString, Control);
        OpenEverything();
        Click(Form->LbButton1); // a timed start enables the stop button
        auto* W = Form->findChild<QWidget*>(Control);
        QVERIFY(W && W->isVisible() && W->isEnabled());
        Form->iKnob1->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage Unfocused = W->grab().toImage();
        W->setFocus(Qt::MouseFocusReason);
        QVERIFY(W->hasFocus());
        QApplication::processEvents();
        QVERIFY(W->grab().toImage() != Unfocused);
    }

    // Delete and the other editing keys work in every entry box; typed characters are
    // still filtered.
    void EditingKeysWorkInTheEntryBoxes_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::newRow("Edit1") << "Edit1";
        QTest::newRow("Edit2") << "Edit2";
        QTest::newRow("Edit3") << "Edit3";
    }

    void EditingKeysWorkInTheEntryBoxes()
    {
        QFETCH(QString, Box);
        OpenEverything();
        auto* Edit = Form->findChild<TEdit*>(Box);
        Edit->setFocus();
        Key(Qt::Key_A, Qt::ControlModifier);
        for (Qt::Key K : {Qt::Key_1, Qt::Key_2, Qt::Key_Minus, Qt::Key_3, Qt::Key_X})
            Key(K);
        QCOMPARE(Edit->text(), QString("123"));
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
        QCOMPARE(Edit->text(), QString("23"));
        Key(Qt::Key_End);
        Key(Qt::Key_Left);
        Key(Qt::Key_Delete);
        QCOMPARE(Edit->text(), QString("2"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Edit->text(), QString("23"));
    }

    // An exit check's warning comes up while a press moves the focus; on a desktop the
    // modal box then takes the release. The pressed control must not stay pressed (a
    // knob's pointer red, a button drawn down), and the press does nothing.
    void WarningOnAPressLeavesNothingPressed_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QString>("Pressed");
        QTest::newRow("level knob") << "Edit2" << "iKnob2";
        QTest::newRow("frequency knob") << "Edit1" << "iKnob1";
        QTest::newRow("apply button") << "Edit1" << "BitBtn2";
        QTest::newRow("start button") << "Edit3" << "LbButton1";
        QTest::newRow("radio button") << "Edit3" << "RadioButton6";
        QTest::newRow("check box") << "Edit3" << "CheckBox1";
    }

    void WarningOnAPressLeavesNothingPressed()
    {
        QFETCH(QString, Box);
        QFETCH(QString, Pressed);
        OpenEverything();
        auto* Edit = Form->findChild<TEdit*>(Box);
        auto* Target = Form->findChild<QWidget*>(Pressed);
        const QPoint At = Target->mapTo(Form, Target->rect().center());
        TMessageDialog::SetHook([&](const QString&, const QString& Text) {
            Warnings << Text;
            QDialog Warning(Form);
            QTimer::singleShot(0, &Warning, [&] {
                QTest::mouseRelease(Form->windowHandle(), Qt::LeftButton, {}, At);
                Warning.accept();
            });
            Warning.exec();
        });
        Edit->setFocus();
        Edit->clear();
        const bool Checked = Form->CheckBox1->isChecked();

        QTest::mousePress(Form->windowHandle(), Qt::LeftButton, {}, At);
        QCOMPARE(Warnings.size(), 1);
        QCOMPARE(Form->focusWidget(), Target);
        if (auto* Knob = qobject_cast<TiKnob*>(Target))
            QVERIFY(!Knob->IsTurning());
        else
            QVERIFY(!qobject_cast<QAbstractButton*>(Target)->isDown());
        QTest::mouseRelease(Form->windowHandle(), Qt::LeftButton, {}, At); // a later release clicks nothing
        QVERIFY(!Form->LbButton2->isEnabled());
        QCOMPARE(Form->CheckBox1->isChecked(), Checked);
        QVERIFY(Form->RadioButton7->isChecked());
    }
};

QTEST_MAIN(TForm1KeyboardTest)
#include "TForm1KeyboardTest.moc"
