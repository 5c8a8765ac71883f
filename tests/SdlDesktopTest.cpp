/*
 * Checks the SDL back end of the desktop against the real SDL library. Most tests run on SDL's
 * dummy driver: they push hand-made SDL events and read them back through WaitEvent, or present a
 * bitmap and compare it with the pixels of the window's surface. The key map and the blit into
 * surfaces are also called directly, without a desktop. The remaining tests deal with opening a
 * display: some expect a child process to end with an error message, others start a private Xvfb
 * server. The environment is shared by all tests in the process, so it has to be set or cleared
 * before each desktop is made.
 */
#include "ui/sdl/SdlDesktop.h"
#include "ui/sdl/NoDisplayError.h"
#include "ui/sdl/SdlKeyMap.h"
#include "ui/sdl/SdlSurfaceBlit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets a failed comparison of pictures show where they differ.
void PrintTo(const TBitmap& bitmap, std::ostream* out) {
    *out << bitmap.Width() << "x" << bitmap.Height() << std::hex;
    // Every row is printed but only its first 16 columns, to keep the message short. Two pictures
    // that differ further right therefore print alike.
    for (int y = 0; y < bitmap.Height(); ++y) {
        *out << "\n";
        for (int x = 0; x < bitmap.Width() && x < 16; ++x)
            *out << " " << bitmap.Pixel(x, y);
    }
    *out << std::dec;
}

namespace {

// A picture in which every pixel differs from its neighbours.
TBitmap Pattern(int width, int height, TColor seed) {
    // The mask keeps the low 24 bits, the size of a colour. With seed 1 the first pixel is
    // 0x3779B1 and the one to its right is 0x3817E8, which is 40503 more. The same arguments give
    // the same picture, and another seed gives another one, so old and new content cannot be
    // confused.
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(
                x, y, (seed * 2654435761u + TColor(x) * 40503u + TColor(y) * 977u) & 0xFFFFFF);
    return bitmap;
}

// Reads every pixel with SDL_GetRGB, which widens narrow channels exactly (SDL's converting
// blit does not quite: it turns 6-bit green 63 into 254).
TBitmap ReadSurface(SDL_Surface* surface) {
    // Without a readable surface the result is a default-made bitmap, so the caller's comparison
    // fails with a message instead of the test crashing on a null pointer.
    if (!surface || SDL_LockSurface(surface) < 0)
        return {};
    TBitmap bitmap(surface->w, surface->h);
    // Tells how to read a pixel below. The formats in these tests take one, two, three or four
    // bytes.
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // Rows are stepped by the pitch and not by width times bytes, because SDL may pad a
            // row: nine pixels of three bytes fill 27 bytes, and the next row can start later than
            // that.
            const Uint8* p = static_cast<const Uint8*>(surface->pixels) +
                             std::size_t(y) * surface->pitch + std::size_t(x) * bytes;
            // A three-byte pixel has no integer type of its own, so it is put together in the
            // machine's byte order, the order in which SDL's masks expect it.
            Uint32 pixel = 0;
            if (bytes == 3)
                pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                                        : p[2] | p[1] << 8 | p[0] << 16;
            else if (bytes == 2)
                pixel = *reinterpret_cast<const Uint16*>(p);
            else if (bytes == 1)
                pixel = *p;
            else
                std::memcpy(&pixel, p, sizeof pixel);
            Uint8 r, g, b;
            // For the 8-bit format the value is an index, which SDL looks up in the surface's
            // palette; for the others it is split by the format's masks.
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            bitmap.SetPixel(x, y, RGB(r, g, b));
        }
    }
    SDL_UnlockSurface(surface);
    return bitmap;
}

// Window ids of the desktop are SDL's own ids. That lets the tests go round the desktop and look
// at, or change, the window that it drew into.
TBitmap WindowPixels(TWindowId window) {
    return ReadSurface(SDL_GetWindowSurface(SDL_GetWindowFromID(window)));
}

// The list that tells Present that everything changed: a single rectangle, given as left, top,
// width and height.
const std::vector<TRect> Whole(const TBitmap& b) {
    return {{0, 0, b.Width(), b.Height()}};
}

