#pragma once
// The front panel as its tests open it: a fresh window, shown and active, whose warnings are
// collected instead of shown in a box; closed again after each test.

#include <QStringList>
#include <QTest>

#include "TForm1.h"
#include "TMessageDialog.h"

class TForm1Fixture {
protected:
    TForm1* Form = nullptr;
    QStringList Warnings; // the texts of the warnings since the window opened

    // True once the window is active.
    bool OpenForm()
    {
        Warnings.clear();
        TMessageDialog::SetHook([this](const QString& Caption, const QString& Text) {
            QCOMPARE(Caption, QString("Внимание!"));
            Warnings << Text;
        });
        Form = new TForm1;
        Form->show();
        return QTest::qWaitForWindowActive(Form);
    }

    void CloseForm()
    {
        delete Form;
        Form = nullptr;
        TMessageDialog::SetHook(nullptr);
    }

    static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }
};
