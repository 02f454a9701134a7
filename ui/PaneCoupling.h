#pragma once

#include <QObject>

class TextPane;

// Keeps two panes line against line while the user scrolls: after every action on either
// pane's vertical scroll bar (arrows, trough, dragging the thumb) and every wheel notch over
// it, the other pane is brought to the same first display line, as far as its text reaches.
// Keyboard scrolling, caret moves and the program's own scrolling move one pane only.
// Zooming either pane (Ctrl+wheel, Ctrl+keypad plus or minus) zooms both, so that a line is
// as high in one as in the other.
class PaneCoupling final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneCoupling)

public:
    PaneCoupling(TextPane& first, TextPane& second, QObject* parent);

private:
    void watch(TextPane& pane, TextPane& partner);

    // The pane whose scroll bar the user has just moved, until the pane has scrolled.
    const TextPane* m_scrolling = nullptr;
};
