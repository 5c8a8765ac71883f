// The drivers of the Windows build, by name.

#include "DesktopDriver.h"

#include "HeadlessDriver.h"
#include "Win32Driver.h"

#include <stdexcept>

// The drivers of the Windows build: the headless desktop, and the Win32 back end with input
// through SendInput.
std::unique_ptr<TDesktopDriver> MakeDesktopDriver(const std::string& name) {
    if (name == "headless")
        return std::make_unique<THeadlessDriver>();
    if (name == "win32")
        return std::make_unique<TWin32Driver>();
    throw std::invalid_argument("no desktop driver " + name);
}
