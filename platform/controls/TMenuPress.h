#pragma once
// The right button on a window's controls: a press on any control but an entry box (which
// has its own menu of editing commands) asks for the window's menu, and the control never
// sees it, so that it keeps its left button alone. The bare background (panels, group
// boxes and the captions on them) is TBareBackground's, and left to it.

#include <QObject>
#include <QPoint>

class QWidget;

class TMenuPress : public QObject {
    Q_OBJECT
public:
    // Watches the controls that Window holds now.
    explicit TMenuPress(QWidget& Window);

    // Whether a right press on Control asks for the menu.
    static bool Watched(const QWidget& Control);

signals:
    // A right press on a control, at OnScreen on the screen.
    void MenuAsked(QPoint OnScreen);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
