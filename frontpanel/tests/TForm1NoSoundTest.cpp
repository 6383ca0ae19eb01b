// The front panel without a sound output (this test's sound driver does not exist): the
// run strip does not run as if a tone were heard, says on itself in Russian that there is
// no sound, and keeps the output's own words for the second line of its hint; a timed tone
// still ends; the next start tries the output again.

#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "TForm1Fixture.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm1Layout.h"
#include "TLbButton.h"
#include "TSpeedButton.h"
#include "TToneGen.h"
#include "TiLedBar.h"

class TForm1NoSoundTest : public QObject, TForm1Fixture {
    Q_OBJECT

    bool StripSaysNoSound() const
    {
        QLabel* Note = Form->NoSoundNote();
        return Note->isVisible() && Note->text() == QString("Сигнал не звучит:\nнет звукового вывода") &&
               Form->iLedBar3->BackgroundColor() == QColor::fromRgb(TForm1Layout::NoSoundStrip);
    }

    // Positions of the run strip over several of its ticks.
    QList<double> StripOverTicks()
    {
        QList<double> Seen;
        for (int Tick = 0; Tick < 10; ++Tick) {
            QTest::qWait(15);
            Seen << Form->iLedBar3->Position();
        }
        return Seen;
    }

private slots:
    void init() { QVERIFY(OpenForm()); }
    void cleanup() { CloseForm(); }

    void EndlessToneShowsThatNothingIsHeard()
    {
        QVERIFY(!Form->NoSoundNote()->isVisible());
        Click(Form->LbButton1);
        QVERIFY(!Form->ToneGen1->SoundFault().empty());
        QCOMPARE(Form->height(), 699);
        QVERIFY(StripSaysNoSound());
        QCOMPARE(StripOverTicks(), QList<double>(10, 0.0));
        Form->iLedBar3MouseMove();
        const QStringList Hint = Form->iLedBar3->Hint().split('\n');
        QCOMPARE(Hint.size(), 2);
        QCOMPARE(Hint[0], QString("Сигнал не звучит: нет звукового вывода. Следующее включение сигнала попробует снова."));
        QCOMPARE(Hint[1], QString::fromStdString(Form->ToneGen1->SoundFault()));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Form->iLedBar3->Hint());

        // Stopped and started again: the output is tried again, and still says the same.
        Click(Form->LbButton2);
        QCOMPARE(Form->height(), 647);
        Click(Form->LbButton1);
        QVERIFY(StripSaysNoSound());
    }

    void TimedToneEndsWithoutSound()
    {
        Click(Form->SpeedButton5);
        Click(Form->CheckBox1);
        Form->Edit3->setText("100");
        Click(Form->LbButton1);
        QVERIFY(StripSaysNoSound());
        QTRY_VERIFY(!Form->LbButton2->isEnabled());
        QCOMPARE(Form->height(), 647);
        QCOMPARE(Form->iLedBar3->Position(), 0.0);
    }
};

QTEST_MAIN(TForm1NoSoundTest)
#include "TForm1NoSoundTest.moc"