// SDL's dummy driver has windows, surfaces and an event queue, and no screen.
class SdlDesktopTest : public testing::Test {
protected:
    // The variables must be set before the desktop is made, since SDL picks its drivers while it
    // starts up. The last argument replaces whatever the user's session had set. Nothing restores
    // them afterwards, which is why the X11 tests begin by clearing the video driver.
    SdlDesktopTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Desktop = std::make_unique<TSdlDesktop>("tarnvel-test");
    }

    // A main window without an owner. The default size is that of the 40 by 30 patterns which the
    // drawing tests present.
    TWindowId NewWindow(TSize size = {40, 30}) {
        return Desktop->CreateWindow({"Test", size, TWindowRole::Main, "", 0});
    }

    // Drops what SDL queued about windows appearing, so a test reads only its own events.
    void Drain() {
        // Pumping comes first: it moves what the driver still holds into the queue, where the
        // flush can drop it. The flush alone would miss those events, and they would turn up later
        // in the test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The event enters the same queue that WaitEvent reads, behind whatever is there, so events
    // arrive in the order in which a test pushes them. The initialiser zeroes the fields that are
    // not set here.
    void PushWindowEvent(TWindowId window, SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window;
        e.window.event = Uint8(what);
        SDL_PushEvent(&e);
    }

    // A pointer, because the desktop can only be made in the constructor's body, after the
    // environment is set.
    std::unique_ptr<TSdlDesktop> Desktop;
};

TEST_F(SdlDesktopTest, StartsOnTheDriverThatTheEnvironmentNames) {
    EXPECT_EQ(Desktop->DriverName(), "dummy");
    // SDL 2 itself switches text input on at start where there is no on-screen keyboard, so this
    // shows that the back end leaves it off until an input asks for it.
    EXPECT_FALSE(SDL_IsTextInputActive());
    TSize screen = Desktop->ScreenSize();
    EXPECT_GT(screen.Width, 0);
    EXPECT_GT(screen.Height, 0);
}

// Follows windows from creation to destruction, looking at them through SDL itself. Main windows
// and boxes take different paths when destroyed: one goes away, the other is kept.
TEST_F(SdlDesktopTest, CreatesFixedSizeHiddenWindows) {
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
    Desktop->ShowWindow(box, 10, 10);
    // The box is shown before it is destroyed, so that the hidden flag checked below must come
    // from DestroyWindow and not from its creation.
    Desktop->DestroyWindow(box);
    SDL_Window* kept = SDL_GetWindowFromID(box);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(kept) & SDL_WINDOW_HIDDEN);
    TWindowId next =
        Desktop->CreateWindow({"Play again?", {180, 90}, TWindowRole::QuestionBox, "", main});
    // The second box has another role, caption and size, yet gets the same id. An id of a box
    // therefore says nothing about which box it is once the first has been destroyed.
    EXPECT_EQ(next, box);
    EXPECT_STREQ(SDL_GetWindowTitle(kept), "Play again?");
    SDL_GetWindowSize(kept, &w, &h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 90);
    // A main window is never made from a box's, and is destroyed for good.
    Desktop->DestroyWindow(next);
    // The kept box window is idle again at this point, so the main window gets a new id because of
    // its role and not because the old window was in use.
    TWindowId other = NewWindow({521, 271});
    EXPECT_NE(other, next);
    Desktop->DestroyWindow(other);
    EXPECT_EQ(SDL_GetWindowFromID(other), nullptr);
    EXPECT_NE(SDL_GetWindowFromID(main), nullptr);
}

TEST_F(SdlDesktopTest, ShowsTheOuterFrameAtThePlaceGiven) {
    TWindowId window = NewWindow();
    // The dummy driver has no window manager, hence no frame.
    TFrameExtents frame = Desktop->FrameExtents(window);
    // One sum is enough to check four extents here, as a frame's extents do not go below zero.
    EXPECT_EQ(frame.Left + frame.Top + frame.Right + frame.Bottom, 0);
    // The position is meant for the outer frame. With extents of zero the outer corner and the
    // window's own corner are the same point, so SDL reports 70 and 50 unchanged.
    Desktop->ShowWindow(window, 70, 50);
    SDL_Window* handle = SDL_GetWindowFromID(window);
    EXPECT_TRUE(SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN);
    int x = 0, y = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 50);
    Desktop->HideWindow(window);
    EXPECT_FALSE(SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN);
}

// First the whole picture is presented, then two rectangles of a second one. The second picture
// equals the first outside those rectangles, so the window must match it in full although only
// parts were passed.
TEST_F(SdlDesktopTest, PresentsTheFrameAndThenItsChangedRectangles) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0);
    TBitmap frame = Pattern(40, 30, 1);
    Desktop->Present(window, frame, Whole(frame));
    EXPECT_EQ(WindowPixels(window), frame);

    TBitmap next = frame;
    TRect changed{5, 7, 12, 9};
    next.CopyRect(Pattern(40, 30, 2), changed);
    // A rectangle reaching past the window is clipped, not refused.
    TRect edge{34, 25, 20, 20};
    // From (34, 25) a rectangle of 20 by 20 would end at (54, 45). Only 6 by 5 pixels of it lie
    // inside the 40 by 30 window.
    next.CopyRect(Pattern(40, 30, 3), edge);
    Desktop->Present(window, next, {changed, edge});
    EXPECT_EQ(WindowPixels(window), next);
}

