#pragma once
// The front panel as its tests open it, closed again after each test. OpenForm: a fresh
// window, shown and active, whose warnings are collected instead of shown in a box.
// StartPanel: in a settings folder of the tests' own, started as the application starts it,
// its menu opened with real right-clicks and its items picked with the left button, in the
// menu or in one of its submenus.

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "TForm1.h"
#include "TMessageDialog.h"
#include "TSoundService.h"

class TPanelFixture {
protected:
    std::unique_ptr<TForm1> FForm;
    QStringList Warnings;       // the texts of the warnings since the window opened
    QTemporaryDir FSettingsDir; // the user's settings stay out of the test

    // True once the window is active.
    bool OpenForm()
    {
        Warnings.clear();
        TMessageDialog::SetHook([this](const QString& Caption, const QString& Text) {
            QCOMPARE(Caption, QString("Внимание!"));
            Warnings << Text;
        });
        FForm = std::make_unique<TForm1>();
        FForm->show();
        return QTest::qWaitForWindowActive(FForm.get());
    }

    void CloseForm()
    {
        FForm.reset();
        TMessageDialog::SetHook(nullptr);
    }

    static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }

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

    // Closes the open menu and its open submenus.
    void CloseMenus() const
    {
        while (QMenu* Menu = OpenMenu())
            Menu->close();
    }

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

    // Opens the menu, then the submenu Sub, and picks the item with the left button.
    void PickIn(const QString& Sub, const QString& Caption)
    {
        RightClick(Background);
        QMenu* Menu = OpenMenu();
        QVERIFY(Menu);
        QVERIFY(QTest::qWaitForWindowExposed(Menu));
        QAction* Opener = Item(Menu, Sub);
        QVERIFY(Opener && Opener->menu());
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Opener).center());
        QMenu* Inner = Opener->menu();
        QTRY_VERIFY(Inner->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(Inner));
        QAction* Action = Item(Inner, Caption);
        QVERIFY(Action);
        QTest::mouseClick(Inner, Qt::LeftButton, {}, Inner->actionGeometry(Action).center());
        QTRY_VERIFY(!OpenMenu());
    }

    // The items of submenu Sub as the menu shows them when opened.
    QList<QAction*> ItemsOf(const QString& Sub)
    {
        RightClick(Background);
        QMenu* Menu = OpenMenu();
        QAction* Opener = Menu ? Item(Menu, Sub) : nullptr;
        if (!Opener || !Opener->menu())
            return {};
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Opener).center());
        [&] { QTRY_VERIFY(Opener->menu()->isVisible()); }();
        return Opener->menu()->actions();
    }

    static QVariant StoredValue(const QString& Key)
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen").value(Key);
    }

    static constexpr QPoint Background{4, 300}; // bare background of Panel1

    // The user's settings stay out of the test; each test begins with none.
    void UseOwnSettings()
    {
        QVERIFY(FSettingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
    }

    static void ClearSettings()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen").clear();
    }
};
