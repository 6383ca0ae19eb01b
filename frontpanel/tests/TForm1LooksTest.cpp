// How the front panel's plain controls look beside its instruments: a disabled duration
// box looks disabled in the panel's colours, the open sub-range list looks like its
// field, Panel5 has its own colour, and the group boxes are drawn in the panel's style.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "TEdit.h"
#include "TGroupBox.h"
#include "TPanel.h"
#include "TPanelFixture.h"
#include "TRadioButton.h"

namespace {

const QColor MoneyGreen(0xC0, 0xDC, 0xC0), PanelFace(0xD9, 0xDF, 0xD9), Navy(0x00, 0x00, 0x80);

// The colour most pixels of the image have.
QColor Commonest(const QImage& Image)
{
    QMap<QRgb, int> Count;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            ++Count[Image.pixel(X, Y)];
    QRgb Best = 0;
    for (auto It = Count.begin(); It != Count.end(); ++It)
        if (It.value() > Count.value(Best))
            Best = It.key();
    return QColor::fromRgb(Best);
}

} // namespace

class TForm1LooksTest : public QObject, TPanelFixture {
    Q_OBJECT

private slots:
    void init()
    {
        FForm = std::make_unique<TForm1>();
        FForm->SpeedButton5Click(); // the extras panel in view
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }

    void cleanup() { FForm.reset(); }

    // Disabled, the duration box takes the panel's face and grey text; enabled, its
    // money green and black.
    void DisabledDurationBoxLooksDisabled()
    {
        FForm->Edit3->setText("12345");
        QVERIFY(!FForm->Edit3->isEnabled());
        const QImage Disabled = FForm->Edit3->grab().toImage();
        QTest::mouseClick(FForm->CheckBox1, Qt::LeftButton);
        QVERIFY(FForm->Edit3->isEnabled());
        const QImage Enabled = FForm->Edit3->grab().toImage();
        QCOMPARE(Commonest(Enabled), MoneyGreen);
        QCOMPARE(Commonest(Disabled), PanelFace);
        QCOMPARE(FForm->Edit3->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));
    }

    // The open list has the field's colour and font.
    void OpenSubRangeListMatchesItsField()
    {
        QComboBox* Combo = FForm->ComboBox1;
        FForm->SpeedButton3Click();
        Combo->showPopup();
        QWidget* List = Combo->view();
        QVERIFY(List->isVisible());
        QCOMPARE(List->font(), Combo->font());
        QCOMPARE(List->font().pixelSize(), 17);
        QVERIFY(List->font().bold());
        QCOMPARE(Combo->view()->visualRect(Combo->model()->index(0, 0)).height(), 21);
        QCOMPARE(Commonest(List->window()->grab().toImage()), QColor(0x95, 0x95, 0xFF));

        Combo->hidePopup();
    }

    void Panel5HasTheDesktopsButtonFace()
    {
        QCOMPARE(FForm->Panel5->Color(), QApplication::palette().color(QPalette::Button));
        QVERIFY(FForm->Panel5->Color() != FForm->Panel2->Color());
    }

    // An engraved frame, dark outside and light inside, broken by the caption in navy;
    // inside it the panel's face.
    void GroupBoxesInThePanelsStyle_data()
    {
        QTest::addColumn<QString>("Box");
        for (const char* Name : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4"})
            QTest::newRow(Name) << QString(Name);
    }

    void GroupBoxesInThePanelsStyle()
    {
        QFETCH(QString, Box);
        auto* Group = FForm->findChild<TGroupBox*>(Box);
        QVERIFY(Group);
        const QImage Shot = FForm->grab(QRect(Group->mapTo(FForm.get(), QPoint(0, 0)), Group->size())).toImage();
        const QRect Frame = Group->FrameRect(), Caption = Group->CaptionRect();
        const int MidY = Frame.center().y(), MidX = Frame.center().x();
        const QColor Dark(0x80, 0x80, 0x80), Light(Qt::white);
        QCOMPARE(Shot.pixelColor(Frame.left(), MidY), Dark);
        QCOMPARE(Shot.pixelColor(Frame.left() + 1, MidY), Light);
        QCOMPARE(Shot.pixelColor(Frame.right() - 1, MidY), Dark);
        QCOMPARE(Shot.pixelColor(Frame.right(), MidY), Light);
        QCOMPARE(Shot.pixelColor(MidX, Frame.bottom() - 1), Dark);
        QCOMPARE(Shot.pixelColor(MidX, Frame.bottom()), Light);
        QCOMPARE(Shot.pixelColor(Caption.right() + 20, Frame.top()), Dark);
        QCOMPARE(Shot.pixelColor(Caption.right() + 20, Frame.top() + 1), Light);
        QCOMPARE(Shot.pixelColor(Frame.left() + 3, Frame.bottom() - 3), PanelFace);
        QCOMPARE(Commonest(Shot.copy(Caption).convertToFormat(QImage::Format_RGB32)), PanelFace);
        bool Navied = false;
        for (int Y = Caption.top(); Y <= Caption.bottom(); ++Y)
            for (int X = Caption.left(); X <= Caption.right(); ++X)
                Navied = Navied || Shot.pixelColor(X, Y) == Navy;
        QVERIFY(Navied);
        QVERIFY(Shot.pixelColor(Caption.center().x(), Frame.top()) != Dark); // the caption breaks the frame
    }
};

QTEST_MAIN(TForm1LooksTest)
#include "TForm1LooksTest.moc"