TEST_F(SdlDesktopTest, DrawsOnlyWhileTheWindowIsShown) {
    // The back end keeps no copy of a frame: the class library presents the whole window when
    // it shows it.
    TWindowId window = NewWindow();
    TBitmap first = Pattern(40, 30, 4);
    // Presented while still hidden, and expected to have no effect: after the window is shown, its
    // pixels are not those of the picture.
    Desktop->Present(window, first, Whole(first));
    Desktop->ShowWindow(window, 0, 0);
    EXPECT_NE(WindowPixels(window), first);
    Desktop->Present(window, first, Whole(first));
    EXPECT_EQ(WindowPixels(window), first);

    Desktop->HideWindow(window);
    TBitmap second = first;
    TRect changed{0, 0, 10, 10};
    second.FillRect(changed, clRed);
    // The red square is presented while the window is hidden, so the surface must still hold the
    // first picture afterwards. Whoever shows a window again has to present the whole frame, or
    // changes made in between stay unseen.
    Desktop->Present(window, second, {changed});
    Desktop->ShowWindow(window, 0, 0);
    EXPECT_EQ(WindowPixels(window), first);
}

TEST_F(SdlDesktopTest, AsksForTheFrameAgainWhenTheWindowIsExposed) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0);
    TBitmap frame = Pattern(40, 30, 5);
    Desktop->Present(window, frame, Whole(frame));
    Drain();
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window));
    // Blackens the surface behind the desktop's back, to stand for content that the window system
    // has lost.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // Taken before the event is read, so that the test can show that WaitEvent passes on the
    // request and leaves the pixels alone.
    const TBitmap lost = WindowPixels(window);
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
    // One exposure gives one event and no more, so the frame is not presented twice for it.
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
    // Nothing is put back until the class library presents the frame.
    EXPECT_EQ(WindowPixels(window), lost);
    Desktop->Present(window, frame, Whole(frame));
    EXPECT_EQ(WindowPixels(window), frame);
}

TEST_F(SdlDesktopTest, DrawsTheWholeFrameIntoASurfaceMadeAfresh) {
    TWindowId window = NewWindow();
    SDL_Window* handle = SDL_GetWindowFromID(window);
    Desktop->ShowWindow(window, 0, 0);
    TBitmap frame = Pattern(40, 30, 7);
    Desktop->Present(window, frame, Whole(frame));
    // A change of size makes SDL drop the surface; the window gets its size back, and the
    // class library is asked for the whole frame.
    SDL_SetWindowSize(handle, 50, 40);
    // Back to the first size, so that the frame still fits; what matters is that the surface was
    // dropped on the way.
    SDL_SetWindowSize(handle, 40, 30);
    Drain();
    // Sent by hand after the queue was emptied, so exactly one size event is there to be turned
    // into the Expose checked below.
    PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
    // A present of a few pixels fills the new surface with the whole frame.
    TBitmap next = frame;
    TRect changed{2, 3, 4, 5};
    next.FillRect(changed, clYellow);
    // Names only 4 by 5 pixels. The rest of the window can match the picture only if the back end
    // notices the new surface and draws the whole frame by itself.
    Desktop->Present(window, next, {changed});
    EXPECT_EQ(WindowPixels(window), next);
}

// No frame has been presented when the exposure comes. The request must reach the class library
// all the same, for there is nothing else that would bring the first picture.
TEST_F(SdlDesktopTest, AsksForAFrameWhenExposedBeforeTheFirst) {
    TWindowId window = NewWindow();
    Desktop->ShowWindow(window, 0, 0);
    Drain();
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::Expose);
    EXPECT_EQ(event.Window, window);
}

struct TKeyCase {
    // Also the name of the test, so only letters, digits and underscores will do.
    const char* Name;
    // What the layout makes of the key, apart from the scancode, which is its place on the
    // keyboard. Keeping them separate lets a row describe a foreign layout: AzertyA sends the
    // letter A from the place where a US keyboard has Q.
    SDL_Keycode Keycode;
    SDL_Scancode Scancode;
    // SDL's modifier bits, which tell left from right. Shift below is what must come out, where
    // both sides count as one: left Shift with left Ctrl gives ssShift and ssCtrl.
    Uint16 Modifiers;
    TKey Key;
    TShiftState Shift;
};

// SdlDesktopTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class SdlKeyTest : public SdlDesktopTest, public testing::WithParamInterface<TKeyCase> {};

// SDL uses the Unicode code point as the keycode of a printable character, so the cast is all that
// is needed. The Greek row uses it too.
constexpr SDL_Keycode Cyrillic(char32_t c) {
    return SDL_Keycode(c);
}

