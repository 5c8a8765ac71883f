/*
 * Gives the SDL tests their surroundings: pictures to draw and read back, a desktop on SDL's dummy
 * drivers, and an X server in a child process. The dummy side works within the test's own process,
 * where events are pushed straight onto SDL's queue for the desktop to translate. The X side
 * starts the server, learns its display name over a pipe, and passes that name to helpers that
 * each open a connection apart from SDL's. The environment variables set or cleared here belong to
 * the whole process and outlast a test, so they must be right before a desktop is made.
 */
#include "SdlFixture.h"
#include "ui/sdl/X11Clipboard.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const TBitmap& bitmap, std::ostream* out) {
    *out << bitmap.Width() << "x" << bitmap.Height() << std::hex;
    for (int y = 0; y < bitmap.Height(); ++y) {
        *out << "\n";
        // Every row is printed but at most 16 pixels of each, which keeps the message of a failed
        // comparison readable.
        for (int x = 0; x < bitmap.Width() && x < 16; ++x)
            *out << " " << bitmap.Pixel(x, y);
    }
    *out << std::dec;
}

// One step right adds 40503 and one step down adds 977, modulo 2^24, so adjacent pixels cannot be
// equal. With seed 0, pixel (1, 0) is 0x9E37, (0, 1) is 0x3D1 and (1, 1) is their sum, 0xA208.
TBitmap Pattern(int width, int height, TColor seed) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(
                x, y, (seed * 2654435761u + TColor(x) * 40503u + TColor(y) * 977u) & 0xFFFFFF);
    return bitmap;
}

TBitmap ReadSurface(SDL_Surface* surface) {
    // A null surface or a failed lock gives a default bitmap.
    if (!surface || SDL_LockSurface(surface) < 0)
        return {};
    TBitmap bitmap(surface->w, surface->h);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // Rows are a pitch apart, which may be more than width times bytes because of padding.
            const Uint8* p = static_cast<const Uint8*>(surface->pixels) +
                             std::size_t(y) * surface->pitch + std::size_t(x) * bytes;
            // SDL_GetRGB wants the pixel as a number in the machine's byte order. Three bytes have
            // no integer type, so they are put together by hand: 11 22 33 in memory is 0x332211 on
            // a little-endian machine and 0x112233 on a big-endian one.
            Uint32 pixel = 0;
            if (bytes == 3)
                pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                                        : p[2] | p[1] << 8 | p[0] << 16;
            else if (bytes == 2)
                pixel = *reinterpret_cast<const Uint16*>(p);
            else if (bytes == 1)
                pixel = *p;
            else
                std::memcpy(&pixel, p, sizeof pixel);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            bitmap.SetPixel(x, y, RGB(r, g, b));
        }
    }
    SDL_UnlockSurface(surface);
    return bitmap;
}

TBitmap WindowPixels(TWindowId window) {
    // The surface belongs to the window, so it is read here and not freed.
    return ReadSurface(SDL_GetWindowSurface(SDL_GetWindowFromID(window)));
}

std::vector<TRect> Whole(const TBitmap& bitmap) {
    return {{0, 0, bitmap.Width(), bitmap.Height()}};
}

void ClearDisplayEnvironment() {
    // The dummy fixture leaves SDL_VIDEODRIVER set, which would keep a later test off its X
    // server. XDG_RUNTIME_DIR goes too, because Wayland looks there for a default socket even
    // without WAYLAND_DISPLAY.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
        unsetenv(name);
}

SdlDummyDesktop::SdlDummyDesktop() {
    // SDL reads the driver names as it initialises, so both are set before the desktop is made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Desktop = std::make_unique<TSdlDesktop>("tarnvel-test");
}

TWindowId SdlDummyDesktop::NewWindow(TSize size) {
    return Desktop->CreateWindow({"Test", size, TWindowRole::Main, "", 0});
}

void SdlDummyDesktop::Drain() {
    // Pumping first brings pending events into the queue, where the flush can reach them.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlDummyDesktop::PushWindowEvent(TWindowId window, SDL_WindowEventID what) {
    // Only the event is made up: the window itself does not change. SDL copies the event into its
    // queue, so a local one will do.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = Uint8(what);
    SDL_PushEvent(&e);
}

