#pragma once

#include "ui/desktop/Accessible.h"
#include "ui/desktop/Event.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The seam between the class library and a window system. A back end provides:
//  - the program's title, shown for the running program;
//  - windows: create hidden, caption, icon, show at an outer position or centred, hide, destroy;
//  - the screen's size and the frame a window gets around its client area;
//  - presenting a finished RGB frame of a window's client area (changed rectangles only);
//  - the next window-system event, waiting at most a timeout (0 polls, -1 waits for ever);
//  - a monotonic clock in milliseconds and the time of day, for seeding generators;
//  - holding until the next display frame, so that each step of an animation is seen;
//  - text input on and off for a window, and the clipboard;
//  - what a window shows in words (its texts, buttons and fields), for screen readers, where
//    the platform has an interface for them;
//  - key repeat: the desktop's delay and rate, and which keys the window system repeats by
//    itself (the class library makes up the repeats of the others, modifiers on X11 say).
// What every back end delivers, and what the conformance suite (tests/conformance, with a
// driver of the back end's own that gives the platform's real input) checks:
//  - keyboard events name the window that had the keyboard when they were typed (the class
//    library moves them to the window that has it when it reads them), mouse events the
//    window under the pointer;
//  - a release that the window system makes up when the keyboard leaves a window carries
//    MadeUp; FocusLost follows it;
//  - a hidden window's area is lost on the windows below it: the class library repaints it;
//  - an expose event whenever the window system loses a window's pixels.
// Everything above it (timers, repaint, composition, modal loops, boxes) is the class
// library's own and runs the same on every back end.

// The desktop's auto-repeat: the wait before a held key first repeats, and between repeats.
struct TKeyRepeat {
    int DelayMs = 500;
    int IntervalMs = 33;
};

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

// Where a window goes as it is shown: at the position given, or centred on the screen.
enum class TPlacement : std::uint8_t { At, Centred };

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

    // The program's own name, as the desktop shows it for the running program beside its
    // windows' captions: in the list of running programs and under a minimised window's icon.
    virtual void SetApplicationTitle(const std::string& title) = 0;

    virtual TWindowId CreateWindow(const TWindowSpec& request) = 0;
    virtual void SetCaption(TWindowId window, const std::string& caption) = 0;
    virtual void SetIcon(TWindowId window, const TBitmap& icon) = 0;
    // Shows the window with the top left corner of its outer frame at (left, top); a negative
    // position keeps the place it had. Frames are presented only while a window is shown.
    // Centred, (left, top) is the centre as the class library reckons it from ScreenSize and
    // FrameExtents; a back end whose screen or frames are not made of whole pixels of the
    // window (a scaled display) centres the window exactly instead.
    virtual void ShowWindow(TWindowId window, int left, int top, TPlacement placement) = 0;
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

    // What the window shows in words now, told whenever it changes, right after the frame that
    // shows the change is presented.
    virtual void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) = 0;

    // The desktop's repeat delay and interval (TKeyRepeat's 500 ms and 30 a second where it
    // tells none).
    virtual TKeyRepeat KeyRepeat() = 0;
    // Whether the window system repeats this key by itself while it is held. The class library
    // makes up the repeats of a key it does not repeat, and never of one it does.
    virtual bool RepeatsKey(TKey key) = 0;
};
