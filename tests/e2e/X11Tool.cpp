// Small X11 jobs that xdotool cannot do, for the end-to-end tests and the measurements:
//
//   tarnvel_x11tool close WINDOW   asks a window to close as a window manager's close button
//                                  does: a WM_DELETE_WINDOW client message (xdotool's
//                                  windowclose destroys the window instead, which no program
//                                  survives cleanly).
//   tarnvel_x11tool watch          prints "ready", then one line per top-level window mapped:
//                                  "map 0xID NANOSECONDS NAME", the time on CLOCK_MONOTONIC,
//                                  so that a start-up can be timed to the moment its window
//                                  appears rather than to the next poll.
//   tarnvel_x11tool presswhen WINDOW RRGGBB KEYSYM SECONDS
//                                  presses and releases a key through XTEST as soon as a
//                                  pixel of that colour shows in the window, within the time
//                                  given; exits 1 if it never shows. A step of an animation
//                                  lasts one display frame: too short to catch by screenshots.
//   tarnvel_x11tool cover WINDOW SECONDS PPM
//                                  maps a window of another colour over the window and takes
//                                  it away again, then waits until no pixel of that colour is
//                                  left in the window, within the time given: prints
//                                  "restored NANOSECONDS" from the cover's going and writes the
//                                  window's first picture without the colour to the file PPM
//                                  (what the window showed at that moment), or exits 1.
//   tarnvel_x11tool clipboard SECONDS
//                                  prints the clipboard's text (UTF8_STRING) as its owner gives
//                                  it within the time given; exits 1 if none comes.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// A window may be gone by the time its name is asked for; that is no reason to stop.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string WindowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

int Close(Display* display, const char* idText) {
    char* end = nullptr;
    unsigned long id = std::strtoul(idText, &end, 0);
    if (end == idText || *end != '\0') {
        std::fprintf(stderr, "tarnvel_x11tool: not a window id: %s\n", idText);
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, id, False, NoEventMask, &event)) {
        std::fprintf(stderr, "tarnvel_x11tool: cannot send to window %s\n", idText);
        return 1;
    }
    XSync(display, False);
    return 0;
}

int Watch(Display* display) {
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        long long at = MonotonicNs();
        Window window = event.xmap.window;
        std::printf("map 0x%lx %lld %s\n", window, at, WindowName(display, window).c_str());
        std::fflush(stdout);
    }
}

// XTEST's library comes with xdotool; it is loaded when needed, so no headers are needed.
using TFakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

// The window's picture, or null while it is not viewable.
XImage* Picture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return nullptr;
    return XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                     AllPlanes, ZPixmap);
}

bool HasColour(XImage* image, unsigned long rgb) {
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == rgb)
                return true;
    return false;
}

bool ShowsColour(Display* display, Window window, unsigned long rgb) {
    XImage* image = Picture(display, window);
    if (!image)
        return false;
    bool found = HasColour(image, rgb);
    XDestroyImage(image);
    return found;
}

// A 24-bit picture as a binary PPM.
bool WritePpm(XImage* image, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                    static_cast<unsigned char>(pixel >> 8),
                                    static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
    return std::fclose(file) == 0;
}

int PressWhen(Display* display, char** argv) {
    XSetErrorHandler(IgnoreErrors);
    Window window = std::strtoul(argv[0], nullptr, 0);
    unsigned long rgb = std::strtoul(argv[1], nullptr, 16);
    KeySym keysym = XStringToKeysym(argv[2]);
    double seconds = std::strtod(argv[3], nullptr);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto fake = xtst ? reinterpret_cast<TFakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (!fake || keycode == 0) {
        std::fprintf(stderr, "tarnvel_x11tool: no XTEST or no key %s\n", argv[2]);
        return 2;
    }
    long long deadline = MonotonicNs() + static_cast<long long>(seconds * 1e9);
    while (!ShowsColour(display, window, rgb)) {
        if (MonotonicNs() > deadline)
            return 1;
        timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    fake(display, keycode, True, 0);
    fake(display, keycode, False, 0);
    XSync(display, False);
    std::printf("pressed %lld\n", MonotonicNs());
    return 0;
}

int Cover(Display* display, char** argv) {
    XSetErrorHandler(IgnoreErrors);
    Window window = std::strtoul(argv[0], nullptr, 0);
    double seconds = std::strtod(argv[1], nullptr);
    constexpr unsigned long coverColour = 0x10E0E0;
    XWindowAttributes attributes{};
    Window child = 0;
    int left = 0, top = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top,
                               &child))
        return 2;
    XSetWindowAttributes settings{};
    settings.override_redirect = True;
    settings.background_pixel = coverColour;
    Window cover =
        XCreateWindow(display, DefaultRootWindow(display), left, top, unsigned(attributes.width),
                      unsigned(attributes.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &settings);
    XSelectInput(display, cover, StructureNotifyMask);
    XMapRaised(display, cover);
    XEvent event;
    do
        XWindowEvent(display, cover, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    long long uncovered = MonotonicNs();
    long long deadline = uncovered + static_cast<long long>(seconds * 1e9);
    for (;;) {
        XImage* image = Picture(display, window);
        if (image && !HasColour(image, coverColour)) {
            long long restored = MonotonicNs() - uncovered;
            bool written = WritePpm(image, argv[2]);
            XDestroyImage(image);
            if (!written) {
                std::fprintf(stderr, "tarnvel_x11tool: cannot write %s\n", argv[2]);
                return 2;
            }
            std::printf("restored %lld\n", restored);
            return 0;
        }
        if (image)
            XDestroyImage(image);
        if (MonotonicNs() > deadline)
            return 1;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

int Clipboard(Display* display, double seconds) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "TARNVEL_X11TOOL_PASTE", False);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    const long long deadline = MonotonicNs() + static_cast<long long>(seconds * 1e9);
    while (MonotonicNs() < deadline) {
        XEvent event;
        if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
            timespec pause{0, 5000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        if (event.xselection.property == None)
            return 1;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (!data || format != 8)
            return 1;
        std::fwrite(data, 1, count, stdout);
        XFree(data);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
    bool watch = argc == 2 && std::strcmp(argv[1], "watch") == 0;
    bool pressWhen = argc == 6 && std::strcmp(argv[1], "presswhen") == 0;
    bool cover = argc == 5 && std::strcmp(argv[1], "cover") == 0;
    bool clipboard = argc == 3 && std::strcmp(argv[1], "clipboard") == 0;
    if (!close && !watch && !pressWhen && !cover && !clipboard) {
        std::fprintf(stderr, "usage: tarnvel_x11tool close WINDOW | tarnvel_x11tool watch | "
                             "tarnvel_x11tool presswhen WINDOW RRGGBB KEYSYM SECONDS | "
                             "tarnvel_x11tool cover WINDOW SECONDS PPM | "
                             "tarnvel_x11tool clipboard SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tarnvel_x11tool: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    int result = close       ? Close(display, argv[2])
                 : pressWhen ? PressWhen(display, argv + 2)
                 : cover     ? Cover(display, argv + 2)
                 : clipboard ? Clipboard(display, std::strtod(argv[2], nullptr))
                             : Watch(display);
    XCloseDisplay(display);
    return result;
}
