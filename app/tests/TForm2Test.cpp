// The About window: its fixed layout on a gradient, its nine lines that cannot be edited,
// where it opens, and that closing only hides it, so it shows the same again.

#include "TForm2.h"

#include <QClipboard>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "TForm1.h"
#include "TSpeedButton.h"
#include "TiGradient.h"
#include "Version.h"

namespace {

const QColor GradientStart(0x80, 0x80, 0xC0);
const QColor GradientStop(0x00, 0x00, 0x40);
const QColor WindowColour(0xB0, 0xC0, 0xDF);
const QString OkCaption = QString::fromUtf16(u"\u041E\u041A"); // Cyrillic О and К

QStringList Lines(const QTextEdit& Edit) { return Edit.toPlainText().split('\n'); }

// What one modal showing looked like from inside it.
struct TShowing {
    QWidget* Modal = nullptr;
    QPoint Pos;
    QString Caption;
    QStringList Lines;
    bool StillOpen = false;
};

} // namespace

class TForm2Test : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm2> FForm;

private slots:
    void init() { FForm = std::make_unique<TForm2>(); }
    void cleanup() { FForm.reset(); }

    void Window()
    {
        QVERIFY(FForm->isHidden());
        QCOMPARE(FForm->windowTitle(), QString("О программе !"));
        QCOMPARE(FForm->size(), QSize(334, 177));
        QCOMPARE(FForm->minimumSize(), QSize(334, 177));
        QCOMPARE(FForm->maximumSize(), QSize(334, 177));
        // Borderless as the panel: nothing to maximise; ОК closes it.
        QVERIFY(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!FForm->windowIcon().isNull());
    }

    void Controls()
    {
        const TiGradient& Gradient = *FForm->iGradient1;
        QCOMPARE(Gradient.parentWidget(), FForm.get());
        QCOMPARE(Gradient.geometry(), QRect(0, 0, 336, 188));
        QCOMPARE(Gradient.ColorStart(), GradientStart);
        QCOMPARE(Gradient.ColorStop(), GradientStop);
        QCOMPARE(Gradient.Direction(), TiGradientDirection::igdTopBottom);

        const QTextEdit& Text = *FForm->RichEdit1;
        QCOMPARE(Text.parentWidget(), FForm->iGradient1);
        QCOMPARE(Text.geometry(), QRect(10, 10, 316, 119));
        QVERIFY(Text.isReadOnly());
        QCOMPARE(Text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(Text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        const TSpeedButton& Button = *FForm->SpeedButton1;
        QCOMPARE(Button.parentWidget(), FForm->iGradient1);
        QCOMPARE(Button.geometry(), QRect(8, 138, 318, 31));
        QCOMPARE(Button.Caption(), OkCaption);
        QVERIFY(Button.Caption() != QString("OK"));
        QCOMPARE(Button.toolTip(), QString("Закрыть окно"));
        QCOMPARE(Button.cursor().shape(), Qt::PointingHandCursor);
    }

    // One line per pixel row over the gradient's 188 rows; the window shows rows 0 to 176,
    // so its bottom row is a little lighter than the stop colour, and none of the window's
    // own colour shows.
    void GradientFillsTheWindow()
    {
        QCOMPARE(TiGradient::LineColor(GradientStart, GradientStop, 0, 188), GradientStart);
        QCOMPARE(TiGradient::LineColor(GradientStart, GradientStop, 187, 188), GradientStop);
        const QImage Shot = FForm->grab().toImage();
        QCOMPARE(Shot.size(), QSize(334, 177));
        for (int Y = 0; Y < Shot.height(); ++Y) {
            const QColor Row = TiGradient::LineColor(GradientStart, GradientStop, Y, 188);
            QCOMPARE(Shot.pixelColor(0, Y), Row);
            QCOMPARE(Shot.pixelColor(Shot.width() - 1, Y), Row);
        }
        QCOMPARE(Shot.pixelColor(0, 176), QColor(0x08, 0x08, 0x48));
        for (int Y = 0; Y < Shot.height(); ++Y)
            for (int X = 0; X < Shot.width(); ++X)
                QVERIFY2(Shot.pixelColor(X, Y) != WindowColour, qPrintable(QString("at %1,%2").arg(X).arg(Y)));
    }

    // The credit lines' wording is free; their leading blanks are not.
    void NineLinesOfText()
    {
        const QStringList Shown = Lines(*FForm->RichEdit1);
        QCOMPARE(Shown, TForm2::Text());
        QCOMPARE(Shown.size(), 9);
        QCOMPARE(Shown[0], QString(20, ' '));
        QCOMPARE(Shown[1], QString(25, ' ') + "Звуковой генератор.");
        QCOMPARE(Shown[2], QString());
        QVERIFY(Shown[3].startsWith(QString(2, ' ')) && !Shown[3].at(2).isSpace());
        QVERIFY(Shown[4].startsWith(QString(13, ' ')) && !Shown[4].at(13).isSpace());
        QCOMPARE(Shown[5], QString(13, ' ') + "Версия  " + SoundgenVersion);
        for (int I = 6; I < 9; ++I)
            QCOMPARE(Shown[I], QString());
    }

    void TypingChangesNothing()
    {
        QTextEdit* Text = FForm->RichEdit1;
        const QString Before = Text->toPlainText();
        QGuiApplication::clipboard()->setText("вставка");
        QTest::keyClicks(Text, "abc 1");
        QKeyEvent Cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "Ж");
        QApplication::sendEvent(Text, &Cyrillic);
        QTest::keyClick(Text, Qt::Key_Return);
        QTest::keyClick(Text, Qt::Key_Backspace);
        QTest::keyClick(Text, Qt::Key_Delete);
        QTest::keyClick(Text, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(Text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Text, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(Text, Qt::Key_Delete);
        QCOMPARE(Text->toPlainText(), Before);
    }

    // Centred means the whole window, frame and title bar included.
    void OpensCentredTheFirstTime()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        QCOMPARE(FForm->frameGeometry().center(), FForm->screen()->availableGeometry().center());
    }

    void ReopensWhereItWasLeft()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->move(40, 50);
        FForm->close();
        QVERIFY(FForm->isHidden());
        FForm->show();
        QCOMPARE(FForm->pos(), QPoint(40, 50));
    }

    // Every way of closing only hides the window; shown again, it is the same.
    void ClosingHidesIt_data()
    {
        QTest::addColumn<int>("Way");
        QTest::newRow("OK button") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Escape key") << 2;
    }

    void ClosingHidesIt()
    {
        QFETCH(int, Way);
        QPointer<TForm2> Form(FForm.get());
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        const QStringList Before = Lines(*FForm->RichEdit1);
        switch (Way) {
        case 0: QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton); break;
        case 1: FForm->close(); break;
        case 2: QTest::keyClick(FForm->RichEdit1, Qt::Key_Escape); break;
        }
        QApplication::processEvents();
        QVERIFY(Form);
        QVERIFY(FForm->isHidden());

        FForm->show();
        QCOMPARE(FForm->windowTitle(), QString("О программе !"));
        QCOMPARE(Lines(*FForm->RichEdit1), Before);
        QCOMPARE(FForm->SpeedButton1->Caption(), OkCaption);
    }

    // Borderless, the window moves by the gradient around its text with the left button;
    // the text and the button keep their presses.
    void MovedByItsGradient()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        QWindow* Window = FForm->windowHandle();
        auto Drag = [&](QPoint At) {
            const QPoint Start = FForm->pos(), Delta(25, -10);
            const QPoint Cursor = Window->mapToGlobal(At + Delta);
            QTest::mousePress(Window, Qt::LeftButton, {}, At);
            QTest::mouseMove(Window, At + Delta);
            QTest::mouseRelease(Window, Qt::LeftButton, {}, Window->mapFromGlobal(Cursor));
            return FForm->pos() - Start;
        };
        QCOMPARE(Drag({4, 4}), QPoint(25, -10));
        QCOMPARE(Drag({330, 134}), QPoint(25, -10));
        QCOMPARE(Drag({100, 60}), QPoint(0, 0)); // on the text
    }

    // Closed by its OK button, the window comes back with the button cold: the pointer
    // that was over the button left with the window.
    void OkButtonIsColdWhenShownAgain()
    {
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        TSpeedButton* Ok = FForm->SpeedButton1;
        QEnterEvent Enter(QPointF(3, 3), QPointF(3, 3), Ok->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(Ok, &Enter);
        QVERIFY(Ok->IsHot());
        QTest::mouseClick(Ok, Qt::LeftButton);
        QVERIFY(FForm->isHidden());
        FForm->show();
        QVERIFY(!Ok->IsHot());
    }

    // As the program wires it: the main window's About button shows the one About window
    // modally, and it comes back where the user left it, with the same content.
    void AboutButtonShowsItAgainAndAgain()
    {
        TForm1 Main;
        TForm2 About(&Main);
        Main.SetAboutWindow(&About);
        Main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main));

        const QPoint Moved(40, 50);
        const auto ShowOnce = [&] {
            TShowing Seen;
            QTimer::singleShot(0, &About, [&] {
                Seen = {QApplication::activeModalWidget(), About.pos(), About.windowTitle(), Lines(*About.RichEdit1)};
                About.move(Moved); // as the user would, by its title bar
                QTest::mouseClick(About.SpeedButton1, Qt::LeftButton);
                Seen.StillOpen = About.isVisible();
                if (Seen.StillOpen)
                    About.done(0); // so that a failure ends the modal loop
            });
            QTest::mouseClick(Main.SpeedButton4, Qt::LeftButton);
            return Seen;
        };

        const TShowing First = ShowOnce();
        QCOMPARE(First.Modal, &About);
        QVERIFY(!First.StillOpen);
        QVERIFY(First.Pos != Moved);
        QCOMPARE(First.Lines, TForm2::Text());

        const TShowing Second = ShowOnce();
        QCOMPARE(Second.Modal, &About);
        QVERIFY(!Second.StillOpen);
        QCOMPARE(Second.Pos, Moved);
        QCOMPARE(Second.Caption, First.Caption);
        QCOMPARE(Second.Lines, First.Lines);
        QVERIFY(About.isHidden());
    }
};

QTEST_MAIN(TForm2Test)
#include "TForm2Test.moc"
