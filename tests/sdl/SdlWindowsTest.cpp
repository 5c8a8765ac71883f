// SDL windows on the dummy driver: made hidden at a fixed size, a box's window kept for the
// next box, shown with the outer frame where asked, frames presented by changed rectangles and
// only while shown, exposes asking for the frame again; the clock; on an X server, windows
// destroyed by another client closed, and none of an earlier desktop's.

#include "SdlFixture.h"
#include "ui/sdl/X11EventWait.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

class SdlWindows : public SdlDummyDesktop {};

TEST_F(SdlWindows, StartsOnTheDriverThatTheEnvironmentNames) {
    EXPECT_EQ(Desktop->DriverName(), "dummy");
    EXPECT_FALSE(SDL_IsTextInputActive());
    TSize screen = Desktop->ScreenSize();
    EXPECT_GT(screen.Width, 0);
    EXPECT_GT(screen.Height, 0);
}

TEST_F(SdlWindows, CreatesFixedSizeHiddenWindows) {
    TWindowId main = NewWindow({521, 271});
    TWindowId box = Desktop->CreateWindow({"Box", {200, 80}, TWindowRole::MessageBox, "Hi", main});
    EXPECT_NE(main, box);
    for (TWindowId id : {main, box}) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        Uint32 flags = SDL_GetWindowFlags(window);
        EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
        EXPECT_FALSE(flags & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL));
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(main), &w, &h);
    EXPECT_EQ(w, 521);
    EXPECT_EQ(h, 271);
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(box)), "Box");

    Desktop->SetCaption(main, "Vorns of Tarnvel");
    Desktop->SetIcon(main, Pattern(32, 32, 1));
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(main)), "Vorns of Tarnvel");

    // A box's window is kept, hidden, for the next box, which gets it as it asks for it.
    Desktop->ShowWindow(box, 10, 10, TPlacement::At);
    Desktop->DestroyWindow(box);
    SDL_Window* kept = SDL_GetWindowFromID(box);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(kept) & SDL_WINDOW_HIDDEN);
    TWindowId next =
        Desktop->CreateWindow({"Play again?", {180, 90}, TWindowRole::QuestionBox, "", main});
    EXPECT_EQ(next, box);
    EXPECT_STREQ(SDL_GetWindowTitle(kept), "Play again?");
    SDL_GetWindowSize(kept, &w, &h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 90);
    // A main window is never made from a box's, and is destroyed for good.
    Desktop->DestroyWindow(next);
    TWindowId other = NewWindow({521, 271});
    EXPECT_NE(other, next);
    Desktop->DestroyWindow(other);
    EXPECT_EQ(SDL_GetWindowFromID(other), nullptr);
    EXPECT_NE(SDL_GetWindowFromID(main), nullptr);
}

TEST_F(SdlWindows, ShowsTheOuterFrameAtThePlaceGiven) {
    TWindowId window = NewWindow();
    // The dummy driver has no window manager, hence no frame.
    TFrameExtents frame = Desktop->FrameExtents(window);
    EXPECT_EQ(frame.Left + frame.Top + frame.Right + frame.Bottom, 0);
    Desktop->ShowWindow(window, 70, 50, TPlacement::At);
    SDL_Window* handle = SDL_GetWindowFromID(window);
    EXPECT_TRUE(SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN);
    int x = 0, y = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 50);
    Desktop->HideWindow(window);
    EXPECT_FALSE(SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN);
}

TEST_F(SdlWindows, PresentsTheFrameAndThenItsChangedRectangles) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    TBitmap frame = Pattern(40, 30, 1);
    Desktop->Present(window, frame, Whole(frame));
    EXPECT_EQ(WindowPixels(window), frame);

    TBitmap next = frame;
    TRect changed{5, 7, 12, 9};
    next.CopyRect(Pattern(40, 30, 2), changed);
    // A rectangle reaching past the window is clipped, not refused.
    TRect edge{34, 25, 20, 20};
    next.CopyRect(Pattern(40, 30, 3), edge);
    Desktop->Present(window, next, {changed, edge});
    EXPECT_EQ(WindowPixels(window), next);
}

TEST_F(SdlWindows, DrawsOnlyWhileTheWindowIsShown) {
    // The back end keeps no copy of a frame: the class library presents the whole window when
    // it shows it.
    TWindowId window = NewWindow();
    TBitmap first = Pattern(40, 30, 4);
    Desktop->Present(window, first, Whole(first));
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    EXPECT_NE(WindowPixels(window), first);
    Desktop->Present(window, first, Whole(first));
    EXPECT_EQ(WindowPixels(window), first);

    Desktop->HideWindow(window);
    TBitmap second = first;
    TRect changed{0, 0, 10, 10};
    second.FillRect(changed, clRed);
    Desktop->Present(window, second, {changed});
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    EXPECT_EQ(WindowPixels(window), first);
}

TEST_F(SdlWindows, AsksForTheFrameAgainWhenTheWindowIsExposed) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    TBitmap frame = Pattern(40, 30, 5);
    Desktop->Present(window, frame, Whole(frame));
    Drain();
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window));
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const TBitmap lost = WindowPixels(window);
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
    // Nothing is put back until the class library presents the frame.
    EXPECT_EQ(WindowPixels(window), lost);
    Desktop->Present(window, frame, Whole(frame));
    EXPECT_EQ(WindowPixels(window), frame);
}