// Several keys share one virtual key: both Shift keys give VK_SHIFT, and both Enter keys give
// VK_RETURN. Digits go by position even where the layout puts another character there, so the
// French key with & arrives as 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyTest,
    testing::Values(
        TKeyCase{"K", SDLK_k, SDL_SCANCODE_K, 0, VK_K, 0},
        TKeyCase{"L", SDLK_l, SDL_SCANCODE_L, 0, VK_L, 0},
        TKeyCase{"S", SDLK_s, SDL_SCANCODE_S, 0, VK_S, 0},
        TKeyCase{"ShiftedK", SDLK_k, SDL_SCANCODE_K, KMOD_LSHIFT | KMOD_LCTRL, VK_K,
                 ssShift | ssCtrl},
        // French layout: the layout's letter counts, not the key's position.
        TKeyCase{"AzertyA", SDLK_a, SDL_SCANCODE_Q, 0, VK_A, 0},
        TKeyCase{"AzertyQ", SDLK_q, SDL_SCANCODE_A, 0, 'Q', 0},
        TKeyCase{"AzertyOne", '&', SDL_SCANCODE_1, KMOD_RSHIFT, '1', ssShift},
        TKeyCase{"AzertyZero", 0xE0, SDL_SCANCODE_0, 0, '0', 0},
        // Russian and Greek layouts: no Latin letter, so the key's position counts.
        TKeyCase{"RussianK", Cyrillic(U'\u043B'), SDL_SCANCODE_K, 0, VK_K, 0},
        TKeyCase{"RussianS", Cyrillic(U'\u044B'), SDL_SCANCODE_S, 0, VK_S, 0},
        TKeyCase{"GreekL", Cyrillic(U'\u03BB'), SDL_SCANCODE_L, 0, VK_L, 0},
        TKeyCase{"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT, ssShift},
        TKeyCase{"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, ssShift},
        TKeyCase{"Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL, ssCtrl},
        TKeyCase{"Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, VK_MENU, ssAlt},
        TKeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE, 0},
        TKeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN, 0},
        TKeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN, 0},
        TKeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK, 0},
        TKeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, VK_TAB, 0},
        TKeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, VK_SPACE, 0},
        TKeyCase{"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, VK_DELETE, 0},
        TKeyCase{"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, VK_INSERT, 0},
        TKeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, VK_HOME, 0},
        TKeyCase{"End", SDLK_END, SDL_SCANCODE_END, 0, VK_END, 0},
        TKeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, VK_LEFT, 0},
        TKeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, 0, VK_UP, 0},
        TKeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, VK_RIGHT, 0},
        TKeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, VK_DOWN, 0}),
    [](const testing::TestParamInfo<TKeyCase>& info) { return std::string(info.param.Name); });

TEST_P(SdlKeyTest, ArrivesAsItsVirtualKey) {
    const TKeyCase& c = GetParam();
    TWindowId window = NewWindow();
    Drain();
    // Builds the raw event with both codes of the key. The window id matters, as events for
    // unknown windows are passed over.
    auto push = [&](Uint32 type, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = c.Keycode;
        e.key.keysym.scancode = c.Scancode;
        e.key.keysym.mod = c.Modifiers;
        SDL_PushEvent(&e);
    };
    // A press, the automatic repeat of the held key and the release. The repeat must come through
    // as another KeyDown with its flag set, not be dropped.
    push(SDL_KEYDOWN, 0);
    push(SDL_KEYDOWN, 1);
    push(SDL_KEYUP, 0);
    struct {
        TEventKind Kind;
        bool Repeat;
    } expected[] = {
        {TEventKind::KeyDown, false}, {TEventKind::KeyDown, true}, {TEventKind::KeyUp, false}};
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Window, window);
        EXPECT_EQ(event.Key, c.Key);
        // The modifiers come with the event itself and not from the keyboard's present state,
        // which never changes here because the events are made by hand.
        EXPECT_EQ(event.Shift, c.Shift);
        EXPECT_EQ(event.Repeat, e.Repeat);
    }
    TEvent none;
    // No further event may follow, such as a typed character made from the key press.
    EXPECT_FALSE(Desktop->WaitEvent(none, 0));
}

