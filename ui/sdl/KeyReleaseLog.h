#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The key releases that the window system itself sent, by window and key code, until the
// release event that SDL made of each is read. SDL also makes up releases as the keyboard
// leaves a window, and its events do not say which are which. A press of the key drops an
// earlier release of it, so that the log never holds more than one a key and window.
class TKeyReleaseLog {
public:
    // `window` is the window system's own handle (an X window, a Wayland surface), `code` its
    // key code (X's, or the evdev code on Wayland); code 0 is no key.
    void Pressed(std::uintptr_t window, std::uint32_t code);
    void Released(std::uintptr_t window, std::uint32_t code);
    // Whether a release of the key to the window was logged, and drops it.
    bool Take(std::uintptr_t window, std::uint32_t code);

private:
    std::vector<std::pair<std::uintptr_t, std::uint32_t>> FReleases;
};
