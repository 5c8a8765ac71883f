#pragma once

#include "ui/desktop/Accessible.h"
#include "ui/desktop/Event.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Geometry.h"
#include "ui/text/SystemText.h"

#include <cstdint>
#include <string>
#include <vector>

// The seam between the class library and a window system. A back end reports facts; the class
// library holds every rule that follows from them. What each function must deliver (the
// conformance suite in tests/conformance checks it with the platform's real input; a new back
// end starts from ui/template):
//  [ ] SetApplicationTitle: the program's own name, shown for the running program where the
//      system has a place for it (its list of running programs, a minimised window's label).
//  [ ] CreateWindow: a hidden window of that client size that cannot be resized; a box is the
//      ModalFor window's (transient for it); SetCaption, SetIcon, DestroyWindow (events still
//      queued for a destroyed window never come).
//  [ ] ShowWindow: the outer frame's top left at (left, top), or where it was when negative;
//      Centred, centred on the screen (to the device pixel where the display is scaled); a
//      window shown again is raised. HideWindow. ResizeWindow (the client area's new size).
//      ScreenSize, FrameExtents (the frame's size).
//  [ ] DisplayScale: the display's scale for a window as the desktop's settings give it (the
//      class library chooses the whole scale it draws at); a ScaleChanged event when it changes.
//  [ ] Present: the changed rectangles of a shown window on the screen, at once; a hidden one
//      draws nothing. Whenever the window system loses a window's pixels: an Expose event.
//  [ ] RefreshPeriodUs: the time between two frames of the display that shows the window (0
//      where the system tells none). RequestDisplayFrame: a DisplayFrame event for the window
//      when the display next shows a frame, or false where the system cannot tell.
//  [ ] WaitEvent: the next event, waiting at most timeoutMs (0 polls, -1 for ever), never
//      spinning; it may return false sooner. Keys (KeyDown, Repeat set on the system's own
//      repeats; KeyUp) and text name the window that had the keyboard when they were typed,
//      the mouse the window under it; Close for the close command (its button, Alt+F4);
//      FocusGained and FocusLost as the keyboard comes and goes, with no release made up for
//      the keys held (releases the system makes up carry MadeUp); Quit for an interrupt or
//      the session's end.
//  [ ] NowMs (monotonic) and TimeOfDayMs; StartTextInput and StopTextInput (TextInput events
//      only for that window in between); ClipboardText and SetClipboardText.
//  [ ] Composition: what an input method composes for the window with text input, with its
//      caret and the part being converted, empty once it ends (what it types is TextInput);
//      StopTextInput gives up a composition under way; SetTextInputCaret: the field's caret,
//      where the input method shows what it offers.
//  [ ] Describe: what a window shows in words (its texts, buttons and fields), told whenever it
//      changes, for screen readers where the platform has an interface for them.
//  [ ] SystemText: the system's fonts, which draw what the class library's own glyphs lack
//      (TSystemText); where the system has no font for a run, Draw says so.
//  [ ] KeyRepeat and RepeatsKey: the desktop's repeat rate, and which keys it repeats itself.
// Sizes, places, frames and the pointer are in the screen's device pixels; the class library
// draws each of its own pixels as a square of a whole number of them.
// The class library decides the rest: which keys are modifiers (KeyIsModifier), which window has
// the keyboard where the back end is its own window manager (TWindowStack), the keys let go as
// the keyboard leaves and the repeats it makes up (TKeyRepeater), how long a step is held on the
// screen while the window system is still answered (TApplication::HoldFrame), waiting until a
// deadline (TApplication::WaitMessage), and everything above: timers, repaint, composition,
// modal loops and boxes.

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
    // The device pixels to each of the class library's pixels that the window is drawn at: for
    // a window system that sizes windows in units of its own, as Wayland's surface coordinates.
    int Scale = 1;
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
    // Gives the window a client area of another size, drawn at another scale (TWindowSpec); the
    // outer frame's top left stays.
    virtual void ResizeWindow(TWindowId window, TSize clientSize, int scale) = 0;
    virtual void DestroyWindow(TWindowId window) = 0;

    virtual TSize ScreenSize() = 0;
    virtual TFrameExtents FrameExtents(TWindowId window) = 0;
    // The scale of the display that the window is on (for 0, of the screen's main display) as
    // the desktop sets it: device pixels to a pixel of a program shown at 100 %, such as 1 at
    // 96 dots per inch, 2 at 200 %, 1.25 in a page zoomed to 125 %.
    virtual double DisplayScale(TWindowId window) = 0;

    // Hands over the composed client area; only the listed rectangles have changed.
    virtual void Present(TWindowId window, const TBitmap& frame,
                         const std::vector<TRect>& changed) = 0;

    // The display's frames, for holding each step of an animation until it has been seen.
    virtual std::int64_t RefreshPeriodUs(TWindowId window) = 0;
    virtual bool RequestDisplayFrame(TWindowId window) = 0;

    // Takes the next event, waiting at most timeoutMs for one; false when none came. It may
    // return sooner, when the window system woke the program for nothing that makes an event:
    // the class library waits again until its own deadline.
    virtual bool WaitEvent(TEvent& event, int timeoutMs) = 0;

    virtual std::int64_t NowMs() = 0;
    virtual std::int64_t TimeOfDayMs() = 0;

    virtual void StartTextInput(TWindowId window) = 0;
    // Ends text input; an input method's composition under way is given up, not typed.
    virtual void StopTextInput() = 0;
    // The caret of the text field with the keyboard, in device pixels of the window's client
    // area: an input method shows what it composes and offers beside it.
    virtual void SetTextInputCaret(TWindowId window, const TRect& caret) = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // What the window shows in words now, told whenever it changes, right after the frame that
    // shows the change is presented.
    virtual void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) = 0;
    // The platform's text renderer; one whose system has no fonts says so for every run.
    virtual TSystemText& SystemText() = 0;

    // The desktop's repeat delay and interval (TKeyRepeat's 500 ms and 30 a second where it
    // tells none).
    virtual TKeyRepeat KeyRepeat() = 0;
    // Whether the window system repeats this key by itself while it is held. The class library
    // makes up the repeats of a key it does not repeat, and never of one it does.
    virtual bool RepeatsKey(TKey key) = 0;
};
