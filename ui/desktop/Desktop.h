#pragma once

#include "ui/desktop/Event.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The seam between the class library and a window system. A back end provides:
//  - windows: create hidden, caption, icon, show at an outer position, hide, destroy;
//  - the screen's size and the frame a window gets around its client area;
//  - presenting a finished RGB frame of a window's client area (changed rectangles only);
//  - the next window-system event, waiting at most a timeout (0 polls, -1 waits for ever);
//  - a monotonic clock in milliseconds and the time of day, for seeding generators;
//  - holding until the next display frame, so that each step of an animation is seen;
//  - text input on and off for a window, and the clipboard.
// Everything above it (timers, repaint, composition, modal loops, boxes) is the class
// library's own and runs the same on every back end.

enum class TWindowRole : std::uint8_t { Main, MessageBox, QuestionBox, InputBox };

// What a window is, for the window system and for assistive or scripted clients: the role of a
// box and its text let a test script answer the box it expects.
struct TWindowSpec {
    std::string Caption;
    TSize ClientSize;
    TWindowRole Role = TWindowRole::Main;
    std::string Text;
    TWindowId ModalFor = 0; // the window a box belongs to, or 0
};

// The outer frame's thickness around the client area, in pixels.
struct TFrameExtents {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TDesktop {
public:
    virtual ~TDesktop() = default;

    virtual TWindowId CreateWindow(const TWindowSpec& request) = 0;
    virtual void SetCaption(TWindowId window, const std::string& caption) = 0;
    virtual void SetIcon(TWindowId window, const TBitmap& icon) = 0;
    // Shows the window with the top left corner of its outer frame at (left, top); a negative
    // position keeps the place it had. Frames are presented only while a window is shown.
    virtual void ShowWindow(TWindowId window, int left, int top) = 0;
    virtual void HideWindow(TWindowId window) = 0;
    virtual void DestroyWindow(TWindowId window) = 0;

    virtual TSize ScreenSize() = 0;
    virtual TFrameExtents FrameExtents(TWindowId window) = 0;

    // Hands over the composed client area; only the listed rectangles have changed.
    virtual void Present(TWindowId window, const TBitmap& frame,
                         const std::vector<TRect>& changed) = 0;

    // Takes the next event, waiting at most timeoutMs for one; false when none came.
    virtual bool WaitEvent(TEvent& event, int timeoutMs) = 0;

    virtual std::int64_t NowMs() = 0;
    virtual std::int64_t TimeOfDayMs() = 0;
    virtual void HoldFrame() = 0;

    virtual void StartTextInput(TWindowId window) = 0;
    virtual void StopTextInput() = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
};
