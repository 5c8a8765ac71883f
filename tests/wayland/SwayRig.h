#pragma once

#include "ui/graphics/Color.h"

#include <optional>
#include <string>
#include <sys/types.h>

// A headless sway of the test program's own, as tests/harness/waylandrig.py starts one for the
// end-to-end tests: no XWayland, the headless and pixman back ends, a runtime folder of its
// own, run as nobody when the tests run as root (sway refuses root), the keyboard's repeat at
// 300 ms and 10 a second. It ends with the object, or with the test program.
class TSwayRig {
public:
    // Starts it on an output of the given size; throws std::runtime_error when it cannot.
    TSwayRig(int width, int height);
    ~TSwayRig();
    TSwayRig(const TSwayRig&) = delete;
    TSwayRig& operator=(const TSwayRig&) = delete;

    static constexpr int RepeatDelayMs = 300;
    static constexpr int RepeatRate = 10;

    // The Wayland socket, a path; and a runtime folder for clients.
    const std::string& Socket() const { return FSocket; }
    const std::string& ClientRuntime() const { return FClientRuntime; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Runs a sway command (swaymsg); throws when sway refuses it.
    void Command(const std::string& command);

    // A window as sway lays it out: its client area on the output and whether it has the
    // keyboard. Only a window that is shown and laid out (with its title bar) is found.
    struct TView {
        long Id = 0;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool Focused = false;
    };
    // A window of that process with that title, and of that size if one is given (a program's
    // windows may share a title).
    std::optional<TView> View(pid_t pid, const std::string& title, int width = 0,
                              int height = 0) const;

    // What the output shows at a point.
    TColor Pixel(int x, int y) const;

private:
    pid_t FPid = -1;
    std::string FFolder;
    std::string FSocket;
    std::string FIpc;
    std::string FClientRuntime;
    int FWidth = 0;
    int FHeight = 0;
};