TEST_F(SdlWindows, DrawsTheWholeFrameIntoASurfaceMadeAfresh) {
    TWindowId window = NewWindow();
    SDL_Window* handle = SDL_GetWindowFromID(window);
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    TBitmap frame = Pattern(40, 30, 7);
    Desktop->Present(window, frame, Whole(frame));
    // A change of size makes SDL drop the surface; the window gets its size back, and the
    // class library is asked for the whole frame.
    SDL_SetWindowSize(handle, 50, 40);
    SDL_SetWindowSize(handle, 40, 30);
    Drain();
    PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
    // A present of a few pixels fills the new surface with the whole frame.
    TBitmap next = frame;
    TRect changed{2, 3, 4, 5};
    next.FillRect(changed, clYellow);
    Desktop->Present(window, next, {changed});
    EXPECT_EQ(WindowPixels(window), next);
}

TEST_F(SdlWindows, AsksForAFrameWhenExposedBeforeTheFirst) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0, TPlacement::At);
    Drain();
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
}

TEST_F(SdlWindows, TellsTheTimeOfDayAndAMonotonicClock) {
    std::int64_t before = Desktop->NowMs();
    SDL_Delay(20);
    EXPECT_GE(Desktop->NowMs(), before + 20);
    std::int64_t timeOfDay = Desktop->TimeOfDayMs();
    EXPECT_GE(timeOfDay, 0);
    EXPECT_LT(timeOfDay, 24 * 3600 * 1000);
}

TEST(SdlWindowsOnX11, AWindowThatAnotherClientDestroysIsClosed) {
    ClearDisplayEnvironment();
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    TSdlDesktop desktop("tarnvel-test");
    TWindowId kept = desktop.CreateWindow({"Kept", {64, 48}, TWindowRole::Main, "", 0});
    TWindowId window = desktop.CreateWindow({"Gone", {64, 48}, TWindowRole::Main, "", 0});
    desktop.ShowWindow(kept, 0, 0, TPlacement::At);
    desktop.ShowWindow(window, 100, 0, TPlacement::At);
    ASSERT_TRUE(DestroyAsAnotherClient(xvfb.Display(), X11WindowOf(SDL_GetWindowFromID(window))));
    TEvent event;
    bool closed = false;
    const std::int64_t until = desktop.NowMs() + 15000;
    while (!closed && desktop.NowMs() < until)
        if (desktop.WaitEvent(event, 100) && event.Kind == TEventKind::Close) {
            EXPECT_EQ(event.Window, window) << "the other window closed";
            closed = true;
        }
    EXPECT_TRUE(closed);
    unsetenv("DISPLAY");
}

TEST(SdlWindowsOnX11, TheWindowsThatAnEarlierDesktopDestroyedAreNoneOfTheNextOnes) {
    ClearDisplayEnvironment();
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    auto makeWindows = [](TSdlDesktop& desktop) {
        std::vector<TWindowId> windows;
        for (int i = 0; i < 3; ++i)
            windows.push_back(desktop.CreateWindow({"X11", {64, 48}, TWindowRole::Main, "", 0}));
        return windows;
    };
    // Connected throughout, so that the server hands the second desktop the connection, and
    // with it the window ids, that it takes back from the first.
    TOtherClient watcher(xvfb.Display());
    ASSERT_TRUE(watcher.Connected());
    std::vector<unsigned long> destroyed;
    {
        // One window destroyed while it runs, the others as it ends: the server tells of each.
        TSdlDesktop first("tarnvel-test");
        std::vector<TWindowId> windows = makeWindows(first);
        for (TWindowId window : windows)
            destroyed.push_back(X11WindowOf(SDL_GetWindowFromID(window)));
        first.DestroyWindow(windows.back());
        first.ScreenSize();
    }
    // Half a minute at most for the server to take back what the first desktop had.
    for (int i = 0; i < 3000 && watcher.AnyShownAtTop(destroyed); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(watcher.AnyShownAtTop(destroyed)) << "the server kept the first desktop's windows";
    TSdlDesktop second("tarnvel-test");
    std::vector<TWindowId> windows = makeWindows(second);
    std::vector<unsigned long> reused;
    for (TWindowId window : windows) {
        second.ShowWindow(window, 10, 10, TPlacement::At);
        unsigned long x = X11WindowOf(SDL_GetWindowFromID(window));
        for (unsigned long gone : destroyed)
            if (gone == x)
                reused.push_back(x);
    }
    // A new connection takes the ids that the server freed with the old one.
    ASSERT_FALSE(reused.empty()) << "the server gave the second desktop other window ids";
    TEvent event;
    const std::int64_t until = second.NowMs() + 500;
    while (second.NowMs() < until) {
        if (second.WaitEvent(event, 50)) {
            EXPECT_NE(event.Kind, TEventKind::Close) << "window " << event.Window << " closed";
        }
    }
    unsetenv("DISPLAY");
}

TEST(SdlWindowsOnX11, ShowsAWindowThatTheServerUnmappedBeforeSdlHeardOfIt) {
    // SDL maps no window that it thinks shown: a box that another client has unmapped, shown
    // again before SDL has read of it, must be asked of the server.
    ClearDisplayEnvironment();
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    {
        TSdlDesktop desktop("tarnvel-test");
        ASSERT_EQ(desktop.DriverName(), "x11");
        TWindowId box = desktop.CreateWindow({"Box", {120, 60}, TWindowRole::MessageBox, "", 0});
        desktop.ShowWindow(box, 40, 30, TPlacement::At);
        const unsigned long window = X11WindowOf(SDL_GetWindowFromID(box));
        ASSERT_TRUE(ViewableToAnotherClient(xvfb.Display(), window));
        ASSERT_TRUE(UnmapAsAnotherClient(xvfb.Display(), window));
        desktop.ShowWindow(box, 40, 30, TPlacement::At);
        EXPECT_TRUE(ViewableToAnotherClient(xvfb.Display(), window));
    }
    unsetenv("DISPLAY");
}

} // namespace
