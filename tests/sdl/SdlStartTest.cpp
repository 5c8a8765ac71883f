// Opening the display: none in the environment, a video driver that does not exist, a private
// X server found and waited on without spinning, a server that resets when its last client
// leaves.

#include "SdlFixture.h"
#include "ui/sdl/NoDisplayError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

TEST(SdlStartDeathTest, SaysInOneLineThatThereIsNoDisplay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplayEnvironment();
            try {
                TSdlDesktop desktop("tarnvel-test");
                std::fprintf(stderr, "opened %s\n", desktop.DriverName().c_str());
                std::exit(0);
            } catch (const TNoDisplayError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::exit(1);
            }
        },
        testing::ExitedWithCode(1), "^cannot open a display: [^\n]*DISPLAY is not set[^\n]*\n$");
}

TEST(SdlStartDeathTest, RefusesAVideoDriverThatDoesNotExist) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplayEnvironment();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            try {
                TSdlDesktop desktop("tarnvel-test");
                std::exit(0);
            } catch (const TNoDisplayError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::exit(1);
            }
        },
        testing::ExitedWithCode(1), "^cannot open a display: SDL_VIDEODRIVER=no-such-driver");
}

// A private X server on a display number of its own choosing. By default it stays as it is
// when its last client leaves, as the other tests' servers do; a server that resets then, as a

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(SdlStart, FindsTheXServerAndWaitsWithoutSpinning) {
    ClearDisplayEnvironment();
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    std::unique_ptr<TSdlDesktop> reached = std::make_unique<TSdlDesktop>("tarnvel-test");
    {
        TSdlDesktop& desktop = *reached;
        EXPECT_EQ(desktop.DriverName(), "x11");
        EXPECT_EQ(desktop.ScreenSize(), (TSize{800, 600}));
        TWindowId window = desktop.CreateWindow({"X11", {521, 271}, TWindowRole::Main, "", 0});
        desktop.ShowWindow(window, 100, 80, TPlacement::At);
        TBitmap frame = Pattern(521, 271, 6);
        desktop.Present(window, frame, Whole(frame));
        EXPECT_EQ(WindowPixels(window), frame);

        TEvent event;
        while (desktop.WaitEvent(event, 100)) {
        }
        // Waiting a second for nothing must leave the processor idle; a loop that polls
        // burns most of it.
        double before = CpuSeconds();
        EXPECT_FALSE(desktop.WaitEvent(event, 1000));
        EXPECT_LT(CpuSeconds() - before, 0.2);
    }
    reached.reset();
    unsetenv("DISPLAY");
}

} // namespace

// Xlib's macros (Expose, KeyPress, None...) would clash with the back end's names above.
#include <X11/Xlib.h>

namespace {

// A window that outlives the client that made it: the X server keeps it until it resets.
::Window LeaveWindowUntilReset(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return 0;
    ::Window window =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 8, 8, 0, 0, 0);
    XSetCloseDownMode(connection, RetainPermanent);
    XCloseDisplay(connection);
    return window;
}

bool WindowExists(const std::string& display, ::Window window) {
    static bool failed;
    failed = false;
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, window, &attributes);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !failed;
}

TEST(SdlStart, OpensWithoutResettingAServerThatResetsWhenItsLastClientLeaves) {
    // A server left with no client between a first connection and the next one resets, and a
    // connection that comes in while it does is dropped: the desktop fails to open at random.
    ClearDisplayEnvironment();
    TXvfb xvfb(TXvfb::ResetsWhenLastClientLeaves);
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ::Window kept = LeaveWindowUntilReset(xvfb.Display());
    ASSERT_NE(kept, 0u);
    {
        TSdlDesktop desktop("tarnvel-test");
        ASSERT_EQ(desktop.DriverName(), "x11");
        // Looked at while the desktop's connection keeps the server from resetting.
        EXPECT_TRUE(WindowExists(xvfb.Display(), kept))
            << "the server reset while the desktop was opening";
    }
    unsetenv("DISPLAY");
}

} // namespace
