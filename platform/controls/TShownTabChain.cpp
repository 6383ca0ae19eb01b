#include "TShownTabChain.h"

#include <QWidget>

void TShownTabChain::Update(QWidget& Window)
{
    const QRect Shown = Window.rect();
    auto InView = [&](const QWidget* W) {
        return W == &Window || Shown.intersects(QRect(W->mapTo(&Window, QPoint(0, 0)), W->size()));
    };
    for (QWidget* W : Window.findChildren<QWidget*>()) {
        if (W->window() != &Window)
            continue; // a window of its own, such as an open drop-down list
        // The outermost control out of view is hidden; what it holds goes with it.
        if (!InView(W) && InView(W->parentWidget()) && !W->isHidden()) {
            W->hide();
            FOutOfView.insert(W);
        } else if (InView(W) && FOutOfView.erase(W)) {
            W->show();
        }
    }
}
