/*
 * Ends the process through _Exit, which skips atexit handlers and static destructors, after
 * flushing the message.
 */
#include "ui/sdl/DisplayLoss.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void EndForLostDisplay(const std::string& reason) {
    std::fprintf(stderr, "%s: lost the display: %s\n", program_invocation_short_name,
                 reason.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}
