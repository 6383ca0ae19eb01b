// The glyph buttons' contracts: Enter and Space click, a press takes the focus before the
// click (the speed buttons take it from Tab only), a focused button shows it, a button that
// loses the mouse to a modal box or is hidden is neither down nor hot, the glyph's
// bottom-left colour is transparent, and the flat glyph button's face colours, with the hot-track colour fading
// out after the pointer leaves.

#include "TBitBtn.h"
#include "TLbButton.h"
#include "TModalExit.h"
#include "TSpeedButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QVariantAnimation>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using TMakeButton = std::function<TGlyphButton*(QWidget*)>;

void Enter(QWidget& Widget)
{
    QEnterEvent Event(QPointF(3, 3), QPointF(3, 3), Widget.mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(&Widget, &Event);
}

void Leave(QWidget& Widget)
{
    QEvent Event(QEvent::Leave);
    QApplication::sendEvent(&Widget, &Event);
}

// A pixmap of Colors, row by row; its bottom-left pixel is the last row's first.
QPixmap Pixmap(const QList<QList<QRgb>>& Rows)
{
    QImage Image(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()), QImage::Format_ARGB32);
    for (int Y = 0; Y < Rows.size(); ++Y)
        for (int X = 0; X < Rows[Y].size(); ++X)
            Image.setPixel(X, Y, Rows[Y][X]);
    return QPixmap::fromImage(Image);
}

} // namespace

Q_DECLARE_METATYPE(TMakeButton)

class TestButtons : public QObject {
    Q_OBJECT

    static void ButtonsThatTakeTheFocus()
    {
        QTest::addColumn<TMakeButton>("Make");
        QTest::newRow("TLbButton") << TMakeButton([](QWidget* P) { return new TLbButton(P); });
        QTest::newRow("TBitBtn") << TMakeButton([](QWidget* P) { return new TBitBtn(P); });
    }

private slots:
    // Enter and Space click the focused button, a speed button too.
    void KeysClickTheFocusedButton_data()
    {
        QTest::addColumn<TMakeButton>("Make");
        QTest::addColumn<int>("Key");
        for (const auto& [Name, Make] :
             {std::pair{"TLbButton", TMakeButton([](QWidget* P) { return new TLbButton(P); })},
              std::pair{"TBitBtn", TMakeButton([](QWidget* P) { return new TBitBtn(P); })},
              std::pair{"TSpeedButton", TMakeButton([](QWidget* P) { return new TSpeedButton(P); })}}) {
            for (const auto& [KeyName, Key] :
                 {std::pair{"Enter", Qt::Key_Return}, std::pair{"keypad Enter", Qt::Key_Enter},
                  std::pair{"Space", Qt::Key_Space}})
                QTest::addRow("%s, %s", Name, KeyName) << Make << int(Key);
        }
    }

    void KeysClickTheFocusedButton()
    {
        QFETCH(TMakeButton, Make);
        QFETCH(int, Key);
        QWidget Window;
        TGlyphButton* Button = Make(&Window);
        Button->resize(40, 30);
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Button->setFocus(Qt::TabFocusReason);
        QSignalSpy Clicked(Button, &TGlyphButton::Click);
        QTest::keyClick(Button, Qt::Key(Key));
        QCOMPARE(Clicked.count(), 1);
    }

    // Tab reaches a speed button and a frame shows it; a press leaves the focus where it
    // was, and a focus given in code shows no frame.
    void SpeedButtonTakesTheFocusFromTheKeyboardOnly()
    {
        QWidget Window;
        auto* Edit = new QLineEdit(&Window);
        auto* Button = new TSpeedButton(&Window);
        Button->setGeometry(100, 0, 30, 30);
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        const QImage Unfocused = Button->grab().toImage();
        QTest::mouseClick(Button, Qt::LeftButton, {}, Button->rect().center());
        QVERIFY(Edit->hasFocus());
        QTest::keyClick(Edit, Qt::Key_Tab);
        QVERIFY(Button->hasFocus());
        QVERIFY(Button->HasKeyboardFocus());
        QVERIFY(Button->grab().toImage() != Unfocused);
        Edit->setFocus();
        Button->setFocus(Qt::OtherFocusReason);
        QVERIFY(!Button->HasKeyboardFocus());
        QCOMPARE(Button->grab().toImage(), Unfocused);
    }

    void PressTakesTheFocusBeforeTheClick_data()
    {
        QTest::addColumn<TMakeButton>("Make");
        QTest::addColumn<bool>("TakesFocus");
        QTest::newRow("TLbButton") << TMakeButton([](QWidget* P) { return new TLbButton(P); }) << true;
        QTest::newRow("TSpeedButton") << TMakeButton([](QWidget* P) { return new TSpeedButton(P); }) << false;
        QTest::newRow("TBitBtn") << TMakeButton([](QWidget* P) { return new TBitBtn(P); }) << true;
    }

