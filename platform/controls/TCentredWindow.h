#pragma once
// A top-level window that first appears centred on the desktop's free area (the screen
// without its panels), and inside that area as far as it fits, also once it has grown to
// its largest (LargestSize) from its top left corner; afterwards it opens where it was left. It is placed before it is
// shown, so that the window system creates it in its place: on X11 a window moved between its creation and its mapping
// races with the window manager, and a later resize can carry a stale position that puts the window in the screen's
// corner.

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <algorithm>

// The top-left corner for a frame of Frame's size centred on Area. A frame wider or taller
// than Area keeps its left or top edge inside, where the title strip and the window's own
// controls begin.
QPoint CentredFrame(const QRect& Area, const QSize& Frame);

template <class TWindow>
class TCentredWindow : public TWindow {
public:
    using TWindow::TWindow;

    // The largest client area the window takes while it is open, growing to the right and
    // downwards; its present size unless a window says otherwise.
    virtual QSize LargestSize() const { return this->size(); }

    void setVisible(bool Visible) override
    {
        if (Visible && !this->testAttribute(Qt::WA_Moved)) // not placed by anyone yet
            Centre();
        TWindow::setVisible(Visible);
    }

private:
    void Centre()
    {
        const QScreen* Screen = this->screen();
        if (!Screen)
            return;
        const QRect Area = Screen->availableGeometry();
        this->move(Inside(Area, CentredFrame(Area, this->size())));
        // Some window systems know the frame as soon as the window exists, and the frame
        // is what is centred. An X11 window manager frames a window only when it maps it:
        // until then the frame is the client area, and nothing moves a second time.
        this->create();
        if (const QPoint Framed = Inside(Area, CentredFrame(Area, this->frameGeometry().size())); Framed != this->pos())
            this->move(Framed);
    }

    // Corner moved up and left as far as the window at its largest needs, but no further
    // than Area's own corner.
    QPoint Inside(const QRect& Area, QPoint Corner) const
    {
        const QSize Growth = LargestSize().expandedTo(this->size()) - this->size();
        const QSize Frame = this->frameGeometry().size() + Growth;
        return {std::max(Area.left(), std::min(Corner.x(), Area.right() + 1 - Frame.width())),
                std::max(Area.top(), std::min(Corner.y(), Area.bottom() + 1 - Frame.height()))};
    }
};
