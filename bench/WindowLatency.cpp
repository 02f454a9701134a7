// The window timed from outside its process, as a user meets it, on an X server (Xvfb):
//
//   window-latency PROGRAM FILE [KEYSTROKES [DELAY_MS [BURST [PANE]]]]
//
// starts PROGRAM FILE in an empty temporary folder and prints, in milliseconds from the start:
//   mapped   the window is on the screen
//   text     the output pane shows text (pixels of text on its paper)
// then, DELAY_MS (default 500) after the text showed, clicks the cell of the letter "а" (code
// 224) and types KEYSTROKES (default 6, made even) keys in turn, "x" and Backspace, each
// changing the output: for each it prints the time from the key press (XTEST) to the first
// change of the output pane's pixels (keystroke), and to their last change within 300 ms of
// that (settled). With BURST, it then types BURST letters at once, waits for the output to
// settle, types as many Backspaces at once and prints the time from the first of them to the
// output's pixels being as they were before the letters: keys that queue while a refresh runs
// should make one refresh, not one each. Once the table is back as it was (so that no question
// holds up the end), the program is ended with Escape and its exit code checked.
//
// With PANE (1), it then works in the output pane while a new text goes into it in the
// background and once it is all in: a keystroke in the cell gives the output a new text, and
// right after its first repaint a click into the output pane and PageDown (pagedown-during,
// from the click to the pane showing other lines), then, once the window has been idle for a
// while, PageDown again (pagedown-after); the same with a drag of the pane's scroll bar thumb
// (drag-during, drag-after, from the first move to the pane showing other lines). Last it
// prints the program's peak resident memory (peak-rss, MiB) and the slowest of all the
// responses it timed (slowest, ms) against the limit of a freeze (FreezeLimitMs).
//
// The positions are the window's fixed ones: the output pane at x 500-1000 and cell N at
// x = 8 + 22 * (N mod 32), y = 330 + 22 * (N div 32), both below the menu bar.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A response slower than this is a freeze: the window stood still for a second.
constexpr double FreezeLimitMs = 1000;
// Waits for a response are given up after this long.
constexpr double GiveUpMs = 180000;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t g_program = 0; // the program started, ended with the tool

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "window-latency: %s\n", what);
    if (g_program > 0) {
        kill(g_program, SIGKILL);
        waitpid(g_program, nullptr, 0);
    }
    std::exit(1);
}

// The process that made the window, as it says (_NET_WM_PID), or 0.
pid_t WindowProcess(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32 && items == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The first mapped top-level window of `program` whose name starts with "Quillvane", or 0: a
// window another run left would take the keys.
Window FindWindow(Display* display, pid_t program)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0) {
            if (std::strncmp(name, "Quillvane", 9) == 0 &&
                WindowProcess(display, children[i]) == program)
                found = children[i];
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

struct Area
{
    int x, y, width, height;
};

// The area's pixels, 32 bits each as the server keeps them at depth 24.
std::vector<std::uint32_t> Pixels(Display* display, Window window, const Area& area)
{
    XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.width) *
                                      static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
        std::memcpy(pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width),
                    image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                    static_cast<std::size_t>(area.width) * 4);
    XDestroyImage(image);
    return pixels;
}

// Text on paper: most pixels light, and some dark ones among them.
bool ShowsText(const std::vector<std::uint32_t>& pixels)
{
    std::size_t light = 0;
    std::size_t dark = 0;
    for (const std::uint32_t p : pixels) {
        const std::uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        if (sum > 600)
            ++light;
        else if (sum < 300)
            ++dark;
    }
    return light > pixels.size() / 2 && dark > 50;
}

// The pointer to (x, y) of the window, with the button held or not.
void MovePointer(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
}

