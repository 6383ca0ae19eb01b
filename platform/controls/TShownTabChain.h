#pragma once
// The keyboard reaches only what its window shows. A control that lies wholly outside the
// window (on a part the window is too narrow or short to show) leaves the tab chain, and the
// focus leaves it, until the window shows it again. Updated after each resize.

#include <set>

class QWidget;

class TShownTabChain {
public:
    void Update(QWidget& Window);

private:
    std::set<QWidget*> FOutOfView; // taken out of the tab chain by the window's edge
};
