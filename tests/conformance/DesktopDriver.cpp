// The drivers of the native build, by name.

#include "DesktopDriver.h"

#include "HeadlessDriver.h"
#include "WaylandDriver.h"
#include "XvfbDriver.h"

#include <stdexcept>

// Matches the name exactly and constructs just the driver asked for, so no other back end is set
// up; an unknown or empty name throws std::invalid_argument.
std::unique_ptr<TDesktopDriver> MakeDesktopDriver(const std::string& name) {
    if (name == "headless")
        return std::make_unique<THeadlessDriver>();
    if (name == "sdl-xvfb")
        return std::make_unique<TXvfbDriver>();
    if (name == "sdl-sway")
        return std::make_unique<TWaylandDriver>();
    throw std::invalid_argument("no desktop driver " + name);
}
