/*
 * Exchanges window properties and requests with the X server and the window manager: frame sizes,
 * position, dialog type, user time and full-screen state. Reads go through Property, and requests
 * to the manager go through AskManager. A frame's size can be had in three ways: X11FrameExtents
 * reads what the property says now, RequestX11FrameExtents has the manager set it and waits, and
 * MeasureX11Frame compares the geometry of the windows themselves. The functions given a
 * connection do nothing, or return an empty result, when it is null or the X library is not there.
 */
#include "ui/sdl/X11Frame.h"

#include "ui/sdl/X11Library.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace {

using TClock = std::chrono::steady_clock;

// The first `count` 32-bit items of a property, or nothing when it is not there.
std::optional<std::vector<unsigned long>> Property(const TX11Library& x, Display* display,
                                                   Window window, const char* name, Atom type,
                                                   long count) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.GetWindowProperty(display, window, x.InternAtom(display, name, False), 0, count, False,
                            type, &actualType, &format, &items, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::vector<unsigned long>> values;
    // A property of another type or format counts as absent, but any data that came with it is
    // still freed below.
    if (data && actualType == type && format == 32) {
        // Xlib hands out 32-bit items as an array of longs, also where a long has 64 bits.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.emplace(longs, longs + items);
    }
    if (data)
        x.Free(data);
    return values;
}

// Looks the name up among the first 4096 atoms that the manager lists on the root window. Without
// that list nothing counts as supported.
bool ManagerSupports(const TX11Library& x, Display* display, const char* name) {
    const auto supported =
        Property(x, display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
    const Atom wanted = x.InternAtom(display, name, False);
    return supported && std::find(supported->begin(), supported->end(), wanted) != supported->end();
}

// A message to the root window, as the EWMH has clients ask the manager.
void AskManager(const TX11Library& x, Display* display, Window window, const char* message,
                std::initializer_list<long> data) {
    // Zeroed, so items that the caller leaves out are sent as 0. The message has room for five
    // longs, and `data` must not hold more.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.InternAtom(display, message, False);
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    // With these masks the event goes to the clients that selected them on the root window, the
    // window manager among them.
    x.SendEvent(display, DefaultRootWindow(display), False,
                SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Without this the message could stay in Xlib's output buffer while the caller sleeps on the
    // socket for the answer.
    x.Flush(display);
}

} // namespace

std::optional<TFrameExtents> X11FrameExtents(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return std::nullopt;
    const auto extents = Property(*x, display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (!extents || extents->size() != 4)
        return std::nullopt;
    // The property's order is left, right, top, bottom.
    return TFrameExtents{int((*extents)[0]), int((*extents)[2]), int((*extents)[1]),
                         int((*extents)[3])};
}

std::optional<TFrameExtents> RequestX11FrameExtents(void* connection, unsigned long window,
                                                    int timeoutMs) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    // A manager that does not list the request may never answer it, and the wait would run to its
    // full length for nothing.
    if (!x || !display || !window || !ManagerSupports(*x, display, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    // What the window still carries from an earlier use would be taken for the answer.
    x->DeleteProperty(display, window, x->InternAtom(display, "_NET_FRAME_EXTENTS", False));
    AskManager(*x, display, window, "_NET_REQUEST_FRAME_EXTENTS", {});
    // The answer is the property, set on the window. The events that come meanwhile are left
    // in Xlib's queue for SDL; each property read takes what the socket holds into it.
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Read before the clock is looked at, so even a timeout of 0 gets one try.
        if (auto extents = X11FrameExtents(display, window))
            return extents;
        // Rounded up: with 0.4 ms left this sleeps for 1 ms instead of giving up early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd socket{x->Socket(display), POLLIN, 0};
        // Whatever arrives on the connection ends the sleep, not just the answer, hence the loop.
        poll(&socket, 1, int(left.count()));
    }
}

std::optional<TFrameExtents> MeasureX11Frame(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return std::nullopt;
    // The window's ancestor just below the root is the frame.
    Window frame = window;
    // Managers may nest a window several levels deep, so this climbs until the parent is the root.
    // The list of children comes with each answer and has to be freed, though only the parent is
    // wanted.
    for (;;) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!x->QueryTree(display, frame, &root, &parent, &children, &count))
            return std::nullopt;
        if (children)
            x->Free(children);
        if (parent == root || parent == None)
            break;
        frame = parent;
    }
    // The window sits directly below the root, so there is no frame around it to measure.
    if (frame == window)
        return std::nullopt;
    Window root = None;
    int frameX = 0, frameY = 0;
    unsigned frameWidth = 0, frameHeight = 0, border = 0, depth = 0;
    int clientX = 0, clientY = 0;
    unsigned clientWidth = 0, clientHeight = 0;
    Window child = None;
    // The second call gives a position relative to the window's direct parent, which need not be
    // the frame. The translation then overwrites clientX and clientY with the window's origin
    // inside the frame.
    if (!x->GetGeometry(display, frame, &root, &frameX, &frameY, &frameWidth, &frameHeight, &border,
                        &depth) ||
        !x->GetGeometry(display, window, &root, &clientX, &clientY, &clientWidth, &clientHeight,
                        &border, &depth) ||
        !x->TranslateCoordinates(display, window, frame, 0, 0, &clientX, &clientY, &child))
        return std::nullopt;
    // A window of 800 by 600 at 5, 35 in a frame of 810 by 640 gives 5 on the left, 35 on top, 810
    // - 800 - 5 = 5 on the right and 640 - 600 - 35 = 5 at the bottom.
    TFrameExtents extents{clientX, clientY, int(frameWidth) - int(clientWidth) - clientX,
                          int(frameHeight) - int(clientHeight) - clientY};
    // A window that reaches past its ancestor gives a negative side, and that is no frame around
    // it.
    if (extents.Left < 0 || extents.Top < 0 || extents.Right < 0 || extents.Bottom < 0)
        return std::nullopt;
    return extents;
}

