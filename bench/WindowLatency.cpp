// The window timed from outside its process, as a user meets it, on an X server (Xvfb):
//
//   window-latency PROGRAM FILE [KEYSTROKES [DELAY_MS [BURST]]]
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
// The positions are the window's fixed ones: the output pane at x 500-1000 and cell N at
// x = 8 + 22 * (N mod 32), y = 330 + 22 * (N div 32), both below the menu bar.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

void Click(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: window-latency PROGRAM FILE [KEYSTROKES [DELAY_MS [BURST]]]");
    const int keystrokes = (argc > 3 ? std::atoi(argv[3]) + 1 : 6) / 2 * 2;
    const int delayMs = argc > 4 ? std::atoi(argv[4]) : 500;
    const int burst = argc > 5 ? std::atoi(argv[5]) : 0;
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
    if (!WaitFor([&] { return ShowsText(Pixels(display, window, output)); }, 120000))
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
        std::printf("keystroke %.1f\n", MsSince(pressed));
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
        if (!WaitFor([&] { return Pixels(display, window, output) != original; }, 60000))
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
        if (!WaitFor([&] { return Pixels(display, window, output) == original; }, 60000))
            Fail("the output did not come back after a burst of Backspaces");
        std::printf("burst %.1f\n", MsSince(pressed));
        std::fflush(stdout);
    }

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
