#include "ui/WindowPlacement.h"

#include <algorithm>
#include <array>

namespace {

// Between the two windows, so that their edges do not touch.
constexpr int Gap = 8;

enum class Side
{
    Right,
    Below,
    Left,
    Above,
};

// The window as large as the room on that side of the main window holds, up to `wanted`,
// beside the main window's edge and as level with the main window as the screen allows. An
// empty rectangle when there is no room.
QRect PlaceInRoom(Side side, const QRect& main, const QRect& screen, const QSize& wanted)
{
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    const int width = std::min(wanted.width(), screen.width());
    const int height = std::min(wanted.height(), screen.height());
    const int level = std::clamp(main.top(), screen.top(), screenBottom - height);
    const int aligned = std::clamp(main.left(), screen.left(), screenRight - width);
    switch (side) {
    case Side::Right: {
        const int left = main.left() + main.width() + Gap;
        return {left, level, std::clamp(screenRight - left, 0, width), height};
    }
    case Side::Left: {
        const int right = main.left() - Gap;
        const int room = std::clamp(right - screen.left(), 0, width);
        return {right - room, level, room, height};
    }
    case Side::Below: {
        const int top = main.top() + main.height() + Gap;
        return {aligned, top, width, std::clamp(screenBottom - top, 0, height)};
    }
    case Side::Above: {
        const int bottom = main.top() - Gap;
        const int room = std::clamp(bottom - screen.top(), 0, height);
        return {aligned, bottom - room, width, room};
    }
    }
    return {};
}

long long Area(const QRect& rect)
{
    return static_cast<long long>(rect.width()) * rect.height();
}

bool Holds(const QRect& rect, const QSize& least)
{
    return rect.width() >= least.width() && rect.height() >= least.height();
}

} // namespace

QRect PlaceBesideWindow(const QRect& main, const QRect& screen, const QSize& wanted,
                        const QSize& least)
{
    const QSize size = wanted.expandedTo(least);
    const QRect right = PlaceInRoom(Side::Right, main, screen, size);
    if (Holds(right, least))
        return right;
    const QRect below = PlaceInRoom(Side::Below, main, screen, size);
    if (Holds(below, least))
        return below;
    // The side with the most room; on a tie the first of these.
    const std::array<QRect, 4> sides = {right, below, PlaceInRoom(Side::Left, main, screen, size),
                                        PlaceInRoom(Side::Above, main, screen, size)};
    const QRect most =
        *std::max_element(sides.begin(), sides.end(),
                          [](const QRect& a, const QRect& b) { return Area(a) < Area(b); });
    if (Holds(most, least))
        return most;
    // No side holds the least size: that size, on the side with the most room and kept on the
    // screen, covers the main window as little as it can.
    QRect grown(most.topLeft(), most.size().expandedTo(least));
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    grown.moveLeft(std::max(screen.left(), std::min(grown.left(), screenRight - grown.width())));
    grown.moveTop(std::max(screen.top(), std::min(grown.top(), screenBottom - grown.height())));
    return grown;
}
