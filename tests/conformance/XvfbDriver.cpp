// The conformance suite's driver of the SDL back end: a private Xvfb, input through XTEST.

#include "XvfbDriver.h"

#include "ui/forms/Form.h"

#include <SDL_syswm.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One X server for the whole test program, on a display number of its own choosing; it ends
// with the program.
class TXvfb {
public:
    TXvfb() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        FPid = fork();
        if (FPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string number;
        pollfd ready{pipeFds[0], POLLIN, 0};
        char c = 0;
        // Generous: a loaded machine is slow to start a server.
        while (poll(&ready, 1, 60000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start (Debian: xvfb)");
        FDisplay = ":" + number;
    }
    ~TXvfb() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    const std::string& Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

const TXvfb& Server() {
    static TXvfb server;
    return server;
}

KeySym KeySymOf(TKey key) {
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');
    switch (key) {
    case VK_SHIFT:
        return XK_Shift_L;
    case VK_RETURN:
        return XK_Return;
    case VK_ESCAPE:
        return XK_Escape;
    case VK_SPACE:
        return XK_space;
    case VK_CONTROL:
        return XK_Control_L;
    default:
        throw std::invalid_argument("no key sym for key " + std::to_string(key));
    }
}

} // namespace

TXvfbDriver::TXvfbDriver() {
    setenv("DISPLAY", Server().Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL takes a click that it reads within 10 ms of the window gaining the keyboard for the
    // click that gave it the keyboard, and drops it: the driver's clicks come that soon.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
    FDisplay = XOpenDisplay(Server().Display().c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot open " + Server().Display());
    // XTEST's library comes with xdotool; loading it needs no headers of its own.
    FXtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (FXtst) {
        FFakeKey = reinterpret_cast<TFakeKey>(dlsym(FXtst, "XTestFakeKeyEvent"));
        FFakeButton = reinterpret_cast<TFakeButton>(dlsym(FXtst, "XTestFakeButtonEvent"));
        FFakeMotion = reinterpret_cast<TFakeMotion>(dlsym(FXtst, "XTestFakeMotionEvent"));
    }
    if (!FFakeKey || !FFakeButton || !FFakeMotion)
        throw std::runtime_error("no XTEST (Debian: libxtst6)");
    // Read by the back end as it makes its first window.
    XkbSetAutoRepeatRate(FDisplay, XkbUseCoreKbd, 300, 25);
    XSync(FDisplay, False);
    FDesktop = std::make_unique<TSdlDesktop>("tarnvel-conformance");
}

TXvfbDriver::~TXvfbDriver() {
    // The server outlives the test: it must not keep a key down for the next one.
    for (unsigned code : FHeld)
        FFakeKey(FDisplay, code, False, 0);
    XSetInputFocus(FDisplay, PointerRoot, RevertToPointerRoot, CurrentTime);
    if (FOther)
        XDestroyWindow(FDisplay, FOther);
    XSync(FDisplay, False);
    FDesktop.reset();
    XCloseDisplay(FDisplay);
    dlclose(FXtst);
}

void TXvfbDriver::Key(TKey key, bool down) {
    unsigned code = XKeysymToKeycode(FDisplay, KeySymOf(key));
    FFakeKey(FDisplay, code, down, 0);
    std::erase(FHeld, code);
    if (down)
        FHeld.push_back(code);
    // Once the server has it, the key is in the program's queue, whatever it does next.
    XSync(FDisplay, False);
}

void TXvfbDriver::Press(TKey key) {
    Key(key, true);
}

void TXvfbDriver::Release(TKey key) {
    Key(key, false);
}

void TXvfbDriver::Click(const TForm& form, int x, int y) {
    TRect client = form.ClientRectOnScreen();
    FFakeMotion(FDisplay, -1, client.Left + x, client.Top + y, 0);
    FFakeButton(FDisplay, 1, True, 0);
    FFakeButton(FDisplay, 1, False, 0);
    XSync(FDisplay, False);
}

void TXvfbDriver::KeyboardAway() {
    if (!FOther) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        FOther =
            XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 16, 16, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XSelectInput(FDisplay, FOther, StructureNotifyMask);
        XMapWindow(FDisplay, FOther);
        XEvent event;
        XWindowEvent(FDisplay, FOther, StructureNotifyMask, &event);
        while (event.type != MapNotify)
            XWindowEvent(FDisplay, FOther, StructureNotifyMask, &event);
    }
    XSetInputFocus(FDisplay, FOther, RevertToPointerRoot, CurrentTime);
    XSync(FDisplay, False);
}

void TXvfbDriver::KeyboardBack(const TForm& form) {
    XSetInputFocus(FDisplay, XWindowOf(form), RevertToPointerRoot, CurrentTime);
    XSync(FDisplay, False);
}

bool TXvfbDriver::AskToClose(const TForm& form) {
    // As a window manager does for the close button of the window's frame.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XWindowOf(form);
    event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDisplay, event.xclient.window, False, NoEventMask, &event);
    XSync(FDisplay, False);
    return true;
}

Window TXvfbDriver::XWindowOf(const TForm& form) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(form.Handle()), &info))
        throw std::runtime_error("no X window for the form");
    return info.info.x11.window;
}

TColor TXvfbDriver::ShownPixel(const TForm& form, int x, int y) {
    TRect client = form.ClientRectOnScreen();
    XImage* image = XGetImage(FDisplay, DefaultRootWindow(FDisplay), client.Left + x,
                              client.Top + y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    TColor pixel = TColor(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

bool TXvfbDriver::CoverAndUncover(const TForm& form, const TRect& area) {
    TRect client = form.ClientRectOnScreen();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00FF00;
    Window cover = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), client.Left + area.Left,
                                 client.Top + area.Top, unsigned(area.Width), unsigned(area.Height),
                                 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(FDisplay, cover, StructureNotifyMask);
    XMapRaised(FDisplay, cover);
    XEvent event;
    do
        XWindowEvent(FDisplay, cover, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    // The server paints the background as it maps the window.
    XSync(FDisplay, False);
    XDestroyWindow(FDisplay, cover);
    XSync(FDisplay, False);
    return true;
}
