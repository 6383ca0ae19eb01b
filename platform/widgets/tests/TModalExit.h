#pragma once
// An entry box whose exit check shows a modal box, as the windows' checks do. Armed, it
// shows the box once, when the focus leaves it for a pressed control; while the box is up
// the release of that press reaches the blocked window, which drops it, as it does on a
// desktop.

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TModalExit : public QLineEdit {
public:
    explicit TModalExit(QWidget* Parent) : QLineEdit(Parent) {}

    // Shows the box at the next exit; the release lands at At, in the window's coordinates.
    void Arm(QPoint At)
    {
        FArmed = true;
        FReleaseAt = At;
    }
    int Boxes() const { return FBoxes; }

protected:
    void focusOutEvent(QFocusEvent* Event) override
    {
        QLineEdit::focusOutEvent(Event);
        if (!FArmed)
            return;
        FArmed = false;
        ++FBoxes;
        QDialog Box(window());
        QTimer::singleShot(0, &Box, [this, &Box] {
            QTest::mouseRelease(window()->windowHandle(), Qt::LeftButton, {}, FReleaseAt);
            Box.accept();
        });
        Box.exec();
    }

private:
    bool FArmed = false;
    QPoint FReleaseAt;
    int FBoxes = 0;
};
