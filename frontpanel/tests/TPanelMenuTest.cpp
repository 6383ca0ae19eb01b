// The panel's context menu, driven with real right-clicks: it opens on the bare background
// only (which areas those are: TForm1WindowTest), its checkable items reach the tone
// generator and the sound output, and the choices are kept in the user's settings and come
// back with the next start of the panel; with «Запоминать настройки» the panel itself does.

#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm1.h"
#include "TLbButton.h"
#include "TPanel.h"
#include "TRadioButton.h"
#include "TSpeedButton.h"
#include "TiKnob.h"
#include "TiSevenSegmentAnalog.h"
#include "TSoundService.h"
#include "TToneGen.h"

namespace {

// Each item: its caption, its key in the settings, its state on a panel with nothing
// stored, and the state of what it drives.
struct TItem {
    const char* Caption;
    const char* Key;
    bool Default;
    bool (*Driven)(TForm1&);
};

const TItem Items[] = {
    {"Точный синтез", "Synthesis/Precise", true, [](TForm1& F) { return F.ToneGen1->Precise(); }},
    {"Плавные переходы", "Playback/Fading", true, [](TForm1&) { return TSoundService::Instance().Fading(); }},
    {"Запоминать настройки", "Panel/Remember", false, [](TForm1& F) { return F.RemembersSettings(); }},
};

} // namespace

class TPanelMenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir FSettingsDir; // the user's settings stay out of the test
    std::unique_ptr<TForm1> FForm;

    void StartPanel()
    {
        // As in a new process, the output fades: a choice not to must come from the settings.
        TSoundService::Instance().SetFading(true);
        FForm = std::make_unique<TForm1>();
        FForm->RestoreSettings(); // as the application does before it shows the window
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }

    // A right-click at a point of the window, routed by the platform to whatever lies there.
    void RightClick(QPoint At)
    {
        QWindow* Window = FForm->windowHandle();
        QTest::mousePress(Window, Qt::RightButton, {}, At);
        QTest::mouseRelease(Window, Qt::RightButton, {}, At);
    }

    QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    QAction* Item(QMenu* Menu, const QString& Caption) const
    {
        for (QAction* Action : Menu->actions())
            if (Action->text() == Caption)
                return Action;
        return nullptr;
    }

    // Opens the menu on the background and picks the item with the left button.
    void Pick(const QString& Caption)
    {
        RightClick(Background);
        QMenu* Menu = OpenMenu();
        QVERIFY(Menu);
        QVERIFY(QTest::qWaitForWindowExposed(Menu));
        QAction* Action = Item(Menu, Caption);
        QVERIFY(Action);
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Action).center());
        QTRY_VERIFY(!OpenMenu());
    }

    static QVariant StoredValue(const QString& Key)
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen").value(Key);
    }

    static constexpr QPoint Background{4, 300}; // bare background of Panel1

