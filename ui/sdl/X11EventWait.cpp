#include "ui/sdl/X11EventWait.h"

#include "ui/sdl/KeyReleaseLog.h"
#include "ui/sdl/KeySyms.h"
#include "ui/sdl/X11CrossingFilter.h"
#include "ui/sdl/X11Library.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace {

TX11WireToEvent DestroyToEvent = nullptr;
TX11WireToEvent UnmapToEvent = nullptr;
TX11WireToEvent PressToEvent = nullptr;
TX11WireToEvent ReleaseToEvent = nullptr;
// The X windows destroyed, and those unmapped, since they were last asked for, as the server
// said.
std::vector<unsigned long> Destroyed;
std::vector<unsigned long> Unmapped;
// Every X window of this connection that is no more, for the errors of requests made for it.
std::vector<unsigned long> Gone;
// Noted as Xlib reads the events, with the connection locked: no request may be made there.
TKeyReleaseLog Releases;

Bool NoteDestroyed(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = DestroyToEvent(display, event, wire);
    if (kept) {
        Destroyed.push_back(event->xdestroywindow.window);
        Gone.push_back(event->xdestroywindow.window);
    }
    return kept;
}

Bool NoteUnmapped(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = UnmapToEvent(display, event, wire);
    if (kept && !event->xunmap.send_event)
        Unmapped.push_back(event->xunmap.window);
    return kept;
}

std::vector<unsigned long> Take(std::vector<unsigned long>& windows) {
    std::vector<unsigned long> taken;
    taken.swap(windows);
    return taken;
}

Bool NotePress(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = PressToEvent(display, event, wire);
    if (kept)
        Releases.Pressed(event->xkey.window, event->xkey.keycode);
    return kept;
}

Bool NoteRelease(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = ReleaseToEvent(display, event, wire);
    if (kept)
        Releases.Released(event->xkey.window, event->xkey.keycode);
    return kept;
}

} // namespace

bool X11WindowIsGone(unsigned long window) {
    return std::find(Gone.begin(), Gone.end(), window) != Gone.end();
}

void QueueX11Unmapping(void* connection, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display)
        return;
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = display;
    event.xunmap.event = window;
    event.xunmap.window = window;
    x->PutBackEvent(display, &event);
}

unsigned long X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

TX11EventWait::TX11EventWait(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !TX11Library::Get())
        return;
    FDisplay = info.info.x11.display;
    // Windows of an earlier connection are no windows of this one, though their ids may be.
    Destroyed.clear();
    Unmapped.clear();
    Gone.clear();
    Releases = {};
    DropPointerCrossings(info.info.x11.display);
    const TX11Library* x = TX11Library::Get();
    DestroyToEvent = x->SetWireToEvent(info.info.x11.display, DestroyNotify, NoteDestroyed);
    UnmapToEvent = x->SetWireToEvent(info.info.x11.display, UnmapNotify, NoteUnmapped);
    PressToEvent = x->SetWireToEvent(info.info.x11.display, KeyPress, NotePress);
    ReleaseToEvent = x->SetWireToEvent(info.info.x11.display, KeyRelease, NoteRelease);
}

std::vector<unsigned long> TX11EventWait::TakeDestroyedWindows() {
    return Take(Destroyed);
}

std::vector<unsigned long> TX11EventWait::TakeUnmappedWindows() {
    return Take(Unmapped);
}

bool TX11EventWait::TakeRelease(unsigned long window, TKey key) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(FDisplay);
    for (unsigned long sym : KeySymsOfKey(key))
        if (KeyCode code = x->KeysymToKeycode(display, sym); code && Releases.Take(window, code))
            return true;
    return false;
}

void TX11EventWait::Wait(int timeoutMs, int alsoFd) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(FDisplay);
    if (!x || !display)
        return;
    // Sends what is buffered (the server answers nothing it has not received) and reads what
    // the socket holds already: then an empty queue means the socket has all that will come.
    if (x->EventsQueued(display, QueuedAfterFlush) > 0)
        return;
    pollfd fds[2] = {{x->Socket(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
    // An interrupted wait returns: the signal may be the one that asks to quit.
    poll(fds, alsoFd >= 0 ? 2 : 1, timeoutMs);
}
