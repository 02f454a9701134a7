#pragma once

#include <cstddef>

// The wait cursor over the program's windows while the object lives, for work on a text long
// enough to hold up the window for about half a second or more. Before the work starts, the
// window paints what waits to be painted (the character just typed, a window just shown), so
// that it does not stand there unpainted while the work runs. Shorter work shows nothing: a
// cursor that flickers at every keystroke in a cell would only distract.
class BusyCursor
{
public:
    // Loading a text of this size into the panes took 0.37 s, and cutting it to a new width
    // 0.14 s, on the machine the program was measured on; slower machines take twice that.
    static constexpr std::size_t LongTextBytes = std::size_t{16} << 20;

    explicit BusyCursor(std::size_t textBytes);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown;
};

// Turns the wait cursor on, or off again; each call to show needs one to end it.
void ShowWaitCursor();
void EndWaitCursor();

// Paints now what the program's windows have waiting to be painted, and puts it on the screen.
void PaintWaitingWindows();

// The text panes lay a line out whole before they can show any of it, at about 0.7 s per MiB
// of line, so a text with a line of this length or more holds up the paint that shows it.
inline constexpr std::size_t LongLineBytes = std::size_t{256} << 10;
