#pragma once
// A move of a top-level window by the window system, started by a press of the left button:
// the window follows the pointer until the release, even while the program is busy. An X11
// window manager takes the pointer only when the request reaches it; a release that comes
// before (a quick click, a loaded machine) goes to the program, and the window manager
// would wait for it still and take the next click for the end of the move, as well as the
// keyboard until then. Such a move is called off.

class QWindow;

class TSystemMove {
public:
    // Asks the window system to move Window with the press being handled; false where it
    // does not move windows for programs.
    bool Start(QWindow* Window);
    // The release of that press reached the program: the window system did not see it.
    void Released();

private:
    QWindow* FWindow = nullptr;
};