TEST_F(SdlDesktopTest, ReleasesJustBeforeTheFocusGoesAreMadeUpAndOthersAreNot) {
    // SDL sends a release for every held key, then the loss of focus, as the keyboard leaves.
    TWindowId window = NewWindow();
    // Exists only to lose the focus in place of the first window, which must not mark that
    // window's releases.
    TWindowId other = NewWindow();
    Drain();
    // The events carry no modifiers, since this test looks at the key and the MadeUp flag alone.
    auto key = [](Uint32 type, TWindowId target, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = target;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYUP, window, SDLK_l, SDL_SCANCODE_L); // the user's: a press comes after it
    key(SDL_KEYDOWN, window, SDLK_s, SDL_SCANCODE_S);
    key(SDL_KEYUP, window, SDLK_k, SDL_SCANCODE_K); // made up, both, as the focus goes
    key(SDL_KEYUP, window, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    key(SDL_KEYUP, window, SDLK_k, SDL_SCANCODE_K); // the user's: another window's focus goes
    PushWindowEvent(other, SDL_WINDOWEVENT_FOCUS_LOST);
    key(SDL_KEYUP, window, SDLK_s, SDL_SCANCODE_S); // the user's: nothing follows
    struct {
        TEventKind Kind;
        TKey Key;
        // True only for a release that is followed by nothing but releases and then the loss of
        // focus of the same window. K and Shift meet this as a pair. L does not, as a press
        // follows; the second K does not, as the focus leaves another window; and S has nothing
        // after it.
        bool MadeUp;
    } expected[] = {{TEventKind::KeyUp, VK_L, false},  {TEventKind::KeyDown, VK_S, false},
                    {TEventKind::KeyUp, VK_K, true},   {TEventKind::KeyUp, VK_SHIFT, true},
                    {TEventKind::FocusLost, 0, false}, {TEventKind::KeyUp, VK_K, false},
                    {TEventKind::FocusLost, 0, false}, {TEventKind::KeyUp, VK_S, false}};
    // The back end has to look ahead in the queue to set the flag, yet must hand out the events in
    // their old order. Events that are not keys carry neither a key nor the flag.
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Key, e.Key);
        EXPECT_EQ(event.MadeUp, e.MadeUp) << "key " << e.Key;
    }
}

TEST_F(SdlDesktopTest, WithoutAnXServerRepeatsAreHalfASecondThenThirtyASecondNoneForModifiers) {
    NewWindow();
    // The values used when there is no X server to ask, as under the dummy driver. Thirty a second
    // is 33.3 ms apart, kept as the whole number 33.
    TKeyRepeat rate = Desktop->KeyRepeat();
    EXPECT_EQ(rate.DelayMs, 500);
    EXPECT_EQ(rate.IntervalMs, 33);
    for (TKey key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        EXPECT_FALSE(Desktop->RepeatsKey(key)) << key;
    for (TKey key : {VK_K, VK_L, VK_S, VK_RETURN, VK_ESCAPE})
        EXPECT_TRUE(Desktop->RepeatsKey(key)) << key;
}

TEST(SdlKeyMapTest, MapsEveryLetterAndDigitByPositionUnderAForeignLayout) {
    // A Cyrillic letter, so the keycode names no Latin letter or digit, and the scancode alone has
    // to decide.
    const SDL_Keycode foreign = Cyrillic(U'\u0436');
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(SdlVirtualKey(foreign, SDL_Scancode(SDL_SCANCODE_A + i)), TKey('A' + i)) << i;
    // SDL's scancodes run from 1 to 9 and then to 0, unlike the characters, where 0 comes first.
    // That is why 0 is checked apart from the loop.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SdlVirtualKey(foreign, SDL_Scancode(SDL_SCANCODE_1 + i)), TKey('1' + i)) << i;
    EXPECT_EQ(SdlVirtualKey(foreign, SDL_SCANCODE_0), TKey('0'));
    // The other way round: the keycode is a Latin letter and must win, although the scancode
    // belongs to a function key.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(SdlVirtualKey(SDLK_a + i, SDL_SCANCODE_F5), TKey('A' + i)) << i;
    // Zero stands for a key without a virtual code.
    EXPECT_EQ(SdlVirtualKey(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
}

TEST_F(SdlDesktopTest, SkipsKeysWithoutACodeAndEventsOfOtherWindows) {
    TWindowId window = NewWindow();
    TWindowId gone = NewWindow();
    Desktop->DestroyWindow(gone);
    Drain();
    auto push = [](TWindowId target, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = target;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    // Three events that must not arrive: a key without a virtual code, then a key and a close for
    // a window that is gone. The one that counts stands last, so a single call with no waiting
    // time has to pass over the others and still find it.
    push(window, SDLK_MUTE, SDL_SCANCODE_MUTE);
    push(gone, SDLK_k, SDL_SCANCODE_K);
    PushWindowEvent(gone, SDL_WINDOWEVENT_CLOSE);
    push(window, SDLK_l, SDL_SCANCODE_L);
    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Key, VK_L);
    // Confirms that the skipped events were taken out of the queue and not left for the next call.
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
}

TEST_F(SdlDesktopTest, TranslatesWindowEvents) {
    NewWindow(); // the first window: a quit is for none of them
    TWindowId second = NewWindow();
    Drain();
    PushWindowEvent(second, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(second, SDL_WINDOWEVENT_FOCUS_LOST);
    // A move has no entry in the list below, as it is expected to be dropped without a trace.
    PushWindowEvent(second, SDL_WINDOWEVENT_MOVED);
    PushWindowEvent(second, SDL_WINDOWEVENT_CLOSE);
    // A quit concerns the whole program, so it must arrive with window 0 even though two windows
    // exist.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    struct {
        TEventKind Kind;
        TWindowId Window;
    } expected[] = {{TEventKind::FocusGained, second},
                    {TEventKind::FocusLost, second},
                    {TEventKind::Close, second},
                    {TEventKind::Quit, 0}};
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Window, e.Window);
    }
    TEvent none;
    EXPECT_FALSE(Desktop->WaitEvent(none, 0));
}

TEST_F(SdlDesktopTest, TranslatesTheLeftMouseButtonAndTypedText) {
    TWindowId window = NewWindow();
    Drain();
    auto click = [&](Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    // Comes first so that it would be noticed: if the right button were passed on, the first event
    // read below would have the position (1, 1).
    click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1);
    click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34);
    click(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 13, 35);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window;
    // The text is UTF-8, where the second letter takes two bytes. The size given to snprintf keeps
    // the copy, with its closing zero, inside SDL's fixed array.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "J\xC3\xA9");
    SDL_PushEvent(&text);

    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::MouseDown);
    EXPECT_EQ(event.X, 12);
    EXPECT_EQ(event.Y, 34);
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::MouseUp);
    EXPECT_EQ(event.X, 13);
    EXPECT_EQ(event.Y, 35);
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::TextInput);
    EXPECT_EQ(event.Window, window);
    // The bytes must come through as they are, neither converted nor split into one event for each
    // character.
    EXPECT_EQ(event.Text, "J\xC3\xA9");
}

