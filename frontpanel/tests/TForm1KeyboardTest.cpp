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
#include "TFocusFrame.h"
#include "TLbButton.h"
#include "TMessageDialog.h"
#include "TPanelFixture.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiSevenSegmentAnalog.h"

class TForm1KeyboardTest : public QObject, TPanelFixture {
    Q_OBJECT

    // A key through the window, with the text a desktop gives it: Delete carries "\x7f",
    // which the test library leaves out.
    void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = {})
    {
        if (K == Qt::Key_Delete)
            QTest::sendKeyEvent(QTest::Click, FForm->windowHandle(), K, QString("\x7f"), Modifiers);
        else
            QTest::keyClick(FForm->windowHandle(), K, Modifiers);
    }
    QRect InWindow(const QWidget* W) const { return QRect(W->mapTo(FForm.get(), QPoint(0, 0)), W->size()); }
    bool InView(const QWidget* W) const { return FForm->rect().intersects(InWindow(W)); }

    // Both entry boxes open, the extras panel open, and the timed mode, so that every
    // control with a focus of its own is in view and enabled.
    void OpenEverything()
    {
        Click(FForm->SpeedButton6);
        Click(FForm->SpeedButton7);
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
    }

private slots:
    void init() { QVERIFY(OpenForm()); }

    void cleanup() { CloseForm(); }

    // The flat glyph buttons take no focus at launch (where Space would then open the About
    // window), nor by a click. The start button does.
    void SpeedButtonsTakeNoFocusByAClick()
    {
        QVERIFY(FForm->focusWidget());
        QVERIFY(!qobject_cast<TSpeedButton*>(FForm->focusWidget()));
        QDialog About;
        FForm->SetAboutWindow(&About);
        bool Opened = false;
        QTimer::singleShot(0, &About, [&] {
            Opened = About.isVisible();
            About.close();
        });
        Key(Qt::Key_Space);
        QTest::qWait(20);
        QVERIFY(!Opened);

        Click(FForm->SpeedButton6);
        FForm->Edit1->setFocus();
        for (TSpeedButton* Button : {FForm->SpeedButton5, FForm->SpeedButton5})
            Click(Button);
        QVERIFY(FForm->Edit1->hasFocus());

        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1); // timed: the start button stays enabled
        Click(FForm->LbButton1);
        QVERIFY(FForm->LbButton1->hasFocus());
    }

    // With the extras panel closed its controls are out of the tab chain: this sequence
    // once reached them and switched the waveform to sawtooth and the tone to 10 ms.
    void TabStaysInTheVisibleWindow()
    {
        const QList<Qt::Key> Keys{Qt::Key_Tab,  Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,  Qt::Key_Tab,  Qt::Key_Tab,
                                  Qt::Key_Tab,  Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,  Qt::Key_Down, Qt::Key_Tab,
                                  Qt::Key_Left, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space};
        for (Qt::Key K : Keys) {
            Key(K);
            QVERIFY2(InView(FForm->focusWidget()), qPrintable(FForm->focusWidget()->objectName()));
        }
        QVERIFY(FForm->RadioButton1->isChecked());
        QVERIFY(FForm->RadioButton7->isChecked());
        QVERIFY(FForm->RadioButton8->isChecked());
        QVERIFY(FForm->CheckBox1->isChecked());
        QVERIFY(!FForm->Edit3->isEnabled());

        // Open, the panel's controls are in the chain again; closed, the focus leaves them.
        Click(FForm->SpeedButton5);
        bool Reached = false;
        for (int Tab = 0; Tab < 20 && !Reached; ++Tab) {
            Key(Qt::Key_Tab);
            Reached = FForm->focusWidget() == FForm->CheckBox1;
        }
        QVERIFY(Reached);
        Click(FForm->SpeedButton5);
        QVERIFY(InView(FForm->focusWidget()));
    }

    // The focused control looks different from the same control without the focus, also
    // when the focus came by the mouse.
    void FocusedControlsShowIt_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<int>("Reason");
        for (const char* Name :
             {"LbButton1", "LbButton2", "Edit1", "Edit2", "Edit3", "RadioButton1", "RadioButton6", "CheckBox1"})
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
        Click(FForm->LbButton1); // a timed start enables the stop button
        auto* W = FForm->findChild<QWidget*>(Control);
        QVERIFY(W && W->isVisible() && W->isEnabled());
        (W == FForm->iKnob1 ? FForm->iKnob2 : FForm->iKnob1)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage Unfocused = W->grab().toImage();
        W->setFocus(Qt::FocusReason(Reason));
        QVERIFY(W->hasFocus());
        QApplication::processEvents();
        const QImage Focused = W->grab().toImage();
        QVERIFY(Focused != Unfocused);
        if (qobject_cast<QLineEdit*>(W))
            return; // a box shows its caret
        // A frame of the panel's text colour, not a faint one: its line is that colour.
        int Framed = 0;
        for (int Y = 0; Y < Focused.height(); ++Y)
            for (int X = 0; X < Focused.width(); ++X)
                Framed += Focused.pixel(X, Y) != Unfocused.pixel(X, Y) && Focused.pixel(X, Y) == TFocusFrame::Color;
        QVERIFY2(Framed >= Focused.width() + Focused.height() / 2 || Framed >= 60, qPrintable(QString::number(Framed)));
    }

    // The window opens with the frequency knob ready for the keys and no focus frame
    // anywhere; Tab then goes round the panel in its order, every control that a mouse can
    // use on the way (one button of each group of choices, whose arrows choose within it).
    void TabGoesRoundThePanel()
    {
        QCOMPARE(FForm->focusWidget(), FForm->iKnob1);
        QVERIFY(!FForm->iKnob1->ShowsFocus());
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        FForm->Edit3->setText("30000");
        Click(FForm->LbButton1); // a timed tone: the stop button is enabled
        FForm->iKnob1->setFocus();
        QStringList Order;
        for (int Tab = 0; Tab < 17; ++Tab) {
            Key(Qt::Key_Tab);
            Order << FForm->focusWidget()->objectName();
        }
        QCOMPARE(Order,
                 QStringList({"SpeedButton3", "SpeedButton6", "SpeedButton7", "iKnob2", "LbButton1", "LbButton2",
                              "RadioButton1", "RadioButton6", "RadioButton8", "CheckBox1", "Edit3", "SpeedButton4",
                              "SpeedButton5", "SpeedButton2", "SpeedButton1", "iKnob1", "SpeedButton3"}));
        Key(Qt::Key_Backtab);
        QCOMPARE(FForm->focusWidget(), FForm->iKnob1);
        QVERIFY(FForm->iKnob1->ShowsFocus());
    }

    // Opened by the keyboard or the mouse, a box takes the focus with its text selected, so
    // that typing replaces it. Enter applies as the hand button does and closes the box;
    // Escape closes it and applies nothing. Either way the focus goes back to the arrow.
    void EntryBoxesTakeEnterAndEscape_data()
    {
        // clang-format off
        QTest::addColumn<QString>("Arrow");
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QString>("Apply");
        QTest::addColumn<QString>("ReadoutName");
        QTest::newRow("frequency") << "SpeedButton6" << "Edit1" << "BitBtn2" << "iSevenSegmentAnalog1";
        QTest::newRow("level") << "SpeedButton7" << "Edit2" << "BitBtn3" << "iSevenSegmentAnalog2";
        // clang-format on
    }

    void EntryBoxesTakeEnterAndEscape()
    {
        QFETCH(QString, Arrow);
        QFETCH(QString, Box);
        QFETCH(QString, Apply);
        QFETCH(QString, ReadoutName);
        auto* Toggle = FForm->findChild<TSpeedButton*>(Arrow);
        auto* Edit = FForm->findChild<TEdit*>(Box);
        auto* Hand = FForm->findChild<TBitBtn*>(Apply);
        auto* Readout = FForm->findChild<TiSevenSegmentAnalog*>(ReadoutName);
        const bool Frequency = Box == "Edit1";
        auto Current = [&] { return Frequency ? FForm->CurrentFrequency() : FForm->CurrentLevel(); };
        Click(FForm->LbButton1); // an endless tone, which an applied value restarts

        Click(Toggle);
        QVERIFY(Edit->hasFocus());
        QCOMPARE(Edit->selectedText(), QString("0"));
        for (Qt::Key K : {Qt::Key_4, Qt::Key_2})
            Key(K);
        Key(Qt::Key_Return);
        QCOMPARE(Current(), 42);
        QCOMPARE(Readout->Value(), 42.0);
        QCOMPARE(Frequency ? int(FForm->ToneGen1->Frequency()) : int(FForm->ToneGen1->LeftVolume()), 42);
        QVERIFY(Edit->isHidden());
        QVERIFY(Hand->isHidden());
        QCOMPARE(FForm->focusWidget(), Toggle);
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
        QCOMPARE(FForm->focusWidget(), Toggle);
        QVERIFY(!FForm->LbButton1->isEnabled()); // Escape in the box did not stop the tone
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
        QCOMPARE(FForm->focusWidget(), FForm->SpeedButton3);
        Key(Qt::Key_Return);
        QVERIFY(FForm->ComboBox1->isVisible());
        QVERIFY(FForm->ComboBox1->hasFocus());
        Key(Qt::Key_Return);
        QAbstractItemView* List = FForm->ComboBox1->view();
        QTRY_VERIFY(List->isVisible());
        for (int Row = 0; Row < 4; ++Row)
            QTest::keyClick(List, Qt::Key_Down);
        QTest::keyClick(List, Qt::Key_Return);
        QTRY_VERIFY(!List->isVisible());
        QCOMPARE(FForm->ComboBox1->currentText(), QString("1000 - 3000 гц"));
        QCOMPARE(FForm->iKnob1->PositionMin(), 1000.0);
        QCOMPARE(FForm->iKnob1->PositionMax(), 3000.0);
        QCOMPARE(FForm->CurrentFrequency(), 1000);
        QVERIFY(FForm->ComboBox1->hasFocus());
        Key(Qt::Key_Escape);
        QVERIFY(FForm->ComboBox1->isHidden());
        QCOMPARE(FForm->focusWidget(), FForm->SpeedButton3);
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
        FForm->LbButton1->setFocus(Qt::TabFocusReason);
        Key(Qt::Key(Start));
        QVERIFY(!FForm->LbButton1->isEnabled());
        QVERIFY(FForm->ToneGen1->Loop());
        QCOMPARE(FForm->height(), 699);
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1); // the duration box becomes usable; the tone goes on
        FForm->findChild<QWidget*>(FocusAtEscape)->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Escape);
        QVERIFY(FForm->LbButton1->isEnabled());
        QVERIFY(!FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->height(), 647);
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
        FForm->LbButton1->setFocus(Qt::TabFocusReason);
        this->Key(Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QWidget* Menu = QApplication::activePopupWidget();
        QVERIFY(Menu);
        QCOMPARE(Menu->objectName(), QString("PanelMenu"));
        QVERIFY(Menu->geometry().contains(FForm->LbButton1->mapToGlobal(FForm->LbButton1->rect().center())));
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
        auto* Edit = FForm->findChild<TEdit*>(Box);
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
        // clang-format off
        QTest::addColumn<QString>("Box");
        QTest::addColumn<QString>("Pressed");
        QTest::newRow("level knob") << "Edit2" << "iKnob2";
        QTest::newRow("frequency knob") << "Edit1" << "iKnob1";
        QTest::newRow("apply button") << "Edit1" << "BitBtn2";
        QTest::newRow("start button") << "Edit3" << "LbButton1";
        QTest::newRow("radio button") << "Edit3" << "RadioButton6";
        QTest::newRow("check box") << "Edit3" << "CheckBox1";
        // clang-format on
    }

    void WarningOnAPressLeavesNothingPressed()
    {
        QFETCH(QString, Box);
        QFETCH(QString, Pressed);
        OpenEverything();
        auto* Edit = FForm->findChild<TEdit*>(Box);
        auto* Target = FForm->findChild<QWidget*>(Pressed);
        const QPoint At = Target->mapTo(FForm.get(), Target->rect().center());
        TMessageDialog::SetHook([&](const QString&, const QString& Text) {
            Warnings << Text;
            QDialog Warning(FForm.get());
            QTimer::singleShot(0, &Warning, [&] {
                QTest::mouseRelease(FForm->windowHandle(), Qt::LeftButton, {}, At);
                Warning.accept();
            });
            Warning.exec();
        });
        Edit->setFocus();
        Edit->clear();
        const bool Checked = FForm->CheckBox1->isChecked();

        QTest::mousePress(FForm->windowHandle(), Qt::LeftButton, {}, At);
        QCOMPARE(Warnings.size(), 1);
        QCOMPARE(FForm->focusWidget(), Target);
        if (auto* Knob = qobject_cast<TiKnob*>(Target))
            QVERIFY(!Knob->IsTurning());
        else
            QVERIFY(!qobject_cast<QAbstractButton*>(Target)->isDown());
        QTest::mouseRelease(FForm->windowHandle(), Qt::LeftButton, {}, At); // a later release clicks nothing
        QVERIFY(!FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->CheckBox1->isChecked(), Checked);
        QVERIFY(FForm->RadioButton7->isChecked());
    }
};

QTEST_MAIN(TForm1KeyboardTest)
#include "TForm1KeyboardTest.moc"
