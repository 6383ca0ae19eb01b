#pragma once
// The front panel opens whole on the screen it is on, at any scale: when the panel at its
// largest (with the extras panel and the run strip) does not fit the primary screen's free
// area at the scale asked for, the application is made again, before any window, at the
// largest scale that fits. Qt then draws everything at that scale from the start: the
// layout keeps its proportions, and text and painted glyphs stay sharp.

#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class TApplication;

class TScreenFit {
public:
    // The share of the present scale at which a window of Size fits Area (both in the
    // present logical pixels): 1 when it fits as it is, less when it does not, with a little
    // to spare for the rounding of pixels.
    static double Factor(QSize Size, const QRect& Area);

    // The application made with Args (the program's name and Qt's options, then a null),
    // fitted as above. The application takes its own options out of Args and leaves Argc
    // as what is left; both must outlive it.
    static std::unique_ptr<TApplication> Make(std::vector<char*>& Args, int& Argc);
};
