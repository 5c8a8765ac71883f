#pragma once

#include <string>

// Whether the X server that DISPLAY names answers a connection within timeoutMs: empty when
// it does, else why not, in a few words. SDL's own connection waits for ever on a server that
// accepts it and says nothing, so it is tried only once this one came through. A connection
// still hanging is left to the thread it runs on, which ends with the program.
std::string X11ServerUnanswered(int timeoutMs);