TEST_F(SdlDesktopTest, ReturnsFalseWhenNoEventComesInTime) {
    NewWindow();
    Drain();
    TEvent event;
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
    // The first call only looks into the queue, while this one really waits. Both must report that
    // nothing came by returning false.
    EXPECT_FALSE(Desktop->WaitEvent(event, 30));
}

TEST_F(SdlDesktopTest, TurnsTextInputOnAndOff) {
    TWindowId window = NewWindow();
    // The calls are checked through SDL's own state, as they return nothing to compare.
    Desktop->StartTextInput(window);
    EXPECT_TRUE(SDL_IsTextInputActive());
    Desktop->StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlDesktopTest, KeepsTextOnTheClipboard) {
    // The dash is three bytes of UTF-8, which must survive the trip to the clipboard and back. The
    // space after it also ends the last escape, which would otherwise take in any hexadecimal
    // digit that followed.
    Desktop->SetClipboardText("Jeb \xE2\x80\x94 the sheriff");
    EXPECT_EQ(Desktop->ClipboardText(), "Jeb \xE2\x80\x94 the sheriff");
}

TEST_F(SdlDesktopTest, TellsTheTimeOfDayAndAMonotonicClock) {
    std::int64_t before = Desktop->NowMs();
    Desktop->HoldFrame();
    // Equal is allowed, since both readings can fall into the same millisecond.
    EXPECT_GE(Desktop->NowMs(), before);
    std::int64_t timeOfDay = Desktop->TimeOfDayMs();
    EXPECT_GE(timeOfDay, 0);
    // Milliseconds since midnight stay below 86,400,000, so the value starts again at zero each
    // day and cannot be used to measure how long something took.
    EXPECT_LT(timeOfDay, 24 * 3600 * 1000);
}

struct TFormatCase {
    const char* Name;
    Uint32 Format;
};

// Needs no desktop: the surfaces are plain memory, so each pixel format can be tried whatever the
// screen has.
class SdlSurfaceBlitTest : public testing::TestWithParam<TFormatCase> {};

INSTANTIATE_TEST_SUITE_P(Formats, SdlSurfaceBlitTest,
                         testing::Values(TFormatCase{"XRGB8888", SDL_PIXELFORMAT_XRGB8888},
                                         TFormatCase{"ARGB8888", SDL_PIXELFORMAT_ARGB8888},
                                         TFormatCase{"ABGR8888", SDL_PIXELFORMAT_ABGR8888},
                                         TFormatCase{"BGR24", SDL_PIXELFORMAT_BGR24},
                                         TFormatCase{"RGB24", SDL_PIXELFORMAT_RGB24},
                                         TFormatCase{"RGB565", SDL_PIXELFORMAT_RGB565},
                                         TFormatCase{"Index8", SDL_PIXELFORMAT_INDEX8}),
                         [](const testing::TestParamInfo<TFormatCase>& info) {
                             return std::string(info.param.Name);
                         });

// Colours that every one of these formats holds exactly.
constexpr TColor Palette[] = {clBlack, clWhite,  clRed,           RGB(0, 255, 0),
                              clBlue,  clYellow, RGB(255, 0, 255)};