// Given no display number, Xvfb takes the first free one itself, so servers started side by
// side by other tests never race for the same number; it writes the number to the pipe once it
// takes connections.
void TXvfb::Start(TReset reset) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr);
        std::string fd = std::to_string(fds[1]);
        // The server inherits the pipe's write end under the same number, since pipe() does not
        // mark it close-on-exec. For a server that resets, the null in the place of "-noreset"
        // ends the argument list early.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", reset == KeepsState ? "-noreset" : nullptr, static_cast<char*>(nullptr));
        // Reached only when Xvfb could not be run. _exit keeps the child from running the test
        // program's exit handlers.
        _exit(127);
    }
    // Were the parent to keep its write end open, the read below would never see the end of the
    // pipe when the server dies early.
    close(fds[1]);
    // The server writes the number and the newline apart, and dies if it cannot write the
    // newline: the pipe stays open until that has come.
    std::string number;
    // After the loop c tells how it ended: "7\n" gives ":7", while "7" and then the end of the
    // pipe leaves c at '7' and stops the server. A failed fork leaves c at 0 and ends the same
    // way.
    char c = 0;
    while (FPid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (c == '\n' && !number.empty())
        FDisplay = ":" + number;
    else
        Stop();
}

void TXvfb::Stop() {
    // The guard matters, as kill with -1 would signal every process it may. Waiting reaps the
    // child, and resetting FPid lets the destructor call this again after a failed start.
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    FPid = -1;
}

bool DestroyAsAnotherClient(const std::string& display, unsigned long window) {
    ::Display* other = XOpenDisplay(display.c_str());
    if (!other)
        return false;
    XDestroyWindow(other, window);
    // A request sent without a round trip may be dropped as the client hangs up.
    XSync(other, False);
    XCloseDisplay(other);
    // True says only that the display was opened; Xlib reports a bad window through its error
    // handler.
    return true;
}

bool UnmapAsAnotherClient(const std::string& display, unsigned long window) {
    ::Display* other = XOpenDisplay(display.c_str());
    if (!other)
        return false;
    XUnmapWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

bool ViewableToAnotherClient(const std::string& display, unsigned long window) {
    ::Display* other = XOpenDisplay(display.c_str());
    if (!other)
        return false;
    XWindowAttributes attributes{};
    // When the attributes cannot be had, the call returns 0 and map_state is not consulted.
    const bool viewable =
        XGetWindowAttributes(other, window, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(other);
    return viewable;
}

int X11KeyCode(const std::string& display, const char* keysym) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return 0;
    // An unknown name becomes NoSymbol, and a key sym that no key has gives 0, so 0 covers both as
    // well as a display that cannot be opened.
    int code = XKeysymToKeycode(connection, XStringToKeysym(keysym));
    XCloseDisplay(connection);
    return code;
}

bool RunOnDisplay(const std::string& display, const std::string& command) {
    // The shell applies the assignment to the first command and the redirection to the last, so
    // this suits a single command, not a pipeline or a list.
    std::string line = "DISPLAY=" + display + " " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::optional<std::string> ReadClipboardElsewhere(const std::string& display, int timeoutMs) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return std::nullopt;
    ::Window requestor =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    // The pieces of a long text come as changes of the requestor's property.
    XSelectInput(connection, requestor, PropertyChangeMask);
    std::optional<std::string> text = ReadX11Clipboard(connection, requestor, 0, timeoutMs);
    // Closing the connection also destroys the requestor window.
    XCloseDisplay(connection);
    return text;
}

TOtherClient::TOtherClient(const std::string& display)
    : FConnection(XOpenDisplay(display.c_str())) {}

TOtherClient::~TOtherClient() {
    if (FConnection)
        XCloseDisplay(static_cast<::Display*>(FConnection));
}

bool TOtherClient::AnyShownAtTop(const std::vector<unsigned long>& windows) const {
    auto* connection = static_cast<::Display*>(FConnection);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!connection ||
        !XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count))
        return false;
    bool found = false;
    // Only direct children of the root are compared, mapped or not. A window that a window manager
    // has put inside a frame would not be found.
    for (unsigned i = 0; i < count && !found; ++i)
        for (unsigned long window : windows)
            found = found || children[i] == window;
    // Xlib allocates the list, and leaves it null when the root has no children.
    if (children)
        XFree(children);
    return found;
}
