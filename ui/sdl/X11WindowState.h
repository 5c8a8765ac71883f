#pragma once

// Where a top-level window stands with the X server and the window manager, asked of the server
// (a round trip) rather than taken from what SDL last heard: SDL learns of a window mapped or
// unmapped only from the events it has read, and it neither maps a window that it thinks shown
// nor withdraws one that it thinks hidden.
enum class TX11WindowState {
    // Mapped (perhaps inside a frame that is not).
    Mapped,
    // Unmapped by the window manager, which will map it again: minimised, perhaps with its
    // owner.
    Iconic,
    // Unmapped, and left so by the window manager.
    Withdrawn,
    // Unmapped, and the window manager has yet to map it.
    Coming,
    // Not on X11, or the server could not tell.
    Unknown
};

TX11WindowState X11WindowState(void* display, unsigned long window);

// Takes the window off the screen and out of the window manager's hands, minimised or not.
void WithdrawX11Window(void* display, unsigned long window);
