#pragma once

#include <memory>
#include <string>

// What the X server that DISPLAY names is like, found on a connection of its own before SDL
// makes one: SDL's waits for ever on a server that accepts it and says nothing, and SDL gives
// windows on a visual it cannot draw into (8-bit PseudoColor, 30-bit deep colour) no surface.
struct TX11ServerCheck {
    // Empty when the server can be used, else why not, in a few words.
    std::string Problem;
    // A visual other than the screen's default that SDL's windows must take, or 0.
    unsigned long VisualId = 0;
    // The check's connection, kept open until SDL has made its own: a server that resets as
    // its last client leaves (Xvfb, Xorg without -noreset) drops a connection that comes in
    // while it resets, and closing the check's first would start that reset.
    std::shared_ptr<void> Connection;
};

// Gives the server timeoutMs to answer. A connection to a display elsewhere is tried on a thread
// of its own; one still hanging then is left to that thread, which ends with the program.
TX11ServerCheck CheckX11Server(int timeoutMs);