void SetX11PositionHint(void* connection, unsigned long window, int left, int top) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return;
    XSizeHints hints{};
    long supplied = 0;
    // Setting the hints replaces them all, so the present ones are read first to keep such things
    // as size limits.
    x->GetWMNormalHints(display, window, &hints, &supplied);
    hints.x = left;
    hints.y = top;
    hints.flags |= USPosition | PPosition;
    x->SetWMNormalHints(display, window, &hints);
}

void MarkX11Dialog(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return;
    const Atom dialog = x->InternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Items of format 32 are passed as longs, which an Atom is, so its address serves as an array
    // of one.
    x->ChangeProperty(display, window, x->InternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                      XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                      1);
}

unsigned long NewestX11UserTime(void* connection, const std::vector<unsigned long>& windows) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    unsigned long newest = 0;
    if (!x || !display)
        return newest;
    // Windows without the property are passed over, and 0 is returned when none has it. Across the
    // wrap, 500 counts as newer than 4294967000: the difference modulo 2^32 is 796, less than half
    // the range.
    for (unsigned long window : windows)
        if (auto time = Property(*x, display, window, "_NET_WM_USER_TIME", XA_CARDINAL, 1);
            time && !time->empty())
            // Server times wrap around after 49 days: the newer is the one less than half the
            // range ahead.
            if (newest == 0 || ((*time)[0] - newest) % (1ul << 32) < (1ul << 31))
                newest = (*time)[0];
    return newest;
}

void SetX11UserTime(void* connection, unsigned long window, unsigned long time) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    // 0 is what NewestX11UserTime gives when it found no time. Written to the property, it would
    // ask the manager not to focus the window when it is mapped.
    if (!x || !display || !window || time == 0)
        return;
    x->ChangeProperty(display, window, x->InternAtom(display, "_NET_WM_USER_TIME", False),
                      XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
}

// Also true for a window maximized in just one direction. A window without the state property
// counts as neither.
bool X11FullScreen(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return false;
    const auto states = Property(*x, display, window, "_NET_WM_STATE", XA_ATOM, 64);
    if (!states)
        return false;
    for (const char* name : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                             "_NET_WM_STATE_MAXIMIZED_HORZ"})
        if (std::find(states->begin(), states->end(), x->InternAtom(display, name, False)) !=
            states->end())
            return true;
    return false;
}

void LeaveX11FullScreen(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !window)
        return;
    constexpr long Remove = 0;
    // A normal application's request.
    constexpr long FromApplication = 1;
    // One message names at most two states, so the three that X11FullScreen looks for take two
    // messages; the 0 here stands for no second state. The manager acts on them in its own time,
    // so the state may still be there on return.
    AskManager(*x, display, window, "_NET_WM_STATE",
               {Remove, long(x->InternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)), 0,
                FromApplication});
    AskManager(*x, display, window, "_NET_WM_STATE",
               {Remove, long(x->InternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                long(x->InternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                FromApplication});
}