    void PressTakesTheFocusBeforeTheClick()
    {
        QFETCH(TMakeButton, Make);
        QFETCH(bool, TakesFocus);
        QWidget Window;
        auto* Edit = new QLineEdit(&Window);
        Edit->setGeometry(0, 0, 80, 24);
        TGlyphButton* Button = Make(&Window);
        Button->setGeometry(0, 30, 60, 30);
        Window.show();
        QApplication::setActiveWindow(&Window);
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        QVERIFY(Edit->hasFocus());

        QStringList Order;
        connect(qApp, &QApplication::focusChanged, Edit, [&](QWidget* Old, QWidget*) {
            if (Old == Edit)
                Order << "exit";
        });
        connect(Button, &TGlyphButton::Click, Button, [&] { Order << "click"; });
        QCOMPARE(Button->cursor().shape(), Qt::PointingHandCursor);

        QTest::mousePress(Button, Qt::LeftButton);
        QCOMPARE(Button->hasFocus(), TakesFocus);
        QCOMPARE(Order, TakesFocus ? QStringList("exit") : QStringList());
        QTest::mouseRelease(Button, Qt::LeftButton);
        QCOMPARE(Order, (TakesFocus ? QStringList{"exit", "click"} : QStringList{"click"}));

        // Released away from the button: no click.
        QTest::mousePress(Button, Qt::LeftButton);
        QTest::mouseRelease(Button, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(Order.count("click"), 1);

        // The keyboard reaches every button, a speed button too.
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_Tab);
        QVERIFY(Button->hasFocus());
        QObject::disconnect(qApp, &QApplication::focusChanged, Edit, nullptr); // Order goes first
    }

    void FocusedButtonShowsIt_data() { ButtonsThatTakeTheFocus(); }

    void FocusedButtonShowsIt()
    {
        QFETCH(TMakeButton, Make);
        QWidget Window;
        auto* Edit = new QLineEdit(&Window);
        TGlyphButton* Button = Make(&Window);
        Button->setGeometry(0, 30, 120, 38);
        Button->SetCaption("Пуск");
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        const QImage Unfocused = Button->grab().toImage();
        Button->setFocus(Qt::MouseFocusReason);
        QVERIFY(Button->hasFocus());
        QVERIFY(Button->grab().toImage() != Unfocused);
    }

    // The exit check of the box that had the focus shows a modal box when the press moves
    // the focus; the box takes the release. The button must not stay down, and must not
    // click on some later release.
    void ModalBoxOnThePressLeavesTheButtonUp_data() { ButtonsThatTakeTheFocus(); }

