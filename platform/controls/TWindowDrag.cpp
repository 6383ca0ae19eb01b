/*
 * Offers a left press to the window system, and moves the window by hand only when that is
 * refused.
 */
#include "TWindowDrag.h"

#include <QWidget>

void TWindowDrag::Press(QWidget& Window, Qt::MouseButton Button, std::int32_t X, std::int32_t Y)
{
    if (Button != Qt::LeftButton)
        return;
    if (FSystemMove.Start(Window.windowHandle()))
        return;
    FDragging = true;
    FDragX = X;
    FDragY = Y;
}

// Across, then down: the pressed point stays under the pointer.
void TWindowDrag::Move(QWidget& Window, std::int32_t X, std::int32_t Y)
{
    if (!FDragging)
        return;
    // Pressed at 10, pointer now at 15, window at 100: it moves to 105.
    Window.move(X + Window.x() - FDragX, Window.y());
    Window.move(Window.x(), Y + Window.y() - FDragY);
}

void TWindowDrag::Release()
{
    FSystemMove.Released();
    FDragging = false;
}