TEST_P(SdlSurfaceBlitTest, CopiesTheRectangleExactly) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 0, GetParam().Format);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // Only the 8-bit format has a palette. It must be filled before the first colour is mapped,
    // because mapping looks for the nearest entry in it.
    if (surface->format->palette) {
        SDL_Color colors[std::size(Palette)];
        for (std::size_t i = 0; i < std::size(Palette); ++i)
            colors[i] = {Uint8(Palette[i] >> 16), Uint8(Palette[i] >> 8), Uint8(Palette[i]), 255};
        SDL_SetPaletteColors(surface->format->palette, colors, 0, int(std::size(Palette)));
    }
    // The last entry of Palette. The frame below is made from the first six only, so a pixel that
    // still has this colour was certainly not copied.
    const TColor marker = RGB(255, 0, 255);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    TBitmap frame(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            frame.SetPixel(x, y, Palette[std::size_t(x + 2 * y) % (std::size(Palette) - 1)]);

    TRect area{3, 2, 10, 3}; // reaches past the right edge
    BlitToSurface(frame, area, surface);

    // What the surface should hold: the marker everywhere except in columns 3 to 8 and rows 2 to
    // 4, the part of the area that lies inside the 9 by 7 picture.
    TBitmap expected(9, 7, marker);
    expected.CopyRect(frame, area);
    EXPECT_EQ(ReadSurface(surface), expected);
    if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) {
        Uint8 r, g, b, a;
        Uint32 pixel = 0;
        // Reads pixel (3, 2), the first one that the blit wrote: two rows down and three pixels of
        // four bytes along. Both formats with alpha in the table have four-byte pixels. A blit
        // that wrote only the colour bits would leave an alpha of 0 here.
        std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + 2 * surface->pitch + 3 * 4, 4);
        SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
        EXPECT_EQ(a, 255);
    }
    SDL_FreeSurface(surface);
}

// Removes what SDL could find a display by. XDG_RUNTIME_DIR is among them because a Wayland client
// can find its socket there without WAYLAND_DISPLAY, and SDL_VIDEODRIVER because the fixture
// leaves it set to the dummy driver.
void ClearDisplayEnvironment() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
        unsetenv(name);
}

TEST(SdlDesktopDeathTest, SaysInOneLineThatThereIsNoDisplay) {
    // Makes the child start the test program afresh and run only this test, instead of carrying on
    // as a copy of a process in which SDL may already have been used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplayEnvironment();
            try {
                TSdlDesktop desktop("tarnvel-test");
                // Reached only if a display was found after all. The driver's name then shows up
                // in the failure, next to the wrong exit code.
                std::fprintf(stderr, "opened %s\n", desktop.DriverName().c_str());
                std::exit(0);
            } catch (const TNoDisplayError& error) {
                // The message is printed with one newline of its own. The pattern allows no other,
                // which holds the error text to a single line.
                std::fprintf(stderr, "%s\n", error.what());
                std::exit(1);
            }
        },
        testing::ExitedWithCode(1), "^cannot open a display: [^\n]*DISPLAY is not set[^\n]*\n$");
}

TEST(SdlDesktopDeathTest, RefusesAVideoDriverThatDoesNotExist) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ClearDisplayEnvironment();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            try {
                // With a driver named in the environment, the message has to give the variable and
                // its value instead of speaking of DISPLAY.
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
// bare Xvfb or Xorg does, drops every connection that it has taken in but not yet answered.
class TXvfb {
public:
    // The second choice leaves out -noreset, which gives the server's usual behaviour.
    enum TReset { KeepsState, ResetsWhenLastClientLeaves };
    explicit TXvfb(TReset reset = KeepsState) { Start(reset); }
    ~TXvfb() { Stop(); }
    // Empty when the server could not be started, for instance because it is not installed.
    // Callers check this first and skip their test.
    const std::string& Display() const { return FDisplay; }

private:
    // Given no display number, Xvfb takes the first free one itself, so servers started side
    // by side by other tests never race for the same number; it writes the number to the pipe
    // once it takes connections.
    void Start(TReset reset) {
        // The server reports its display number through this pipe: the child writes to fds[1] and
        // the parent reads from fds[0].
        int fds[2];
        if (pipe(fds) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            // The list of arguments ends at the first null pointer. When the server may reset, the
            // null in place of -noreset already ends it; otherwise the last one does.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", reset == KeepsState ? "-noreset" : nullptr,
                   static_cast<char*>(nullptr));
            // Reached only when Xvfb could not be run. _exit leaves at once, without running the
            // exit handlers or writing out buffers that belong to the test program.
            _exit(127);
        }
        // The parent's copy of the writing end must go, or the read below would never see the end
        // of the pipe if the server died without an answer.
        close(fds[1]);
        // The server writes the number and the newline apart, and dies if it cannot write the
        // newline: the pipe stays open until that has come.
        std::string number;
        char c = 0;
        // Ends at the newline or when the pipe closes, and does not start at all if the fork
        // failed. A server on display 7 sends 7 and a newline, which becomes :7.
        while (FPid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // Both parts are required: digits without the newline mean that the server died halfway.
        // Stop then collects the child, and the display stays empty.
        if (c == '\n' && !number.empty())
            FDisplay = ":" + number;
        else
            Stop();
    }
    // Waits for the server to end, so that no finished child is left behind. Setting FPid to -1
    // turns a second call into nothing, which matters because the destructor calls this again
    // after a failed start.
    void Stop() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
    }

    pid_t FPid = -1;
    std::string FDisplay;
};

