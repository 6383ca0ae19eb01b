// The panel's context menu, driven with real right-clicks: it opens on the bare background
// (which areas those are: TForm1WindowTest) and on every control but the entry boxes, its checkable items reach the
// tone generator and the sound output, and the choices are kept in the user's settings and come back with the next
// start of the panel; with «Запоминать настройки» the panel itself does.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm1.h"
#include "TLbButton.h"
#include "TPanel.h"
#include "TPanelFixture.h"
#include "TPanelMenu.h"
#include "TRadioButton.h"
#include "TSoundService.h"
#include "TSpeedButton.h"
#include "TToneGen.h"
#include "TiKnob.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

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
    {"Логарифмическая шкала", "Panel/LogScale", false, [](TForm1& F) { return F.iKnob1->Logarithmic(); }},
};

// Each item of a submenu of choices: the submenu, the item, its key and stored word, and
// what the panel then plays when started with noise or a sine, mono or stereo: nothing
// but the tone generator's own sound (none), or a measurement signal of that kind.
struct TOneOfItem {
    const char* Menu;
    const char* Caption;
    const char* Key;
    const char* Stored;
    bool Noise, Stereo;
    std::optional<TSignalKind> Plays;
    bool (*Chosen)(const TPanelMenu&);
};

const TOneOfItem OneOfItems[] = {
    {"Цвет шума", "Розовый", "Signal/NoiseColour", "pink", true, false, TSignalKind::Noise,
     [](const TPanelMenu& M) { return M.NoiseColour() == TNoiseColour::Pink; }},
    {"Цвет шума", "Коричневый", "Signal/NoiseColour", "brown", true, true, TSignalKind::Noise,
     [](const TPanelMenu& M) { return M.NoiseColour() == TNoiseColour::Brown; }},
    {"Цвет шума", "Белый", "Signal/NoiseColour", "white", true, false, std::nullopt,
     [](const TPanelMenu& M) { return M.NoiseColour() == TNoiseColour::White; }},
    {"Каналы стерео", "Только левый", "Signal/Route", "left", false, true, std::nullopt,
     [](const TPanelMenu& M) { return M.Route() == TChannelRoute::Left; }},
    {"Каналы стерео", "Только правый", "Signal/Route", "right", true, true, std::nullopt,
     [](const TPanelMenu& M) { return M.Route() == TChannelRoute::Right; }},
    {"Каналы стерео", "Правый в противофазе", "Signal/Route", "inverted", false, true, std::nullopt,
     [](const TPanelMenu& M) { return M.Route() == TChannelRoute::Inverted; }},
    // A route is for stereo: mono plays as ever.
    {"Каналы стерео", "Правый в противофазе", "Signal/Route", "inverted", false, false, std::nullopt,
     [](const TPanelMenu& M) { return M.Route() == TChannelRoute::Inverted; }},
    {"Каналы стерео", "Оба", "Signal/Route", "both", false, true, std::nullopt,
     [](const TPanelMenu& M) { return M.Route() == TChannelRoute::Both; }},
};

// The settings files the panel cannot use.
enum TUnusable { Pipe, Large, Unreadable };

} // namespace

class TPanelMenuTest : public QObject, TPanelFixture {
    Q_OBJECT

private slots:
    void initTestCase() { UseOwnSettings(); }

    void init()
    {
        ClearSettings();
        StartPanel();
    }

    void cleanup()
    {
        CloseMenus();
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

    // A settings file that is no regular file (a pipe would hold the start for ever) or is
    // absurdly large is left alone: the panel starts on its defaults.
    void AnUnusableSettingsFileIsLeftAlone_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::newRow("a pipe") << int(Pipe);
        QTest::newRow("over a mebibyte") << int(Large);
        QTest::newRow("unreadable") << int(Unreadable);
    }

