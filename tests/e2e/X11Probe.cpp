// X11 jobs for the desktop robustness tests and the latency measurement:
//
//   tarnvel_x11probe latency WINDOW KEY X Y WIDTH HEIGHT SECONDS
//       presses and releases KEY through XTEST and prints the milliseconds until the given
//       rectangle of WINDOW differs from what it showed before the press ("none" if it does
//       not change within SECONDS).
//   tarnvel_x11probe frames WINDOW X Y WIDTH HEIGHT SECONDS
//       looks at the given rectangle of WINDOW every millisecond for SECONDS and prints, one a
//       line, the milliseconds (of the monotonic clock) at which it was seen to change.
//   tarnvel_x11probe storm WINDOW COUNT
//       maps and unmaps a window over WINDOW COUNT times, as fast as the server takes it.
//   tarnvel_x11probe stuck-clipboard SECONDS
//       owns the clipboard and answers no request for it; prints "ready" once it owns it.
//   tarnvel_x11probe serve-clipboard TEXT PIECE SECONDS
//       owns the clipboard and gives TEXT as UTF-8, in pieces of PIECE bytes (the incremental
//       transfer) when it is longer; prints "ready" once it owns it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// From the XTEST library that xdotool brings, so that no development package is needed.
using TFakeKeyEvent = int (*)(Display*, unsigned, Bool, unsigned long);

TFakeKeyEvent FakeKeyEvent() {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    return xtst ? reinterpret_cast<TFakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
}

std::vector<unsigned long> Pixels(Display* display, Window window, int x, int y, int width,
                                  int height) {
    std::vector<unsigned long> pixels;
    XImage* image =
        XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
}

int Latency(Display* display, char** argv) {
    Window window = std::strtoul(argv[0], nullptr, 0);
    KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    double seconds = std::strtod(argv[6], nullptr);
    TFakeKeyEvent fake = FakeKeyEvent();
    if (key == 0 || !fake) {
        std::fprintf(stderr, "tarnvel_x11probe: no XTEST or no key %s\n", argv[1]);
        return 2;
    }
    const std::vector<unsigned long> before = Pixels(display, window, x, y, width, height);
    if (before.empty()) {
        std::fprintf(stderr, "tarnvel_x11probe: cannot read window %s\n", argv[0]);
        return 1;
    }
    fake(display, key, True, CurrentTime);
    fake(display, key, False, CurrentTime);
    XFlush(display);
    const auto pressed = TClock::now();
    const auto deadline = pressed + std::chrono::duration<double>(seconds);
    while (TClock::now() < deadline) {
        std::vector<unsigned long> now = Pixels(display, window, x, y, width, height);
        if (!now.empty() && now != before) {
            std::chrono::duration<double, std::milli> taken = TClock::now() - pressed;
            std::printf("%.3f\n", taken.count());
            return 0;
        }
    }
    std::printf("none\n");
    return 0;
}

