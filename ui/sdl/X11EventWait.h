#pragma once

#include "ui/desktop/Keys.h"

#include <SDL.h>

#include <vector>

// Waiting for the X server without leaving anything unread on the way. SDL's own wait sleeps
// on the connection's socket and, to be woken from other threads, sends the window a message
// over a second connection for every event it takes while waiting; that message can reach a
// window that is being destroyed, and the X server's error then ends the program as it shuts
// down. This wait sleeps only once SDL has taken every event that Xlib holds, with the
// requests before it flushed, and sends nothing.
class TX11EventWait {
public:
    // The X connection of an SDL window, from which pointer crossings are dropped from then
    // on (X11CrossingFilter.h); nothing to wait on when the window is not on X11.
    explicit TX11EventWait(SDL_Window* window);

    bool Usable() const { return FDisplay != nullptr; }
    void* XDisplay() const { return FDisplay; }

    // Returns once the X server has sent something, `alsoFd` (when not -1) is readable, or
    // timeoutMs (-1 for ever) has passed; at once when Xlib has events queued already. What
    // came is then taken by SDL_PumpEvents.
    void Wait(int timeoutMs, int alsoFd);

    // The X windows that the server said were destroyed since the last call, read by
    // SDL_PumpEvents: by this program, or by another client, which SDL does not tell.
    std::vector<unsigned long> TakeDestroyedWindows();
    // The X windows that the server said were unmapped since the last call, read alike. SDL
    // takes no unmapping for one that is followed by a reparenting at once, as a window
    // manager's unmanaging a window that another client withdrew is.
    std::vector<unsigned long> TakeUnmappedWindows();
    // Whether the server sent a release of the key to the X window that has not been taken
    // yet: SDL's releases as the keyboard leaves a window are its own.
    bool TakeRelease(unsigned long window, TKey key);

private:
    void* FDisplay = nullptr;
};

// Whether the server said that the X window was destroyed: requests made for it before that
// was read fail, and the failure is no news.
bool X11WindowIsGone(unsigned long window);

// Puts an unmapping of the window at the head of Xlib's queue. SDL hides a window by waiting for
// the server's unmapping of it, for ever for a window that is no more: this is the one it waits
// for then, and one that it ignores otherwise.
void QueueX11Unmapping(void* display, unsigned long window);

// The X window of an SDL window, or 0 when it is not on X11.
unsigned long X11WindowOf(SDL_Window* window);