    void ModalBoxOnThePressLeavesTheButtonUp()
    {
        QFETCH(TMakeButton, Make);
        QWidget Window;
        Window.resize(200, 100);
        auto* Edit = new TModalExit(&Window);
        TGlyphButton* Button = Make(&Window);
        Button->setGeometry(0, 30, 60, 30);
        QSignalSpy Clicks(Button, &TGlyphButton::Click);
        Window.show();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        const QPoint At = Button->geometry().center();
        Edit->Arm(At);

        QTest::mousePress(Window.windowHandle(), Qt::LeftButton, {}, At);
        QCOMPARE(Edit->Boxes(), 1);
        QCOMPARE(Window.focusWidget(), Button);
        QVERIFY(!Button->isDown());
        QTest::mouseRelease(Window.windowHandle(), Qt::LeftButton, {}, At);
        QCOMPARE(Clicks.count(), 0);

        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, {}, At); // the next click works
        QCOMPARE(Clicks.count(), 1);
    }

    // A modal box takes the pointer from the whole window; hiding the button (its window
    // closing under the pointer) takes it too. Either way the button is no longer hot.
    void LosingThePointerEndsTheHover_data()
    {
        QTest::addColumn<TMakeButton>("Make");
        QTest::addColumn<bool>("Hide"); // otherwise a modal box comes up
        QTest::newRow("TLbButton hidden") << TMakeButton([](QWidget* P) { return new TLbButton(P); }) << true;
        QTest::newRow("TLbButton blocked") << TMakeButton([](QWidget* P) { return new TLbButton(P); }) << false;
        QTest::newRow("TSpeedButton hidden") << TMakeButton([](QWidget* P) { return new TSpeedButton(P); }) << true;
        QTest::newRow("TSpeedButton blocked") << TMakeButton([](QWidget* P) { return new TSpeedButton(P); }) << false;
    }

    void LosingThePointerEndsTheHover()
    {
        QFETCH(TMakeButton, Make);
        QFETCH(bool, Hide);
        QWidget Window;
        Window.resize(200, 100);
        TGlyphButton* Button = Make(&Window);
        Button->setGeometry(0, 30, 60, 30);
        Button->setFocusPolicy(Qt::NoFocus); // no focus frame comes and goes meanwhile
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        const QImage Cold = Button->grab().toImage();
        Enter(*Button);
        QVERIFY(Button->IsHot());
        if (Hide) {
            Window.hide();
            Window.show();
        } else {
            QDialog Box(&Window);
            QTimer::singleShot(0, &Box, &QDialog::accept);
            Box.exec();
        }
        QVERIFY(!Button->IsHot());
        QCOMPARE(Button->grab().toImage(), Cold);
    }

    void BottomLeftColourIsTransparent_data()
    {
        const QRgb M = qRgb(255, 0, 255), G = qRgb(0, 160, 0), O = qRgb(128, 128, 0);
        QTest::addColumn<QPixmap>("Glyph");
        QTest::addColumn<QList<bool>>("Clear"); // row by row
        QTest::newRow("magenta key") << Pixmap({{M, G, M}, {G, G, O}, {M, O, G}})
                                     << QList<bool>{true, false, true, false, false, false, true, false, false};
        QTest::newRow("olive key") << Pixmap({{M, G, M}, {G, G, O}, {O, M, G}})
                                   << QList<bool>{false, false, false, false, false, true, true, false, false};
        QTest::newRow("one colour") << Pixmap({{G, G}, {G, G}}) << QList<bool>{true, true, true, true};
    }

    void BottomLeftColourIsTransparent()
    {
        QFETCH(QPixmap, Glyph);
        QFETCH(QList<bool>, Clear);
        TSpeedButton Button;
        Button.SetGlyph(Glyph);
        const QImage Before = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage After = Button.Glyph().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(After.size(), Before.size());
        for (int Index = 0; Index < Clear.size(); ++Index) {
            const int X = Index % After.width(), Y = Index / After.width();
            if (Clear[Index])
                QCOMPARE(qAlpha(After.pixel(X, Y)), 0);
            else
                QCOMPARE(After.pixel(X, Y), Before.pixel(X, Y));
        }
    }

    void LbButtonFaceColours()
    {
        TLbButton Button;
        Button.SetColor(QColor(0xDD, 0xFF, 0xDF));
        Button.SetColorWhenDown(QColor(0xFF, 0x9D, 0x8C));
        Button.SetHotTrackColor(QColor(0xEA, 0xCF, 0x80));
        QCOMPARE(Button.FaceColor(), QColor(0xDD, 0xFF, 0xDF));

        Enter(Button);
        QVERIFY(Button.IsHot());
        QCOMPARE(Button.FaceColor(), QColor(0xEA, 0xCF, 0x80));
        Button.setDown(true);
        QCOMPARE(Button.FaceColor(), QColor(0xFF, 0x9D, 0x8C));
        Button.setDown(false);

        // Disabled, it shows its own colour, and the pointer does not light it.
        Button.SetColor(QColor(0x80, 0x80, 0x80));
        Button.setEnabled(false);
        QCOMPARE(Button.FaceColor(), QColor(0x80, 0x80, 0x80));
        Leave(Button);
        Enter(Button);
        QVERIFY(!Button.IsHot());
        Button.setEnabled(true);
        QCOMPARE(Button.FaceColor(), QColor(0x80, 0x80, 0x80));
    }

    void HotTrackColourFadesOutAfterLeaving()
    {
        TLbButton Button;
        Button.SetColor(Qt::white);
        Button.SetHotTrackColor(QColor(0xEA, 0xCF, 0x80));
        Enter(Button);
        Leave(Button);
        QVERIFY(!Button.IsHot());
        QVERIFY(Button.IsFading());
        QCOMPARE(Button.FaceColor(), QColor(0xEA, 0xCF, 0x80)); // the fade starts from hot

        // Step the fade by hand instead of waiting for it.
        auto* Fade = Button.findChild<QVariantAnimation*>();
        QVERIFY(Fade);
        Fade->setCurrentTime(TLbButton::FadeMilliseconds / 2);
        const QColor Halfway = Button.FaceColor();
        QVERIFY(Halfway != QColor(Qt::white) && Halfway != QColor(0xEA, 0xCF, 0x80));
        Fade->setCurrentTime(TLbButton::FadeMilliseconds);
        QCOMPARE(Button.FaceColor(), QColor(Qt::white));
        QVERIFY(!Button.IsFading());

        // Entering again during a fade lights it fully at once.
        Enter(Button);
        Leave(Button);
        Enter(Button);
        QVERIFY(!Button.IsFading());
        QCOMPARE(Button.FaceColor(), QColor(0xEA, 0xCF, 0x80));

        // Without SlowDecease the colour goes at once.
        Button.SetSlowDecease(false);
        Leave(Button);
        QVERIFY(!Button.IsFading());
        QCOMPARE(Button.FaceColor(), QColor(Qt::white));
    }
};

QTEST_MAIN(TestButtons)
#include "TestButtons.moc"
