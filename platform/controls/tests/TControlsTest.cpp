#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "TBevel.h"
#include "TEdit.h"
#include "TImage.h"
#include "TMessageDialog.h"
#include "TPanel.h"

class TControlsTest : public QObject {
    Q_OBJECT
private slots:
    void EditKeyPressMayDiscardACharacter()
    {
        TEdit Edit;
        connect(&Edit, &TEdit::KeyPress, [](QChar& Key) {
            if (!Key.isDigit() && Key != QChar(8))
                Key = QChar();
        });
        Edit.show();
        QTest::keyClicks(&Edit, "1a2 -3.");
        QCOMPARE(Edit.text(), QString("123"));
        QTest::keyClick(&Edit, Qt::Key_Backspace);
        QCOMPARE(Edit.text(), QString("12"));
        Edit.insert("x9"); // pasted text is not filtered
        QCOMPARE(Edit.text(), QString("12x9"));
    }

    void EditExitRunsWhenAnotherControlTakesTheFocus()
    {
        QWidget Window;
        auto* Edit = new TEdit(&Window);
        auto* Other = new TEdit(&Window);
        Other->move(0, 40);
        QSignalSpy Exits(Edit, &TEdit::Exit);
        Window.show();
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
        QTest::mousePress(Bevel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(Image, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Downs.count(), 0);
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
        QCOMPARE(Panel.FrameWidth(), 3);
        const QImage Shot = Panel.grab().toImage();
        QCOMPARE(Shot.pixelColor(10, 10), QColor(0xC4, 0xD5, 0xD9));
        QCOMPARE(Shot.pixelColor(0, 0), QColor(Qt::black));
    }

    void MessageHookAnswersTheBox()
    {
        QStringList Seen;
        TMessageDialog::SetHook([&](const QString& C, const QString& T) { Seen << C + "|" + T; });
        TMessageDialog::Show(nullptr, "Внимание!", "Текст");
        TMessageDialog::SetHook(nullptr);
        QCOMPARE(Seen, QStringList{"Внимание!|Текст"});
    }
};

QTEST_MAIN(TControlsTest)
#include "TControlsTest.moc"
