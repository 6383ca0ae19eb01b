#include "TCentredWindow.h"

#include <algorithm>

QPoint CentredFrame(const QRect& Area, const QSize& Frame)
{
    // A centred frame that fits lies inside; one that does not would begin before Start.
    auto Axis = [](int Start, int Length, int Size) { return std::max(Start, Start + (Length - Size) / 2); };
    return {Axis(Area.left(), Area.width(), Frame.width()), Axis(Area.top(), Area.height(), Frame.height())};
}
