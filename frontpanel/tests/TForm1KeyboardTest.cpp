// The front panel worked with the keyboard, and after a modal warning: where the focus
// goes and how it shows, the order Tab takes, what the entry boxes' and the sub-range
// list's keys do, Enter and Escape on the start strip, and that a control whose press was
// cut short by an exit check's warning is not left pressed. Keys go through the window, as
// a desktop delivers them.

#include <QAbstractItemView>
#include <QComboBox>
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
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiSevenSegmentAnalog.h"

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

    // The flat glyph buttons take no focus at launch (where Space would then open the About
    // window), nor by a click. The start button does.
    void SpeedButtonsTakeNoFocusByAClick()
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
        for (TSpeedButton* Button : {Form->SpeedButton5, Form->SpeedButton5})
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
        QTest::addColumn<int>("Reason");
        for (const char* Name : {"LbButton1", "LbButton2", "Edit1", "Edit2", "Edit3", "RadioButton1", "RadioButton6",
                                 "CheckBox1"})
            QTest::newRow(Name) << QString(Name) << int(Qt::MouseFocusReason);
        // The knobs and the flat buttons show the focus that the keyboard brought.
        for (const char* Name : {"iKnob1", "iKnob2", "SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                 "SpeedButton5", "SpeedButton6", "SpeedButton7"})
            QTest::newRow(Name) << QString(Name) << int(Qt::TabFocusReason);
    }

    void FocusedControlsShowIt()
    {
        QFETCH(QString, Control);
        QFETCH(int, Reason);
        OpenEverything();
        Click(Form->LbButton1); // a timed start enables the stop button
        auto* W = Form->findChild<QWidget*>(Control);
        QVERIFY(W && W->isVisible() && W->isEnabled());
        (W == Form->iKnob1 ? Form->iKnob2 : Form->iKnob1)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage Unfocused = W->grab().toImage();
        W->setFocus(Qt::FocusReason(Reason));
        QVERIFY(W->hasFocus());
        QApplication::processEvents();
        QVERIFY(W->grab().toImage() != Unfocused);
    }

    // The window opens with the frequency knob ready for the keys and no focus frame
    // anywhere; Tab then goes round the panel in its order, every control that a mouse can
    // use on the way (one button of each group of choices, whose arrows choose within it).
    void TabGoesRoundThePanel()
    {
        QCOMPARE(Form->focusWidget(), Form->iKnob1);
        QVERIFY(!Form->iKnob1->ShowsFocus());
        Click(Form->SpeedButton5);
        Click(Form->CheckBox1);
        Form->Edit3->setText("30000");
        Click(Form->LbButton1); // a timed tone: the stop button is enabled
        Form->iKnob1->setFocus();
        QStringList Order;
        for (int Tab = 0; Tab < 17; ++Tab) {
            Key(Qt::Key_Tab);
            Order << Form->focusWidget()->objectName();
        }
        QCOMPARE(Order, QStringList({"SpeedButton3", "SpeedButton6", "SpeedButton7", "iKnob2", "LbButton1", "LbButton2",
                                     "RadioButton1", "RadioButton6", "RadioButton8", "CheckBox1", "Edit3",
                                     "SpeedButton4", "SpeedButton5", "SpeedButton2", "SpeedButton1", "iKnob1",
                                     "SpeedButton3"}));
        Key(Qt::Key_Backtab);
        QCOMPARE(Form->focusWidget(), Form->iKnob1);
        QVERIFY(Form->iKnob1->ShowsFocus());
    }

    // Opened by the keyboard or the mouse, a box takes the focus with its text selected, so
    // that typing replaces it. Enter applies as the hand button does and closes the box;
    // Escape closes it and applies nothing. Either way the focus goes back to the arrow.
    void EntryBoxesTakeEnterAndEscape_data()
    {
        QTest::addColumn<QString>("Arrow");
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QString>("Apply");
        QTest::addColumn<QString>("Display");
        QTest::newRow("frequency") << "SpeedButton6" << "Edit1" << "BitBtn2" << "iSevenSegmentAnalog1";
        QTest::newRow("level") << "SpeedButton7" << "Edit2" << "BitBtn3" << "iSevenSegmentAnalog2";
    }

    void EntryBoxesTakeEnterAndEscape()
    {
        QFETCH(QString, Arrow);
        QFETCH(QString, Box);
        QFETCH(QString, Apply);
        QFETCH(QString, Display);
        auto* Toggle = Form->findChild<TSpeedButton*>(Arrow);
        auto* Edit = Form->findChild<TEdit*>(Box);
        auto* Hand = Form->findChild<TBitBtn*>(Apply);
        auto* Readout = Form->findChild<TiSevenSegmentAnalog*>(Display);
        const bool Frequency = Box == "Edit1";
        auto Current = [&] { return Frequency ? Form->CurrentFrequency() : Form->CurrentLevel(); };
        Click(Form->LbButton1); // an endless tone, which an applied value restarts

        Click(Toggle);
        QVERIFY(Edit->hasFocus());
        QCOMPARE(Edit->selectedText(), QString("0"));
        for (Qt::Key K : {Qt::Key_4, Qt::Key_2})
            Key(K);
        Key(Qt::Key_Return);
        QCOMPARE(Current(), 42);
        QCOMPARE(Readout->Value(), 42.0);
        QCOMPARE(Frequency ? int(Form->ToneGen1->Frequency()) : int(Form->ToneGen1->LeftVolume()), 42);
        QVERIFY(Edit->isHidden());
        QVERIFY(Hand->isHidden());
        QCOMPARE(Form->focusWidget(), Toggle);
        QCOMPARE(Toggle->toolTip(), QString("Задать дискретно"));

        // Opened again from the keyboard; typed over, then left with Escape.
        Key(Qt::Key_Space);
        QVERIFY(Edit->hasFocus());
        QCOMPARE(Edit->selectedText(), QString("42"));
        for (Qt::Key K : {Qt::Key_7, Qt::Key_Backspace})
            Key(K);
        Key(Qt::Key_Escape);
        QVERIFY(Edit->isHidden());
        QCOMPARE(Current(), 42);
        QCOMPARE(Edit->text(), QString("42"));
        QCOMPARE(Form->focusWidget(), Toggle);
        QVERIFY(!Form->LbButton1->isEnabled()); // Escape in the box did not stop the tone
        QVERIFY(Warnings.isEmpty());

        // Enter on a text that is no number warns, as the hand button's press does, and the
        // box stays open; above the maximum it applies the maximum.
        Key(Qt::Key_Enter);
        QVERIFY(Edit->hasFocus());
        Key(Qt::Key_Backspace);
        Key(Qt::Key_Enter);
        QCOMPARE(Warnings.size(), 1);
        QVERIFY(Edit->isVisible());
        QCOMPARE(Current(), 42);
        for (Qt::Key K : {Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_9})
            Key(K);
        Key(Qt::Key_Return);
        QCOMPARE(Current(), Frequency ? 20000 : 100);
        QVERIFY(Edit->isHidden());
    }

    // Shown, the sub-range list takes the focus; Enter opens it and, in the open list,
    // picks; Escape hides it and gives the focus back to its button.
    void SubRangeListTakesTheKeys()
    {
        Key(Qt::Key_Tab);
        QCOMPARE(Form->focusWidget(), Form->SpeedButton3);
        Key(Qt::Key_Return);
        QVERIFY(Form->ComboBox1->isVisible());
        QVERIFY(Form->ComboBox1->hasFocus());
        Key(Qt::Key_Return);
        QAbstractItemView* List = Form->ComboBox1->view();
        QTRY_VERIFY(List->isVisible());
        for (int Row = 0; Row < 4; ++Row)
            QTest::keyClick(List, Qt::Key_Down);
        QTest::keyClick(List, Qt::Key_Return);
        QTRY_VERIFY(!List->isVisible());
        QCOMPARE(Form->ComboBox1->currentText(), QString("1000 - 3000 гц"));
        QCOMPARE(Form->iKnob1->PositionMin(), 1000.0);
        QCOMPARE(Form->iKnob1->PositionMax(), 3000.0);
        QCOMPARE(Form->CurrentFrequency(), 1000);
        QVERIFY(Form->ComboBox1->hasFocus());
        Key(Qt::Key_Escape);
        QVERIFY(Form->ComboBox1->isHidden());
        QCOMPARE(Form->focusWidget(), Form->SpeedButton3);
    }

    // Enter on the start button starts the tone as Space does; Escape stops it wherever the
    // focus is, the duration box included.
    void EnterStartsAndEscapeStops_data()
    {
        QTest::addColumn<int>("Start");
        QTest::addColumn<QString>("FocusAtEscape");
        QTest::newRow("Enter, Escape on the stop button") << int(Qt::Key_Return) << "LbButton2";
        QTest::newRow("keypad Enter, Escape on a knob") << int(Qt::Key_Enter) << "iKnob2";
        QTest::newRow("Space, Escape in the duration box") << int(Qt::Key_Space) << "Edit3";
    }

    void EnterStartsAndEscapeStops()
    {
        QFETCH(int, Start);
        QFETCH(QString, FocusAtEscape);
        Form->LbButton1->setFocus(Qt::TabFocusReason);
        Key(Qt::Key(Start));
        QVERIFY(!Form->LbButton1->isEnabled());
        QVERIFY(Form->ToneGen1->Loop());
        QCOMPARE(Form->height(), 699);
        Click(Form->SpeedButton5);
        Click(Form->CheckBox1); // the duration box becomes usable; the tone goes on
        Form->findChild<QWidget*>(FocusAtEscape)->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Escape);
        QVERIFY(Form->LbButton1->isEnabled());
        QVERIFY(!Form->LbButton2->isEnabled());
        QCOMPARE(Form->height(), 647);
    }

    // The menu key and Shift+F10 open the panel's menu at the focused control.
    void MenuKeysOpenTheMenu_data()
    {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void MenuKeysOpenTheMenu()
    {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        Form->LbButton1->setFocus(Qt::TabFocusReason);
        this->Key(Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QWidget* Menu = QApplication::activePopupWidget();
        QVERIFY(Menu);
        QCOMPARE(Menu->objectName(), QString("PanelMenu"));
        QVERIFY(Menu->geometry().contains(Form->LbButton1->mapToGlobal(Form->LbButton1->rect().center())));
        Menu->close();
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