private slots:
    void initTestCase()
    {
        QVERIFY(FSettingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
    }

    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen").clear();
        StartPanel();
    }

    void cleanup()
    {
        if (QMenu* Menu = OpenMenu())
            Menu->close();
        FForm.reset();
    }

    void ItemsAreKept_data()
    {
        QTest::addColumn<int>("Index");
        for (int Index = 0; Index < int(std::size(Items)); ++Index)
            QTest::newRow(Items[Index].Key) << Index;
    }

    void ItemsAreKept()
    {
        QFETCH(int, Index);
        const QString Caption = Items[Index].Caption, Key = Items[Index].Key;
        const bool Default = Items[Index].Default;
        const auto Driven = Items[Index].Driven;

        // Nothing stored: the default, and the setting is not written by looking.
        QCOMPARE(Driven(*FForm), Default);
        RightClick(Background);
        QVERIFY(OpenMenu());
        QAction* Action = Item(OpenMenu(), Caption);
        QVERIFY(Action);
        QVERIFY(Action->isCheckable());
        QCOMPARE(Action->isChecked(), Default);
        OpenMenu()->close();
        QVERIFY(!StoredValue(Key).isValid());

        // Picked: it takes effect, is stored, and comes back with the next start.
        Pick(Caption);
        QCOMPARE(Driven(*FForm), !Default);
        QCOMPARE(StoredValue(Key).toBool(), !Default);
        FForm.reset();
        StartPanel();
        QCOMPARE(Driven(*FForm), !Default);
        RightClick(Background);
        QCOMPARE(Item(OpenMenu(), Caption)->isChecked(), !Default);
        OpenMenu()->close();

        // Picked again: back to the default, also after a restart.
        Pick(Caption);
        QCOMPARE(Driven(*FForm), Default);
        QCOMPARE(StoredValue(Key).toBool(), Default);
        FForm.reset();
        StartPanel();
        QCOMPARE(Driven(*FForm), Default);
    }

    // The panel as a user leaves it: a typed frequency and a knob's tenth, a level, the
    // square wave, 8 bit, stereo, a timed tone of 250 ms, the extras panel open, the window
    // moved. Remembered, it all comes back at the next start; otherwise the layout does.
    void RememberedPanelComesBack_data()
    {
        QTest::addColumn<bool>("Remember");
        QTest::newRow("remembered") << true;
        QTest::newRow("not asked for") << false;
    }

    void RememberedPanelComesBack()
    {
        QFETCH(bool, Remember);
        if (Remember)
            Pick("Запоминать настройки");
        FForm->SpeedButton6Click();
        FForm->Edit1->setText("1234");
        FForm->BitBtn2Click();
        QTest::keyClick(FForm->iKnob1, Qt::Key_Up);
        QTest::keyClick(FForm->iKnob2, Qt::Key_PageUp);
        FForm->SpeedButton5Click();
        FForm->RadioButton3->setChecked(true);
        FForm->RadioButton6->setChecked(true);
        FForm->RadioButton9->setChecked(true);
        FForm->CheckBox1->setChecked(false);
        FForm->Edit3->setText("250");
        FForm->move(50, 60);
        const QPoint Left = FForm->pos();
        FForm->close();
        FForm.reset();

        StartPanel();
        if (!Remember) {
            QCOMPARE(FForm->iKnob1->Position(), 0.0);
            QCOMPARE(FForm->width(), 275);
            QVERIFY(FForm->RadioButton1->isChecked());
            QVERIFY(FForm->CheckBox1->isChecked());
            return;
        }
        QCOMPARE(FForm->iKnob1->Position(), 1234.1);
        QCOMPARE(FForm->CurrentFrequency(), 1234);
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), 1234.0);
        QCOMPARE(FForm->CurrentLevel(), 1);
        QCOMPARE(FForm->iSevenSegmentAnalog2->Value(), 1.0);
        QVERIFY(FForm->RadioButton3->isChecked());
        QVERIFY(FForm->RadioButton6->isChecked());
        QVERIFY(FForm->RadioButton9->isChecked());
        QVERIFY(!FForm->CheckBox1->isChecked());
        QVERIFY(FForm->Edit3->isEnabled());
        QCOMPARE(FForm->Edit3->text(), QString("250"));
        QCOMPARE(FForm->width(), 580);
        QCOMPARE(FForm->SpeedButton5->toolTip(), QString("Скрыть"));
        QCOMPARE(FForm->pos(), Left);

        // The first start plays what the panel shows.
        FForm->LbButton1Click();
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), 1234.1);
        QCOMPARE(FForm->ToneGen1->LeftVolume(), 1);
        QCOMPARE(FForm->ToneGen1->Waveform(), tgSquare);
        QCOMPARE(FForm->ToneGen1->Resolution(), tg8Bit);
        QVERIFY(FForm->ToneGen1->Stereo());
        QCOMPARE(FForm->ToneGen1->Duration(), 250);
        QVERIFY(!FForm->ToneGen1->Loop());
    }

    // The next start of the tone uses the choice; the tone that plays is left to play.
    void PreciseReachesTheNextTone()
    {
        FForm->LbButton1Click();
        QVERIFY(FForm->ToneGen1->Precise());
        Pick("Точный синтез");
        QVERIFY(!FForm->ToneGen1->Precise());
        QVERIFY(!FForm->LbButton1->isEnabled()); // the endless tone is still on
    }

    // The precise synthesis's tip tells what turning it off is for and what it costs; the
    // menu shows tips at all only when told to.
    void PreciseItemSaysWhatTheClassicSynthesisCosts()
    {
        RightClick(Background);
        QMenu* Menu = OpenMenu();
        QVERIFY(Menu);
        QVERIFY(Menu->toolTipsVisible());
        const QString Tip = Item(Menu, "Точный синтез")->toolTip();
        for (const char* Words : {"байт в байт", "5000 Гц", "THD+N", "целых герцах", "проваливается"})
            QVERIFY2(Tip.contains(QString::fromUtf8(Words)), Words);
        for (const QString& Line : Tip.split('\n'))
            QVERIFY2(Line.size() <= 60, qPrintable(Line)); // a tip of a readable width
    }

    // Right presses on the controls keep going to them: no menu. Local is a point of the
    // control that nothing covers (null: its centre).
    void ControlsKeepTheirRightClicks_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QPoint>("Local");
        for (const char* Name : {"iKnob1", "iKnob2", "SpeedButton3", "SpeedButton4", "LbButton1", "iLedBar1",
                                 "iSevenSegmentAnalog1", "iLabel3", "Image1", "Image2", "iLedBar3"})
            QTest::newRow(Name) << Name << QPoint();
        QTest::newRow("bevel edge") << "Bevel3" << QPoint(1, 1);
        QTest::newRow("radio button") << "RadioButton3" << QPoint(5, 5);
        QTest::newRow("check box") << "CheckBox1" << QPoint(5, 5);
    }

    void ControlsKeepTheirRightClicks()
    {
        QFETCH(QString, Control);
        QFETCH(QPoint, Local);
        FForm->resize(580, 699); // every area in view
        QWidget* W = FForm->findChild<QWidget*>(Control);
        QVERIFY(W);
        if (Local.isNull())
            Local = W->rect().center();
        const QPoint At = W->mapTo(FForm.get(), Local);
        QCOMPARE(FForm->childAt(At), W);
        RightClick(At);
        QVERIFY(!OpenMenu());
        // The background beside it still opens the menu.
        RightClick(Background);
        QVERIFY(OpenMenu());
    }
};

QTEST_MAIN(TPanelMenuTest)
#include "TPanelMenuTest.moc"
