/*
 * Tests the controls by driving them with synthetic keys and mouse presses, and compares the text,
 * signals and pixels that result. A small form with two table rows serves the builder test; the
 * other tests create their controls on the stack. The editing-key test runs once for each row that
 * its data function adds. The message hook is shared by the whole program, so the test that sets
 * it also clears it.
 */
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "TBevel.h"
#include "TEdit.h"
#include "TFormBuilder.h"
#include "TImage.h"
#include "TMessageDialog.h"
#include "TPanel.h"

// A window of two rows: a panel, and an entry box on it.
struct TSmallForm : QWidget {
    TPanel* Face = nullptr;
    TEdit* Entry = nullptr;
};

// The rows here carry no settings of their own, so each kind maps to the same empty type and one
// Setup signature serves them both.
template <class T>
using TSmallSettings = TNoSettings;

struct TSmallRows : TFormBuilder<TSmallForm, TSmallSettings, TPanel, TEdit> {
    static const TControl InOrder[];
    static const TControl ChildFirst[];
};

// The second row sets the optional fields as well, so that the test can check hint, font, colour
// and flags; the first leaves them out and shows the defaults. The font's colour has its alpha in
// the top byte: 0xFF0000FF is opaque blue.
const TSmallRows::TControl TSmallRows::InOrder[] = {
    {Kind(&TSmallForm::Face), "Face", nullptr, {5, 6, 100, 50}},
    {Kind(&TSmallForm::Entry),
     "Entry",
     &TSmallForm::Face,
     {2, 3, 40, 20},
     "7",
     "Hint",
     TFont{"MS Sans Serif", 15, true, 0xFF0000FF},
     {},
     fDisabled | fHand},
};
// These are copies of the rows above, so InOrder must stay defined first: objects in one file are
// initialised in the order of their definitions.
const TSmallRows::TControl TSmallRows::ChildFirst[] = {InOrder[1], InOrder[0]};

class TControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row makes its control in its field, on its parent, with what every kind has; the
    // kind's own settings go to the table's Setup. A parent must be listed before its controls.
    void FormBuilderMakesTheRowsInOrder()
    {
        TSmallForm Form;
        QStringList SetUp;
        // Recording the names shows both that Setup ran for each row and in which order.
        const auto Setup = [&](QWidget& W, const TSmallRows::TControl&, TNoSettings) { SetUp << W.objectName(); };
        TSmallRows::Build(Form, TSmallRows::InOrder, Setup);
        QCOMPARE(SetUp, QStringList({"Face", "Entry"}));
        QCOMPARE(Form.Face->parentWidget(), &Form);
        QCOMPARE(Form.Entry->parentWidget(), Form.Face);
        QCOMPARE(Form.Entry->geometry(), QRect(2, 3, 40, 20));
        QCOMPARE(Form.Entry->toolTip(), QString("Hint"));
        QCOMPARE(Form.Entry->font().pixelSize(), 15);
        QCOMPARE(Form.Entry->palette().color(QPalette::Text), QColor(0, 0, 0xFF));
        QVERIFY(!Form.Entry->isEnabled());
        QCOMPARE(Form.Entry->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(Form.Face->isEnabled());

        TSmallForm Backwards;
        // The entry box comes first here, when the Face field that should be its parent is still
        // null.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TSmallRows::Build(Backwards, TSmallRows::ChildFirst, Setup));
    }

    void EditKeyPressMayDiscardACharacter()
    {
        TEdit Edit;
        connect(&Edit, &TEdit::KeyPress, [](QChar& Key) {
            // The key comes by reference: setting it to a null character discards it, so "1a2 -3."
            // leaves "123".
            if (!Key.isDigit() && Key != QChar(8))
                Key = QChar();
        });
        Edit.show();
        QTest::keyClicks(&Edit, "1a2 -3.");
        QCOMPARE(Edit.text(), QString("123"));
        QTest::keyClick(&Edit, Qt::Key_Backspace);
        QCOMPARE(Edit.text(), QString("12"));
        // insert changes the text without any key event, so the letter gets in.
        Edit.insert("x9"); // pasted text is not filtered
        QCOMPARE(Edit.text(), QString("12x9"));
    }

    // Editing keys do their work whatever the filter lets through; only typed characters
    // reach it. Keys are combined key codes and modifiers, applied to the text "123" with
    // the cursor at its end; the filter keeps digits only.
    void EditingKeysNeverPassTheFilter_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("Keys");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Filtered"); // the characters the filter saw
        // An int, so that it can be combined with a key code into the one number that a row
        // stores.
        const int Ctrl = Qt::ControlModifier;
        QTest::newRow("Delete") << QList<int>{Qt::Key_Home, Qt::Key_Delete} << "23" << "";
        QTest::newRow("Backspace") << QList<int>{Qt::Key_Backspace} << "12" << "";
        // Two steps left from the end put the cursor between 1 and 2, so Delete removes the 2.
        QTest::newRow("Left") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete} << "13" << "";
        QTest::newRow("Right") << QList<int>{Qt::Key_Home, Qt::Key_Right, Qt::Key_Backspace} << "23" << "";
        // Backspace then removes the 3, which shows that the cursor is at the end after both keys.
        QTest::newRow("Up and Down") << QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace} << "12" << "";
        QTest::newRow("End") << QList<int>{Qt::Key_Home, Qt::Key_End, Qt::Key_Backspace} << "12" << "";
        QTest::newRow("Ctrl+A") << QList<int>{Ctrl | Qt::Key_A, Qt::Key_Delete} << "" << "";
        // The cut empties the box, so two pastes are needed to tell a working paste from a cut
        // that did nothing.
        QTest::newRow("Ctrl+X, Ctrl+V") << QList<int>{Ctrl | Qt::Key_A, Ctrl | Qt::Key_X, Ctrl | Qt::Key_V,
                                                      Ctrl | Qt::Key_V} << "123123" << "";
        // End drops the selection; without it the paste would replace the text and leave "123".
        QTest::newRow("Ctrl+C") << QList<int>{Ctrl | Qt::Key_A, Ctrl | Qt::Key_C, Qt::Key_End, Ctrl | Qt::Key_V}
                                << "123123" << "";
        QTest::newRow("Ctrl+Z") << QList<int>{Qt::Key_Home, Qt::Key_Delete, Ctrl | Qt::Key_Z} << "123" << "";
        // All three characters reach the filter, but only the digit reaches the text.
        QTest::newRow("typed") << QList<int>{Qt::Key_4, Qt::Key_X, Qt::Key_Minus} << "1234" << "4x-";
        // clang-format on
    }

    void EditingKeysNeverPassTheFilter()
    {
        QFETCH(QList<int>, Keys);
        QFETCH(QString, Text);
        QFETCH(QString, Filtered);
        TEdit Edit;
        Edit.show();
        // setText leaves the cursor at the end, where each row's keys begin.
        Edit.setText("123");
        QString Seen;
        connect(&Edit, &TEdit::KeyPress, [&](QChar& Key) {
            // Recorded before the key may be cleared, so that rejected characters are counted too.
            Seen += Key;
            if (!Key.isDigit() && Key != QChar(8))
                Key = QChar();
        });
        for (int Key : Keys) {
            const QKeyCombination Combined = QKeyCombination::fromCombined(Key);
            // Delete as a desktop sends it, with the text "\x7f", which the test library leaves out.
            if (Combined.key() == Qt::Key_Delete)
                QTest::sendKeyEvent(QTest::Click, &Edit, Qt::Key_Delete, QString("\x7f"), Combined.keyboardModifiers());
            else
                QTest::keyClick(&Edit, Combined.key(), Combined.keyboardModifiers());
        }
        QCOMPARE(Edit.text(), Text);
        // Lower case on this side, so that the letter's case as sent does not matter.
        QCOMPARE(Seen.toLower(), Filtered);
    }

    void EditExitRunsWhenAnotherControlTakesTheFocus()
    {
        QWidget Window;
        auto* Edit = new TEdit(&Window);
        auto* Other = new TEdit(&Window);
        Other->move(0, 40);
        QSignalSpy Exits(Edit, &TEdit::Exit);
        Window.show();
        // Focus events go only to an active window; without this wait the exit might not be
        // signalled.
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        Other->setFocus(Qt::MouseFocusReason);
        QCOMPARE(Exits.count(), 1);
    }

    void PanelTakesPressesOnItsBackgroundOnly()
    {
        TPanel Outer;
        Outer.resize(200, 100);
        auto* Bevel = new TBevel(&Outer);
        Bevel->setGeometry(10, 10, 50, 30);
        auto* Image = new TImage(&Outer);
        Image->setGeometry(100, 10, 50, 30);
        QSignalSpy Downs(&Outer, &TPanel::MouseDown);
        Outer.show();
        // Qt passes a press that a child ignores up to its parent, so a count of 0 shows that
        // neither child let it through.
        QTest::mousePress(Bevel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(Image, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Downs.count(), 0);
        // This point is clear of both children: the bevel ends at column 59 and the image starts
        // at 100.
        QTest::mousePress(&Outer, Qt::RightButton, {}, QPoint(80, 70));
        QCOMPARE(Downs.count(), 1);
        QCOMPARE(Downs[0][0].value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(Downs[0][1].toInt(), 80);
        QCOMPARE(Downs[0][2].toInt(), 70);
    }

    void PanelPaintsItsColourInsideItsBevels()
    {
        TPanel Panel;
        Panel.resize(20, 20);
        Panel.SetColor(QColor(0xC4, 0xD5, 0xD9));
        Panel.SetBevelInner(TBevelCut::bvLowered);
        Panel.SetBorderSingle(true);
        // Border, lowered inner bevel and the outer bevel, which is raised by default: one pixel
        // each.
        QCOMPARE(Panel.FrameWidth(), 3);
        const QImage Shot = Panel.grab().toImage();
        // The middle of the 20 by 20 panel, well inside the frame of 3.
        QCOMPARE(Shot.pixelColor(10, 10), QColor(0xC4, 0xD5, 0xD9));
        QCOMPARE(Shot.pixelColor(0, 0), QColor(Qt::black));
    }

    void MessageHookAnswersTheBox()
    {
        QStringList Seen;
        TMessageDialog::SetHook([&](const QString& C, const QString& T) { Seen << C + "|" + T; });
        TMessageDialog::Show(nullptr, "Внимание!", "Текст");
        // The hook refers to the local Seen, so it must be gone before this function returns.
        TMessageDialog::SetHook(nullptr);
        QCOMPARE(Seen, QStringList{"Внимание!|Текст"});
    }
};

QTEST_MAIN(TControlsTest)
#include "TControlsTest.moc"
