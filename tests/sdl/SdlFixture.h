#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/sdl/SdlDesktop.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

// Lets a failed comparison of pictures show where they differ.
void PrintTo(const TBitmap& bitmap, std::ostream* out);

// A picture in which every pixel differs from its neighbours.
TBitmap Pattern(int width, int height, TColor seed);
// Reads every pixel with SDL_GetRGB, which widens narrow channels exactly (SDL's converting
// blit does not quite: it turns 6-bit green 63 into 254).
TBitmap ReadSurface(SDL_Surface* surface);
TBitmap WindowPixels(TWindowId window);
std::vector<TRect> Whole(const TBitmap& bitmap);

// No display of any kind in the environment, so that a test says which one it wants.
void ClearDisplayEnvironment();

// Destroys an X window over a connection of its own, as another program may; false when the
// display cannot be opened.
bool DestroyAsAnotherClient(const std::string& display, unsigned long window);

// Unmaps an X window over a connection of its own, as another program may; false when the
// display cannot be opened.
bool UnmapAsAnotherClient(const std::string& display, unsigned long window);

// Whether the X server has the window mapped and viewable, asked over a connection of its own.
bool ViewableToAnotherClient(const std::string& display, unsigned long window);

// The key code that the X server gives a key sym ("k", "Shift_L"), or 0.
int X11KeyCode(const std::string& display, const char* keysym);

// Runs a command of the X utilities (xset, say) on the display; false when it failed.
bool RunOnDisplay(const std::string& display, const std::string& command);

// Reads the clipboard as the back end does, for a window of a connection of its own, waiting
// for the owner at most timeoutMs at each step.
std::optional<std::string> ReadClipboardElsewhere(const std::string& display, int timeoutMs);

// Another client of an X server, connected for as long as it lives: it sees the windows of
// the others.
class TOtherClient {
public:
    explicit TOtherClient(const std::string& display);
    ~TOtherClient();
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;
    bool Connected() const { return FConnection != nullptr; }
    // Whether any of these windows is still among the screen's top-level windows.
    bool AnyShownAtTop(const std::vector<unsigned long>& windows) const;

private:
    void* FConnection = nullptr;
};

// SDL's dummy driver has windows, surfaces and an event queue, and no screen.
class SdlDummyDesktop : public testing::Test {
protected:
    SdlDummyDesktop();

    TWindowId NewWindow(TSize size = {40, 30});
    // Drops what SDL queued about windows appearing, so a test reads only its own events.
    void Drain();
    void PushWindowEvent(TWindowId window, SDL_WindowEventID what);

    std::unique_ptr<TSdlDesktop> Desktop;
};

// A private X server on a display number of its own choosing. By default it stays as it is
// when its last client leaves, as the other tests' servers do; a server that resets then, as a
// bare Xvfb or Xorg does, drops every connection that it has taken in but not yet answered.
class TXvfb {
public:
    enum TReset { KeepsState, ResetsWhenLastClientLeaves };
    explicit TXvfb(TReset reset = KeepsState) { Start(reset); }
    ~TXvfb() { Stop(); }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    // Empty when the server could not start.
    const std::string& Display() const { return FDisplay; }

private:
    void Start(TReset reset);
    void Stop();

    pid_t FPid = -1;
    std::string FDisplay;
};
