#include "TPressFocus.h"

#include <QPointer>
#include <QWidget>

namespace {

// Notes whether a window was blocked by a modal box while it watched.
class TModalWatch : public QObject {
public:
    bool Blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::WindowBlocked)
            Blocked = true;
        return false;
    }
};

} // namespace

bool TPressFocus::Take(QWidget& Widget)
{
    if (Widget.hasFocus())
        return true;
    TModalWatch Watch;
    const QPointer<QWidget> Window = Widget.window();
    Window->installEventFilter(&Watch);
    Widget.setFocus(Qt::MouseFocusReason);
    if (Window)
        Window->removeEventFilter(&Watch);
    return !Watch.Blocked;
}
