#include "ui/sdl/X11ServerCheck.h"

#include "ui/sdl/X11Library.h"
#include "ui/sdl/X11ServerProbe.h"

#include <X11/Xutil.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct TAttempt {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    // Set when the caller has stopped waiting: a connection made after that is closed again.
    bool Abandoned = false;
    TX11ServerCheck Result;
};

// SDL draws into TrueColor visuals of 15 to 32 bits; a default visual of another kind is
// replaced by the best of those the screen also has. An 8-bit palette is not enough: a window
// with a palette of its own shows its colours only once a window manager installs it.
TX11ServerCheck ChooseVisual(const TX11Library& x, Display* display) {
    const int screen = DefaultScreen(display);
    Visual* standard = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (standard->c_class == TrueColor && depth >= 15 && depth <= 24)
        return {};
    struct TWanted {
        int Depth;
        int Class;
    };
    constexpr TWanted wanted[] = {
        {24, TrueColor}, {32, TrueColor}, {16, TrueColor}, {15, TrueColor}};
    for (const TWanted& w : wanted) {
        XVisualInfo info{};
        if (x.MatchVisualInfo(display, screen, w.Depth, w.Class, &info))
            return {{}, info.visualid, nullptr};
    }
    return {"the display has " + std::to_string(depth) +
                "-bit colour; the game needs 15-bit colour or more",
            0, nullptr};
}

TX11ServerCheck Connect(const TX11Library& x, const std::string& display) {
    TX11ServerCheck result{"cannot connect to the X server " + display, 0, nullptr};
    if (Display* connection = x.OpenDisplay(display.c_str())) {
        result = ChooseVisual(x, connection);
        result.Connection = std::shared_ptr<void>(connection, [library = &x](void* open) {
            library->CloseDisplay(static_cast<Display*>(open));
        });
    }
    return result;
}

} // namespace

TX11ServerCheck CheckX11Server(int timeoutMs) {
    const TX11Library* x = TX11Library::Get();
    if (!x)
        return {"the X library cannot be loaded", 0, nullptr};
    const char* name = std::getenv("DISPLAY");
    const std::string display = name ? name : "";
    // On this machine's sockets, a probe tells whether the server answers; Xlib is then used on
    // this thread. A second thread, even one long ended, would put the C library and Xlib on
    // the slower paths of a threaded program, which cost SDL's own start several milliseconds.
    TX11Probe probe = ProbeX11Server(display, timeoutMs);
    if (probe.Answer == TX11Answer::Silent)
        return {"the X server " + display + " does not answer", 0, nullptr};
    if (probe.Answer != TX11Answer::NotLocal)
        return Connect(*x, display);
    auto attempt = std::make_shared<TAttempt>();
    std::thread([attempt, x, display] {
        TX11ServerCheck result = Connect(*x, display);
        std::unique_lock<std::mutex> guard(attempt->Lock);
        attempt->Finished = true;
        // Nobody waits for it any more: the connection closes with result.
        if (attempt->Abandoned)
            return;
        attempt->Result = std::move(result);
        attempt->Done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(attempt->Lock);
    if (!attempt->Done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return attempt->Finished; })) {
        attempt->Abandoned = true;
        return {"the X server " + display + " does not answer", 0, nullptr};
    }
    return std::move(attempt->Result);
}
