#pragma once

#include <X11/Xlib.h>

// Drops the pointer's crossings of window borders as they are read from the X server, with the
// keyboard state that the server sends after each. The class library takes no hovering (a
// click names its window by itself), and SDL answers every crossing with a round trip to the
// server: a window mapped and unmapped over the game thousands of times under the pointer
// would keep it busy for minutes, and a close sent meanwhile would wait behind them all.
void DropPointerCrossings(Display* display);