int Storm(Display* display, char** argv) {
    Window target = std::strtoul(argv[0], nullptr, 0);
    long count = std::strtol(argv[1], nullptr, 0);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, target, &attributes)) {
        std::fprintf(stderr, "tarnvel_x11probe: no window %s\n", argv[0]);
        return 1;
    }
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, attributes.root, 0, 0, &left, &top, &child);
    XSetWindowAttributes cover{};
    cover.override_redirect = True;
    cover.background_pixel = BlackPixel(display, DefaultScreen(display));
    Window over = XCreateWindow(display, attributes.root, left, top, unsigned(attributes.width),
                                unsigned(attributes.height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    for (long i = 0; i < count; ++i) {
        XMapRaised(display, over);
        XUnmapWindow(display, over);
        if (i % 256 == 255)
            XSync(display, False);
    }
    XDestroyWindow(display, over);
    XSync(display, False);
    return 0;
}

int StuckClipboard(Display* display, char** argv) {
    double seconds = std::strtod(argv[0], nullptr);
    Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    XSetSelectionOwner(display, XA_PRIMARY, owner, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != owner) {
        std::fprintf(stderr, "tarnvel_x11probe: cannot own the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Requests come as events; reading none of them leaves every requestor waiting.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 0;
}

int ServeClipboard(Display* display, char** argv) {
    const std::string text = argv[0];
    const std::size_t piece = std::strtoul(argv[1], nullptr, 0);
    const auto deadline =
        TClock::now() + std::chrono::duration<double>(std::strtod(argv[2], nullptr));
    Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom incremental = XInternAtom(display, "INCR", False);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != owner) {
        std::fprintf(stderr, "tarnvel_x11probe: cannot own the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // One incremental transfer at a time: the requestor's window and property, and how far.
    Window sendingTo = None;
    Atom sendingAs = None;
    std::size_t sent = 0;
    while (TClock::now() < deadline) {
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.time = request.time;
            answer.xselection.property = None;
            if (request.target == utf8 && text.size() <= piece) {
                XChangeProperty(
                    display, request.requestor, request.property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
                answer.xselection.property = request.property;
            } else if (request.target == utf8) {
                long size = long(text.size());
                XSelectInput(display, request.requestor, PropertyChangeMask);
                XChangeProperty(display, request.requestor, request.property, incremental, 32,
                                PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
                sendingTo = request.requestor;
                sendingAs = request.property;
                sent = 0;
                answer.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &answer);
            XFlush(display);
        } else if (event.type == PropertyNotify && event.xproperty.window == sendingTo &&
                   event.xproperty.atom == sendingAs && event.xproperty.state == PropertyDelete) {
            // Each deletion asks for the next piece; an empty one ends the transfer.
            const std::size_t length = std::min(piece, text.size() - sent);
            XChangeProperty(display, sendingTo, sendingAs, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data() + sent),
                            int(length));
            sent += length;
            if (length == 0)
                sendingTo = None;
            XFlush(display);
        }
    }
    return 0;
}

// The frames as they are presented: each change of the rectangle, seen within a millisecond
// or two (one look at a rectangle of the game's size takes well under a millisecond on Xvfb).
int Frames(Display* display, char** argv) {
    Window window = std::strtoul(argv[0], nullptr, 0);
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const auto end = TClock::now() + std::chrono::duration<double>(std::atof(argv[5]));
    std::vector<unsigned long> seen = Pixels(display, window, x, y, width, height);
    while (TClock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<unsigned long> now = Pixels(display, window, x, y, width, height);
        if (now.empty() || now == seen)
            continue;
        const auto at = std::chrono::duration<double, std::milli>(TClock::now().time_since_epoch());
        std::printf("%.3f\n", at.count());
        seen = std::move(now);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string job = argc > 1 ? argv[1] : "";
    const int needed = job == "latency"           ? 9
                       : job == "frames"          ? 8
                       : job == "storm"           ? 4
                       : job == "stuck-clipboard" ? 3
                       : job == "serve-clipboard" ? 5
                                                  : 0;
    if (needed == 0 || argc != needed) {
        std::fprintf(stderr, "usage: tarnvel_x11probe latency WINDOW KEY X Y WIDTH HEIGHT SECONDS"
                             " | frames WINDOW X Y WIDTH HEIGHT SECONDS"
                             " | storm WINDOW COUNT | stuck-clipboard SECONDS"
                             " | serve-clipboard TEXT PIECE SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tarnvel_x11probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    int result = job == "latency"           ? Latency(display, argv + 2)
                 : job == "frames"          ? Frames(display, argv + 2)
                 : job == "storm"           ? Storm(display, argv + 2)
                 : job == "stuck-clipboard" ? StuckClipboard(display, argv + 2)
                                            : ServeClipboard(display, argv + 2);
    XCloseDisplay(display);
    return result;
}
