#pragma once
// The bare background of a window: every panel and group box where no control covers it.
// The grey faces look alike, so a press on any of them is a press on the window's
// background, told in the coordinates of one area of it (the outer panel that fills the
// window), as if it had been that area's own. A caption lies on the background as if printed
// on it; any other control keeps its presses, also those it lets through (a button takes
// only the left one, a disabled box none).

#include <QObject>
#include <QPoint>

class QWidget;

class TBareBackground : public QObject {
    Q_OBJECT
public:
    // Watches the panels and group boxes that Window holds now; points are told in Base's
    // coordinates.
    TBareBackground(QWidget& Window, QWidget& Base);

signals:
    // A press on bare background, at At of Base and at OnScreen on the screen.
    void MouseDown(Qt::MouseButton Button, QPoint At, QPoint OnScreen);
    void MouseMove(QPoint At);
    void MouseUp();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    static bool IsBare(const QWidget& Area, QPoint At);
    // True when the press was on bare background and has been told.
    bool Press(QWidget& Area, Qt::MouseButton Button, QPoint At);

    QWidget& FBase;
};
