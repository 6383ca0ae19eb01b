// The panel's context menu, driven with real right-clicks: it opens on the bare background
// only (which areas those are: TForm1WindowTest), its checkable items reach the tone generator and the sound output, and the choices
// are kept in the user's settings and come back with the next start of the panel.

#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "TForm1.h"
#include "TLbButton.h"
#include "TPanel.h"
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