// User and system time of the whole process, with all its threads. Time spent asleep does not
// count, so a true wait adds almost nothing to it.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(SdlDesktopX11Test, FindsTheXServerAndWaitsWithoutSpinning) {
    ClearDisplayEnvironment();
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    // Held by a pointer so that the desktop can be closed at a chosen moment, while the server is
    // still running. As xvfb is declared earlier, it also outlives the desktop if the test ends
    // early.
    std::unique_ptr<TSdlDesktop> reached = std::make_unique<TSdlDesktop>("tarnvel-test");
    {
        TSdlDesktop& desktop = *reached;
        EXPECT_EQ(desktop.DriverName(), "x11");
        // The size given to Xvfb on its command line.
        EXPECT_EQ(desktop.ScreenSize(), (TSize{800, 600}));
        TWindowId window = desktop.CreateWindow({"X11", {521, 271}, TWindowRole::Main, "", 0});
        desktop.ShowWindow(window, 100, 80);
        TBitmap frame = Pattern(521, 271, 6);
        desktop.Present(window, frame, Whole(frame));
        EXPECT_EQ(WindowPixels(window), frame);

        TEvent event;
        // Uses up the events that showing the window caused, until none comes for 100 ms. One left
        // over would end the long wait below at once and spoil the measurement.
        while (desktop.WaitEvent(event, 100)) {
        }
        // Waiting a second for nothing must leave the processor idle; a loop that polls
        // burns most of it.
        double before = CpuSeconds();
        EXPECT_FALSE(desktop.WaitEvent(event, 1000));
        // A wait that sleeps uses close to no time here; one that polls would use most of the
        // second and go over the limit.
        EXPECT_LT(CpuSeconds() - before, 0.2);
    }
    // Closes the connection before the variable goes and before the server is stopped at the end
    // of the test.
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
    // Zero is never a window's id, so the caller can tell a failure from it.
    if (!connection)
        return 0;
    ::Window window =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 8, 8, 0, 0, 0);
    // Has to be set before the connection closes: normally a client's windows go with it. A
    // connection closed in this mode does not make the server reset either, so the window is still
    // there when the desktop opens.
    XSetCloseDownMode(connection, RetainPermanent);
    XCloseDisplay(connection);
    return window;
}

bool WindowExists(const std::string& display, ::Window window) {
    // Static, so that the error handler can set it: Xlib takes a plain function pointer, and a
    // lambda turns into one only if it captures nothing.
    static bool failed;
    // Keeps its value from call to call, so it is cleared each time.
    failed = false;
    ::Display* connection = XOpenDisplay(display.c_str());
    // A server that cannot be reached also counts as having no such window.
    if (!connection)
        return false;
    // Asking for a window that is gone raises an X error, and Xlib's own handler would end the
    // program on it. This one just takes note.
    auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, window, &attributes);
    // Errors arrive later than the requests that cause them. The round trip makes sure that any
    // has come in while the handler is still in place.
    XSync(connection, False);
    // The handler belongs to the whole process, the desktop's connection included, so the former
    // one is put back.
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !failed;
}

TEST(SdlDesktopX11Test, OpensWithoutResettingAServerThatResetsWhenItsLastClientLeaves) {
    // A server left with no client between a first connection and the next one resets, and a
    // connection that comes in while it does is dropped: the desktop fails to open at random.
    ClearDisplayEnvironment();
    // Asks for the resetting kind on purpose; with the default the window would survive whatever
    // the desktop did, and the test would prove nothing.
    TXvfb xvfb(TXvfb::ResetsWhenLastClientLeaves);
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ::Window kept = LeaveWindowUntilReset(xvfb.Display());
    // The window serves as a marker: a reset destroys it, so finding it afterwards shows that the
    // server was not left without a client while the desktop opened.
    ASSERT_NE(kept, 0u);
    {
        TSdlDesktop desktop("tarnvel-test");
        ASSERT_EQ(desktop.DriverName(), "x11");
        // Looked at while the desktop's connection keeps the server from resetting.
        EXPECT_TRUE(WindowExists(xvfb.Display(), kept))
            << "the server reset while the desktop was opening";
    }
    // Comes after the block, when the desktop has closed its connection.
    unsetenv("DISPLAY");
}

} // namespace
