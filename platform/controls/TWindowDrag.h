#pragma once
// Moving a borderless window by its background with the left button. The window system's
// own move comes first: on Wayland it is the only one there is, and it keeps the pressed
// point under the cursor by itself. Where it is refused, the window follows the pointer
// from the pressed point until the release.

#include <Qt>
#include <cstdint>

#include "TSystemMove.h"

class QWidget;

class TWindowDrag {
public:
    // A press of Button at (X, Y) of Window's client area.
    void Press(QWidget& Window, Qt::MouseButton Button, std::int32_t X, std::int32_t Y);
    // The pointer at (X, Y) of Window's client area: the window follows while a drag is on.
    void Move(QWidget& Window, std::int32_t X, std::int32_t Y);
    // The button's release, or a new start: no drag is on.
    void Release();

    // The window follows the pointer.
    bool Dragging() const { return FDragging; }

private:
    TSystemMove FSystemMove;
    bool FDragging = false;
    std::int32_t FDragX = 0;
    std::int32_t FDragY = 0;
};
