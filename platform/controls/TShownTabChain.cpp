#include "TShownTabChain.h"

#include <QWidget>

void TShownTabChain::Update(QWidget& Window)
{
    const QRect Shown = Window.rect();
    for (QWidget* W : Window.findChildren<QWidget*>()) {
        if (W->window() != &Window)
            continue; // a window of its own, such as an open drop-down list
        const bool InView = Shown.intersects(QRect(W->mapTo(&Window, QPoint(0, 0)), W->size()));
        if (!InView && (W->focusPolicy() & Qt::TabFocus)) {
            W->setFocusPolicy(Qt::FocusPolicy(W->focusPolicy() & ~Qt::TabFocus));
            FOutOfView.insert(W);
        } else if (InView && FOutOfView.erase(W)) {
            W->setFocusPolicy(Qt::FocusPolicy(W->focusPolicy() | Qt::TabFocus));
        }
    }
    // The focus goes on along the chain, as Tab would take it.
    QWidget* Focus = Window.focusWidget();
    if (!Focus || !FOutOfView.count(Focus))
        return;
    for (QWidget* Next = Focus->nextInFocusChain(); Next != Focus; Next = Next->nextInFocusChain()) {
        if (Next->window() == &Window && (Next->focusPolicy() & Qt::TabFocus) && Next->isEnabled() &&
            Next->isVisibleTo(&Window)) {
            Next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
