#include "ui/sdl/X11ErrorReport.h"

#include "ui/sdl/DisplayLoss.h"
#include "ui/sdl/X11EventWait.h"
#include "ui/sdl/X11Library.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int ReportError(Display* display, XErrorEvent* error) {
    if (X11WindowIsGone(error->resourceid))
        return 0;
    char text[160] = "unknown error";
    if (const TX11Library* x = TX11Library::Get())
        x->GetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error ignored: %s (request %u.%u, resource 0x%lx)\n",
                 program_invocation_short_name, text, unsigned(error->request_code),
                 unsigned(error->minor_code), error->resourceid);
    return 0;
}

// Xlib's own handler says so in a line of its own words and ends the program; it must not
// return either way.
int LoseDisplay(Display*) {
    const char* name = std::getenv("DISPLAY");
    EndForLostDisplay(std::string("the X server ") + (name ? name : "") + " closed the connection");
}

} // namespace

void ReportX11ErrorsOnStandardError() {
    if (const TX11Library* x = TX11Library::Get()) {
        x->SetErrorHandler(ReportError);
        x->SetIOErrorHandler(LoseDisplay);
    }
}
