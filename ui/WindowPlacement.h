#pragma once

#include <QRect>

// Where a tool window opens beside the main window, so that it never covers it: to its right
// when the room there is at least `least` wide, else below it when the room there is at least
// `least` high, else on the side with the most room. The window takes its `wanted` size, or as
// much of it as the room holds. Only when no side holds `least` does it cover the main window,
// by as little as the screen allows. All rectangles are outer ones (frames included) in screen
// coordinates; `screen` is the screen's free area.
QRect PlaceBesideWindow(const QRect& main, const QRect& screen, const QSize& wanted,
                        const QSize& least);
