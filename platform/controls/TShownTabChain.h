#pragma once
// The keyboard and assistive technology reach only what the window shows. A control that
// lies wholly outside the window (on a part the window is too narrow or short to show) is
// hidden, with what it holds, until the window shows it again: Tab passes it by, a focus on
// it moves on along the chain, and a screen reader finds it not showing. Updated after each
// resize; what the window itself hides stays hidden.

#include <set>

class QWidget;

class TShownTabChain {
public:
    void Update(QWidget& Window);

private:
    std::set<QWidget*> FOutOfView; // hidden by the window's edge
};
