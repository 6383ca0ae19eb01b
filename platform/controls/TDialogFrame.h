#pragma once
// The panel's other windows (the About and sweep windows) in its own style: borderless,
// closed by a control of their own, and moved by their bare background with
// the left button as the panel is (TWindowDrag); the window manager gives them no frame,
// so nothing to maximise. Placed beside the window they belong to rather than over it.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "TWindowDrag.h"

class QWidget;

class TDialogFrame : public QObject {
    Q_OBJECT
public:
    // Makes Dialog borderless; a press on any of Backgrounds where no control of theirs
    // lies moves it.
    TDialogFrame(QWidget& Dialog, const QList<QWidget*>& Backgrounds);

    // The window follows the pointer.
    bool Dragging() const { return FDrag.Dragging(); }

    // The top-left corner for a frame of Frame's size beside Owner (a frame too) on Area:
    // right of it where there is room, else left of it, else over its part right of Kept
    // pixels from its left edge, which stay in view as far as Area allows; top-aligned with
    // it, and inside Area.
    static QPoint Beside(const QRect& Area, const QRect& Owner, QSize Frame, int Kept);

    // The gap between Owner and a frame beside it.
    static constexpr int Gap = 8;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget& FDialog;
    TWindowDrag FDrag;
};
