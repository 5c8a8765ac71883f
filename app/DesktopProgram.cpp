#include "DesktopProgram.h"

#include "Tarnvel.h"
#include "ui/forms/Application.h"
#include "ui/sdl/NoDisplayError.h"
#include "ui/sdl/SdlDesktop.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdio>
#include <string>
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

// Read with readlink rather than std::filesystem, whose operations the program would otherwise
// carry in memory for this one call.
std::string ExecutablePath(const char* argv0) {
#if __has_include(<unistd.h>)
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && std::size_t(length) < sizeof path)
        return std::string(path, std::size_t(length));
#endif
    return argv0 ? argv0 : TarnvelExecutable;
}

} // namespace

int RunOnTheDesktop(const char* argv0, const char* name) {
    try {
        TSdlDesktop desktop("Tarnvel");
        // These drivers show the player nothing: the game would wait unseen at its prompt.
        if (const std::string driver = desktop.DriverName();
            driver == "dummy" || driver == "offscreen" || driver == "evdev")
            throw TNoDisplayError("cannot open a display: SDL_VIDEODRIVER=" + driver +
                                  ": it shows no window");
        TGlyphFontEngine fonts(&desktop.SystemText());
        TApplication application(desktop, fonts);
        return Tarnvel(application, ExecutablePath(argv0));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 1;
    }
}