void Click(Display* display, Window window, int x, int y)
{
    MovePointer(display, window, x, y);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void PressKey(Display* display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Waits until `done` holds, looking every half millisecond; false after `limitMs`.
template <typename Condition> bool WaitFor(Condition done, double limitMs)
{
    const auto start = Clock::now();
    while (!done()) {
        if (MsSince(start) > limitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// Other lines on show, not a caret's blink: many pixels differ.
bool OtherLines(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < before.size() && i < now.size(); ++i)
        differ += before[i] != now[i] ? 1 : 0;
    return differ > 400;
}

// The peak resident memory of a process, in MiB, or -1.
double PeakMemoryMib(pid_t process)
{
    std::FILE* status = std::fopen(("/proc/" + std::to_string(process) + "/status").c_str(), "r");
    if (status == nullptr)
        return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atof(line + 6);
    }
    std::fclose(status);
    return kib < 0 ? -1 : kib / 1024;
}

// The top and bottom of the scroll bar's thumb in column x between y0 and y1: the longest run of
// the lightest pixels (the trough is darker, the arrow buttons' light parts short).
std::pair<int, int> ThumbOf(Display* display, Window window, int x, int y0, int y1)
{
    const std::vector<std::uint32_t> column = Pixels(display, window, {x, y0, 1, y1 - y0});
    const auto level = [](std::uint32_t p) {
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    };
    std::uint32_t lightest = 0;
    for (const std::uint32_t p : column)
        lightest = std::max(lightest, level(p));
    const auto size = static_cast<int>(column.size());
    int best = 0;
    int bestLength = 0;
    for (int y = 0; y < size;) {
        int end = y;
        while (end < size && level(column[static_cast<std::size_t>(end)]) + 10 >= lightest)
            ++end;
        if (end - y > bestLength) {
            best = y;
            bestLength = end - y;
        }
        y = end + 1;
    }
    return {y0 + best, y0 + best + bestLength};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: window-latency PROGRAM FILE [KEYSTROKES [DELAY_MS [BURST]]]");
    const int keystrokes = (argc > 3 ? std::atoi(argv[3]) + 1 : 6) / 2 * 2;
    const int delayMs = argc > 4 ? std::atoi(argv[4]) : 500;
    const int burst = argc > 5 ? std::atoi(argv[5]) : 0;
    const bool pane = argc > 6 && std::atoi(argv[6]) != 0;
    double slowest = 0;
    const auto response = [&slowest](const char* name, double ms) {
        slowest = std::max(slowest, ms);
        std::printf("%s %.1f\n", name, ms);
        std::fflush(stdout);
    };
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("no X display (DISPLAY)");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        Fail("the X server has no XTEST");

    // Named from here, since the program starts in another folder.
    const std::string program = std::filesystem::absolute(argv[1]).string();
    const std::string file = std::filesystem::absolute(argv[2]).string();
    char folder[] = "/tmp/window-latency.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        Fail("no temporary folder");
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // An empty folder: no scrolly.txt is loaded.
        if (chdir(folder) != 0)
            _exit(127);
        unsetenv("QT_QPA_PLATFORM");
        execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    g_program = child;

    Window window = 0;
    bool gone = false; // before its window appeared: no use waiting for it
    if (!WaitFor(
            [&] {
                gone = waitpid(child, nullptr, WNOHANG) == child;
                return gone || (window = FindWindow(display, child)) != 0;
            },
            20000) ||
        gone) {
        if (gone)
            g_program = 0;
        Fail(gone ? "the program ended before its window appeared" : "the window did not appear");
    }
    const double mapped = MsSince(start);

    // A band across the middle of the output pane, clear of the menu bar above it whatever its
    // height: a change of a letter's cell shows on every line.
    const Area output{510, 100, 480, 80};
    if (!WaitFor([&] { return ShowsText(Pixels(display, window, output)); }, GiveUpMs))
        Fail("the output pane showed no text");
    const double text = MsSince(start);
    std::printf("mapped %.1f\ntext %.1f\n", mapped, text);

    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // Cell 224 (row 7, column 0), below a menu bar of MENU_HEIGHT pixels (default 24).
    const char* menu = std::getenv("MENU_HEIGHT");
    Click(display, window, 8 + 10, 330 + 22 * 7 + 10 + (menu != nullptr ? std::atoi(menu) : 24));
    // The click refreshes the output (a cell's focus), which leaves it as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs < 200 ? 0 : 200));
    for (int k = 0; k < keystrokes; ++k) {
        const std::vector<std::uint32_t> before = Pixels(display, window, output);
        const auto pressed = Clock::now();
        PressKey(display, k % 2 == 0 ? XK_x : XK_BackSpace);
        std::vector<std::uint32_t> shown;
        if (!WaitFor([&] { return (shown = Pixels(display, window, output)) != before; }, 60000))
            Fail("the output did not change after a keystroke");
        response("keystroke", MsSince(pressed));
        // The pane may paint again once the first paint is on the screen (the top line set
        // within a wrapped line, the lines wrapped anew): the last change in 300 ms.
        double last = MsSince(pressed);
        for (const auto first = Clock::now(); MsSince(first) < 300;) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            std::vector<std::uint32_t> now = Pixels(display, window, output);
            if (now != shown) {
                shown = std::move(now);
                last = MsSince(pressed);
            }
        }
        std::printf("settled %.1f\n", last);
        std::fflush(stdout);
    }
    if (burst > 0) {
        const std::vector<std::uint32_t> original = Pixels(display, window, output);
        for (int k = 0; k < burst; ++k)
            PressKey(display, XK_y);
        if (!WaitFor([&] { return Pixels(display, window, output) != original; }, GiveUpMs))
            Fail("the output did not change after a burst of keys");
        // Settled: no change for half a second.
        std::vector<std::uint32_t> shown = Pixels(display, window, output);
        for (auto still = Clock::now(); MsSince(still) < 500;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::vector<std::uint32_t> now = Pixels(display, window, output);
            if (now != shown) {
                shown = std::move(now);
                still = Clock::now();
            }
        }
        const auto pressed = Clock::now();
        for (int k = 0; k < burst; ++k)
            PressKey(display, XK_BackSpace);
        if (!WaitFor([&] { return Pixels(display, window, output) == original; }, GiveUpMs))
            Fail("the output did not come back after a burst of Backspaces");
        response("burst", MsSince(pressed));
    }
    if (pane) {
        const int menuHeight = menu != nullptr ? std::atoi(menu) : 24;
        const auto clickCell = [&] {
            Click(display, window, 8 + 10, 330 + 22 * 7 + 10 + menuHeight);
        };
        // A key into the cell, and its first repaint: the output's new text goes in from here.
        const auto newText = [&](KeySym key) {
            const std::vector<std::uint32_t> before = Pixels(display, window, output);
            PressKey(display, key);
            if (!WaitFor([&] { return Pixels(display, window, output) != before; }, GiveUpMs))
                Fail("the output did not change after a keystroke");
        };
        // Times `act` to the output showing other lines.
        const auto timed = [&](const char* name, auto act) {
            const std::vector<std::uint32_t> before = Pixels(display, window, output);
            const auto start = Clock::now();
            act();
            if (!WaitFor([&] { return OtherLines(before, Pixels(display, window, output)); },
                         GiveUpMs))
                Fail("the output pane did not scroll");
            response(name, MsSince(start));
        };
        // Idle: the background work has had its time (a few ms per MiB, and the wrapping held
        // while the user works resumes after half a second).
        const auto idle = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(
                1500 + 20 * static_cast<int>(std::filesystem::file_size(file) >> 20)));
        };
        const auto pageDown = [&] {
            Click(display, window, 750, menuHeight + 150);
            PressKey(display, XK_Next);
        };
        // The thumb of the output pane's scroll bar, dragged 60 pixels down in steps of 5.
        const int barX = 1000 - 9;
        const auto drag = [&] {
            const auto [top, bottom] =
                ThumbOf(display, window, barX, menuHeight - 4, menuHeight + 276);
            const int y = (top + bottom) / 2;
            MovePointer(display, window, barX, y);
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XFlush(display);
            for (int step = 1; step <= 12; ++step)
                MovePointer(display, window, barX, y + 5 * step);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
        };
        newText(XK_x);
        timed("pagedown-during", pageDown);
        idle();
        timed("pagedown-after", [&] { PressKey(display, XK_Next); });
        // The caret to the cell's end, after the "x" typed into it, which goes again.
        clickCell();
        PressKey(display, XK_End);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        newText(XK_BackSpace);
        timed("drag-during", drag);
        idle();
        timed("drag-after", drag);
    }
    std::printf("peak-rss %.0f\n", PeakMemoryMib(child));
    std::printf("slowest %.1f (a freeze from %.0f)\n", slowest, FreezeLimitMs);
    std::fflush(stdout);

    PressKey(display, XK_Escape);
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    XCloseDisplay(display);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the program did not end with exit code 0 after Escape");
    return 0;
}
