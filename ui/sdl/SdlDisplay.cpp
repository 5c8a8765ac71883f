#include "ui/sdl/SdlDisplay.h"

#include "ui/sdl/NoDisplayError.h"
#include "ui/sdl/X11ServerCheck.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A server that accepts the connection and then says nothing is given this long to answer.
constexpr int X11AnswerTimeoutMs = 5000;

// These drivers come up without any display: a window on them is seen by nobody.
constexpr std::array<std::string_view, 3> FakeDrivers{"offscreen", "dummy", "evdev"};

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Says why a driver cannot reach a display before it is tried, where that is certain: trying
// Wayland without a runtime folder makes libwayland complain on stderr, and SDL waits for ever
// on an X server that never answers
// and cannot draw on every visual. The X server check's connection is handed to checkConnection,
// to be kept open until SDL has tried to connect.
std::string Unreachable(std::string_view driver, std::shared_ptr<void>& checkConnection) {
    if (driver == "x11") {
        if (!Env("DISPLAY"))
            return "DISPLAY is not set";
        TX11ServerCheck server = CheckX11Server(X11AnswerTimeoutMs);
        if (server.VisualId != 0)
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID,
                        std::to_string(server.VisualId).c_str());
        checkConnection = std::move(server.Connection);
        return server.Problem;
    }
    if (driver == "wayland") {
        const char* display = Env("WAYLAND_DISPLAY");
        if (!(display && display[0] == '/') && !Env("XDG_RUNTIME_DIR"))
            return "XDG_RUNTIME_DIR is not set";
    }
    return {};
}

// SDL reports only "<driver> not available", so say what was missing in our own words.
std::string FailureReason(std::string_view driver) {
    if (driver == "x11")
        return std::string("cannot connect to the X server ") + Env("DISPLAY");
    if (driver == "wayland")
        return "no Wayland compositor is running";
    if (driver == "KMSDRM")
        return "no usable graphics device";
    return "not available";
}

} // namespace

void OpenSdlDisplay() {
    if (const char* forced = Env("SDL_VIDEODRIVER")) {
        std::shared_ptr<void> checkConnection;
        std::string reason = Unreachable(forced, checkConnection);
        if (reason.empty() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return;
        if (reason.empty())
            reason = SDL_GetError();
        throw TNoDisplayError(std::string("cannot open a display: SDL_VIDEODRIVER=") + forced +
                              ": " + reason);
    }
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view driver = SDL_GetVideoDriver(i);
        if (std::find(FakeDrivers.begin(), FakeDrivers.end(), driver) != FakeDrivers.end())
            continue;
        std::shared_ptr<void> checkConnection;
        std::string reason = Unreachable(driver, checkConnection);
        if (reason.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.data(), SDL_HINT_OVERRIDE);
            bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (opened)
                return;
            reason = FailureReason(driver);
        }
        if (!reasons.empty())
            reasons += "; ";
        reasons += std::string(driver) + ": " + reason;
    }
    if (reasons.empty())
        reasons = "this SDL has no display driver";
    throw TNoDisplayError("cannot open a display: " + reasons);
}