    void AnUnusableSettingsFileIsLeftAlone()
    {
        QFETCH(int, Kind);
        if (Kind == Unreadable && ::geteuid() == 0)
            QSKIP("the superuser reads every file");
        FForm.reset();
        const QString File = FSettingsDir.filePath("soundgen/soundgen.conf");
        QVERIFY(QDir().mkpath(FSettingsDir.filePath("soundgen")));
        QFile::remove(File);
        if (Kind == Pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(File).constData(), 0600), 0);
        } else {
            QFile Stored(File);
            QVERIFY(Stored.open(QIODevice::WriteOnly));
            Stored.write("[Synthesis]\nPrecise=false\n");
            if (Kind == Large)
                Stored.write(QByteArray(TPanelMenu::MaxStoredBytes, '\n'));
            Stored.close();
            if (Kind == Unreadable)
                QVERIFY(Stored.setPermissions(QFileDevice::WriteOwner));
        }
        StartPanel();
        QCOMPARE(Items[0].Driven(*FForm), Items[0].Default);
        FForm.reset();
        QFile::remove(File);
    }

    // A choice that cannot be kept (the settings folder cannot be made) still takes effect,
    // and a note says that it lasts for the session only.
    void AChoiceThatCannotBeKeptSaysSo()
    {
        FForm.reset();
        QVERIFY(QDir(FSettingsDir.filePath("soundgen")).removeRecursively());
        QFile Blocking(FSettingsDir.filePath("soundgen"));
        QVERIFY(Blocking.open(QIODevice::WriteOnly));
        Blocking.close();
        StartPanel();
        Pick(Items[0].Caption);
        QCOMPARE(Items[0].Driven(*FForm), !Items[0].Default);
        QTRY_VERIFY(QToolTip::text().contains("до закрытия программы"));
        FForm.reset();
        QVERIFY(Blocking.remove());
    }

    // A noise colour or a channel route: picked in its submenu it is checked there alone,
    // stored, and back at the next start; the start button then plays the measurement
    // signal it needs (a coloured noise), or the tone generator's own sound, which the route
    // takes to its channels (white noise is the generator's own noise, unchanged).
    void OneOfItemsAreKept_data()
    {
        QTest::addColumn<int>("Index");
        for (int Index = 0; Index < int(std::size(OneOfItems)); ++Index)
            QTest::newRow(QByteArray(OneOfItems[Index].Stored) + (OneOfItems[Index].Stereo ? " stereo" : " mono"))
                << Index;
    }

    void OneOfItemsAreKept()
    {
        QFETCH(int, Index);
        const TOneOfItem& I = OneOfItems[Index];
        QVERIFY(!StoredValue(I.Key).isValid());
        // Nothing stored: white noise on both channels, the first of each.
        QCOMPARE(FForm->PanelMenu()->NoiseColour(), TNoiseColour::White);
        QCOMPARE(FForm->PanelMenu()->Route(), TChannelRoute::Both);

        PickIn(I.Menu, I.Caption);
        QVERIFY(I.Chosen(*FForm->PanelMenu()));
        QCOMPARE(StoredValue(I.Key).toString(), QString(I.Stored));
        FForm.reset();
        StartPanel();
        QVERIFY(I.Chosen(*FForm->PanelMenu()));
        int Checked = 0;
        for (QAction* A : ItemsOf(I.Menu)) {
            Checked += A->isChecked();
            if (A->text() == I.Caption)
                QVERIFY(A->isChecked());
        }
        QCOMPARE(Checked, 1);
        CloseMenus();

        (I.Noise ? FForm->RadioButton5 : FForm->RadioButton1)->setChecked(true);
        (I.Stereo ? FForm->RadioButton9 : FForm->RadioButton8)->setChecked(true);
        FForm->SpeedButton6Click();
        FForm->Edit1->setText("1000");
        FForm->BitBtn2Click();
        FForm->LbButton1Click();
        const std::optional<TMeasurementSignal>& Plays = FForm->PlayingSignal();
        QCOMPARE(Plays.has_value(), I.Plays.has_value());
        if (Plays) {
            QCOMPARE(Plays->Kind, *I.Plays);
            QCOMPARE(Plays->Format.Channels, I.Stereo ? 2 : 1);
            QCOMPARE(Plays->Format.Route, FForm->PanelMenu()->Route());
            if (Plays->Kind == TSignalKind::Noise)
                QCOMPARE(Plays->Colour, FForm->PanelMenu()->NoiseColour());
            else
                QCOMPARE(Plays->Parts.front().Frequency, 1000.0);
            QVERIFY(Plays->Fault().empty());
        }
        FForm->LbButton2Click();
        QVERIFY(!FForm->PlayingSignal());
    }

    // An output that is gone falls back to the default, and says so: above the list of
    // outputs and beside the start button. The list begins with the default, checked.
    void MissingOutputFallsBackToTheDefault()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen")
            .setValue("Playback/Output", "Нет такого выхода");
        FForm.reset();
        StartPanel();
        FForm->LbButton1Click();
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains("Нет такого выхода"));
        QVERIFY(QToolTip::text().contains("по умолчанию"));
        const QList<QAction*> Items = ItemsOf("Звуковой выход");
        QVERIFY(Items.size() >= 2);
        QVERIFY(!Items[0]->isEnabled());
        QCOMPARE(Items[0]->text(), FForm->PanelMenu()->OutputNote());
        QVERIFY(Items[1]->text().endsWith("(по умолчанию)"));
        QVERIFY(Items[1]->isChecked());
        CloseMenus();
        FForm->LbButton2Click();

        // Picking the default forgets the missing one: no note from then on.
        PickIn("Звуковой выход", Items[1]->text());
        QCOMPARE(StoredValue("Playback/Output").toString(), QString());
        QVERIFY(FForm->PanelMenu()->OutputNote().isEmpty());
    }

    // The level bar's hint gives the level as the output's gain in dBFS too: the peak of a
    // waveform at full scale.
    void LevelHintGivesDecibels_data()
    {
        // clang-format off
        QTest::addColumn<QString>("Level");
        QTest::addColumn<QString>("Hint");
        QTest::newRow("full") << "100" << "Уровень громкости 100.  Пик 0,0 дБFS.";
        QTest::newRow("half") << "50" << "Уровень громкости 50.  Пик −6,0 дБFS.";
        QTest::newRow("tenth") << "10" << "Уровень громкости 10.  Пик −20,0 дБFS.";
        QTest::newRow("none") << "0" << "Уровень громкости 0.  Пик −∞ дБFS.";
        // clang-format on
    }

    void LevelHintGivesDecibels()
    {
        QFETCH(QString, Level);
        QFETCH(QString, Hint);
        FForm->SpeedButton7Click();
        FForm->Edit2->setText(Level);
        FForm->BitBtn3Click();
        FForm->iLedBar2MouseMove(); // as the pointer's move over the bar calls it
        QCOMPARE(FForm->iLedBar2->Hint(), Hint);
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

    // A remembered position at the integer's limit, as a hand-edited file may hold it, is
    // bounded before the window is placed with it: the panel starts where its layout puts it.
    void AFarRememberedPositionIsBounded()
    {
        FForm.reset();
        {
            QSettings Stored(FSettingsDir.filePath("soundgen/soundgen.conf"), QSettings::IniFormat);
            Stored.setValue("Panel/Remember", true);
            Stored.setValue("Remembered/Frequency", 1000.0);
            Stored.setValue("Remembered/Position", QPoint(2147483647, -2147483647 - 1));
        }
        StartPanel();
        QCOMPARE(FForm->CurrentFrequency(), 1000);
        QVERIFY(QGuiApplication::screenAt(FForm->pos() + QPoint(20, 20)) != nullptr);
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

    // «Логарифмическая шкала» turns the frequency knob's whole range from 20 Hz to 20 kHz
    // logarithmically, with the readouts at its lowest end; the sub-ranges stay linear. A
    // plain drag and a Shift-drag on the knob reach 1000.0 Hz, which the tone plays.
    void LogScaleTurnsTheWholeFrequencyRange()
    {
        Pick("Логарифмическая шкала");
        TiKnob& Knob = *FForm->iKnob1;
        QVERIFY(Knob.Logarithmic());
        QCOMPARE(Knob.PositionMin(), 20.0);
        QCOMPARE(Knob.TickLabel(2), QString("1000"));
        QCOMPARE(FForm->CurrentFrequency(), 20);
        QCOMPARE(FForm->iSevenSegmentAnalog1->Value(), 20.0);

        auto Band = [this](const char* Item) {
            FForm->ComboBox1->setCurrentIndex(FForm->ComboBox1->findText(Item));
            FForm->ComboBox1Change();
        };
        Band("100 - 1000 гц");
        QVERIFY(!Knob.Logarithmic());
        QCOMPARE(Knob.TickLabel(1), QString("280"));
        Band("весь диапазон");
        QVERIFY(Knob.Logarithmic());
        QCOMPARE(FForm->CurrentFrequency(), 20);

        // Up and to the right, a pixel at a time, as a hand drags.
        QWindow* Window = FForm->windowHandle();
        auto Drag = [&](int Pixels, Qt::KeyboardModifiers Keys) {
            QPoint At = Knob.mapTo(FForm.get(), Knob.Center().toPoint() + QPoint(0, -20));
            QTest::mousePress(Window, Qt::LeftButton, Keys, At);
            for (int Step = 0; Step < Pixels; ++Step) {
                At += Step % 2 ? QPoint(0, -1) : QPoint(1, 0);
                QTest::mouseEvent(QTest::MouseMove, Window, Qt::NoButton, Keys, At);
            }
            QTest::mouseRelease(Window, Qt::LeftButton, Keys, At);
        };
        Drag(846, Qt::NoModifier);
        const double Near = Knob.Position();
        QVERIFY2(std::abs(Near - 1000) < 5, qPrintable(QString::number(Near)));
        Drag(int(std::lround((1000 - Near) * 10)), Qt::ShiftModifier);
        QCOMPARE(Knob.Position(), 1000.0);
        QCOMPARE(FForm->CurrentFrequency(), 1000);
        QCOMPARE(FForm->ToneGen1->ExactFrequency(), 1000.0);

        // Turned off, the range starts at zero again and the knob stays where it is.
        Pick("Логарифмическая шкала");
        QVERIFY(!Knob.Logarithmic());
        QCOMPARE(Knob.PositionMin(), 0.0);
        QCOMPARE(Knob.Position(), 1000.0);
    }

    // A right press on any control opens the panel's menu where it was pressed, and the
    // control does nothing of its own (the start button starts no tone, the knob does not
    // turn). Local is a point of the control that nothing covers (null: its centre).
    void ControlsOpenTheMenuOnTheRightButton_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QPoint>("Local");
        for (const char* Name :
             {"iKnob1", "iKnob2", "SpeedButton1", "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6",
              "SpeedButton7", "LbButton1", "LbButton2", "iLedBar1", "iLedBar2", "iSevenSegmentAnalog1",
              "iSevenSegmentAnalog2", "iLabel1", "iLabel3", "Image1", "Image2", "iLedBar3"})
            QTest::newRow(Name) << Name << QPoint();
        QTest::newRow("knob's square, beside its face") << "iKnob1" << QPoint(3, 3);
        QTest::newRow("bevel edge") << "Bevel3" << QPoint(1, 1);
        QTest::newRow("radio button") << "RadioButton3" << QPoint(5, 5);
        QTest::newRow("check box") << "CheckBox1" << QPoint(5, 5);
    }

    void ControlsOpenTheMenuOnTheRightButton()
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
        const bool Checked = FForm->RadioButton3->isChecked() || FForm->CheckBox1->isChecked();
        RightClick(At);
        QMenu* Menu = OpenMenu();
        QVERIFY(Menu);
        QCOMPARE(Menu->objectName(), QString("PanelMenu"));
        QVERIFY(QTest::qWaitForWindowExposed(Menu));
        const QPoint Global = FForm->windowHandle()->mapToGlobal(At);
        if (Menu->screen()->availableGeometry().contains(QRect(Global, Menu->size())))
            QCOMPARE(Menu->pos(), Global);
        Menu->close();
        QCOMPARE(FForm->Run(), TForm1::TRun::Stopped);
        QCOMPARE(FForm->iKnob1->Position(), 0.0);
        QCOMPARE(FForm->RadioButton3->isChecked() || FForm->CheckBox1->isChecked(), Checked);
        QVERIFY(FForm->isVisible() && !FForm->isMinimized());
        // The left button still works the control: the start button starts.
        if (Control == "LbButton1") {
            QTest::mouseClick(W, Qt::LeftButton, {}, Local);
            QCOMPARE(FForm->Run(), TForm1::TRun::Endless);
        }
    }

    // The entry boxes keep the right button for their own editing menu.
    void EntryBoxesKeepTheirRightClicks()
    {
        FForm->resize(580, 699);
        FForm->SpeedButton6Click();
        auto RightClickOn = [this](QWidget* Box) {
            const QPoint At = Box->mapTo(FForm.get(), Box->rect().center());
            QCOMPARE(FForm->childAt(At), Box);
            RightClick(At);
            QVERIFY2(!OpenMenu() || OpenMenu()->objectName() != "PanelMenu", qPrintable(Box->objectName()));
            CloseMenus();
        };
        RightClickOn(FForm->Edit1);
        RightClickOn(FForm->Edit3);
        FForm->SpeedButton3Click(); // the sub-range list, over the frequency's box
        RightClickOn(FForm->ComboBox1);
    }
};

QTEST_MAIN(TPanelMenuTest)
#include "TPanelMenuTest.moc"
