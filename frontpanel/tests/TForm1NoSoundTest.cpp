// The front panel without a sound output (this test's sound driver does not exist): the
// run strip does not run as if a tone were heard, says on itself in Russian that there is
// no sound, and keeps the output's own words for the second line of its hint; a timed tone
// still ends; the next start tries the output again.

#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm1Layout.h"
#include "TLbButton.h"
#include "TPanelFixture.h"
#include "TSpeedButton.h"
#include "TToneGen.h"
#include "TiLedBar.h"

class TForm1NoSoundTest : public QObject, TPanelFixture {
    Q_OBJECT

    bool StripSaysNoSound() const
    {
        QLabel* Note = FForm->NoSoundNote();
        return Note->isVisible() && Note->text() == QString("Сигнал не звучит:\nнет звукового вывода") &&
               FForm->iLedBar3->BackgroundColor() == QColor::fromRgb(TForm1Layout::NoSoundStrip);
    }

    // Positions of the run strip over several of its ticks.
    QList<double> StripOverTicks()
    {
        QList<double> Seen;
        for (int Tick = 0; Tick < 10; ++Tick) {
            QTest::qWait(15);
            Seen << FForm->iLedBar3->Position();
        }
        return Seen;
    }

private slots:
    void init() { QVERIFY(OpenForm()); }
    void cleanup() { CloseForm(); }

    void EndlessToneShowsThatNothingIsHeard()
    {
        QVERIFY(!FForm->NoSoundNote()->isVisible());
        Click(FForm->LbButton1);
        QVERIFY(!FForm->ToneGen1->SoundFault().empty());
        QCOMPARE(FForm->height(), 699);
        QVERIFY(StripSaysNoSound());
        QCOMPARE(StripOverTicks(), QList<double>(10, 0.0));
        FForm->iLedBar3MouseMove();
        const QStringList Hint = FForm->iLedBar3->Hint().split('\n');
        QCOMPARE(Hint.size(), 2);
        QCOMPARE(Hint[0],
                 QString("Сигнал не звучит: нет звукового вывода. Следующее включение сигнала попробует снова."));
        QCOMPARE(Hint[1], QString::fromStdString(FForm->ToneGen1->SoundFault()));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), FForm->iLedBar3->Hint());

        // Stopped and started again: the output is tried again, and still says the same.
        Click(FForm->LbButton2);
        QCOMPARE(FForm->height(), 647);
        Click(FForm->LbButton1);
        QVERIFY(StripSaysNoSound());
    }

    void TimedToneEndsWithoutSound()
    {
        Click(FForm->SpeedButton5);
        Click(FForm->CheckBox1);
        FForm->Edit3->setText("100");
        Click(FForm->LbButton1);
        QVERIFY(StripSaysNoSound());
        QTRY_VERIFY(!FForm->LbButton2->isEnabled());
        QCOMPARE(FForm->height(), 647);
        QCOMPARE(FForm->iLedBar3->Position(), 0.0);
    }
};

QTEST_MAIN(TForm1NoSoundTest)
#include "TForm1NoSoundTest.moc"
