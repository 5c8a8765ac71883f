#include "ui/template/TemplateDesktop.h"

// Each stub says what the platform's version must do. Everything else (timers, repaint, modal
// loops, key repeat made up, the frame hold, which window gets typed keys) is the class
// library's: a back end reports what its window system tells and decides nothing of that.

void TTemplateDesktop::SetApplicationTitle(const std::string&) {
    // TODO: the program's own name where the platform shows the running program apart from its
    // windows (its list of tasks, the label under a minimised window); nothing where it has no
    // such place.
}

TWindowId TTemplateDesktop::CreateWindow(const TWindowSpec& request) {
    // TODO: make the platform's window, hidden, with a client area of request.ClientSize that
    // the user cannot resize or maximise; a box (Role other than Main) belongs to ModalFor's
    // window and has no taskbar entry of its own. Caption and Text name it for assistive and
    // scripted clients. Return an id that the events of this window carry.
    const TWindowId id = FNextWindow++;
    FWindows[id] = request;
    return id;
}

void TTemplateDesktop::SetCaption(TWindowId window, const std::string& caption) {
    // TODO: the caption bar's text, UTF-8.
    if (auto found = FWindows.find(window); found != FWindows.end())
        found->second.Caption = caption;
}

void TTemplateDesktop::SetIcon(TWindowId, const TBitmap&) {
    // TODO: the window's icon, where the platform shows one (title bar, task list).
}

void TTemplateDesktop::ShowWindow(TWindowId, int, int, TPlacement) {
    // TODO: show the window with the top left corner of its outer frame at (left, top) on the
    // screen, or where it was when they are negative; a window shown again is raised. Centred,
    // (left, top) is the centre as the class library reckons it, which a scaled display whose
    // frames are not whole game pixels makes exact in its own pixels. A window system that
    // gives the keyboard to the window it maps sends FocusGained.
}

void TTemplateDesktop::HideWindow(TWindowId) {
    // TODO: hide the window. Where no compositor keeps the pixels below, the class library
    // paints what it uncovered itself.
}

void TTemplateDesktop::ResizeWindow(TWindowId window, TSize clientSize, int scale) {
    // TODO: give the window a client area of clientSize device pixels, the top left of its outer
    // frame where it was; the class library draws each of its pixels as scale by scale of them.
    if (auto found = FWindows.find(window); found != FWindows.end()) {
        found->second.ClientSize = clientSize;
        found->second.Scale = scale;
    }
}

void TTemplateDesktop::DestroyWindow(TWindowId window) {
    // TODO: destroy the window, and drop every event still queued for it.
    FWindows.erase(window);
}

TSize TTemplateDesktop::ScreenSize() {
    // TODO: the size of the screen the windows are centred on, in device pixels.
    return {};
}

TFrameExtents TTemplateDesktop::FrameExtents(TWindowId) {
    // TODO: the thickness of the frame around the client area (caption bar included), as the
    // window manager draws it; all zero where windows have no frame.
    return {};
}

double TTemplateDesktop::DisplayScale(TWindowId) {
    // TODO: the scale the desktop's settings give the display that shows the window (1 at 96
    // dots per inch, 2 at 200 %), fractional where they are; send ScaleChanged for a window
    // when it changes (moved to another display, the setting changed).
    return 1;
}

void TTemplateDesktop::Present(TWindowId, const TBitmap&, const std::vector<TRect>&) {
    // TODO: put the changed rectangles of the frame (the client area's pixels, 0x00RRGGBB) on
    // the screen at once, while the window is shown; a hidden window draws nothing. Whenever
    // the window system loses the window's pixels (uncovered, restored), send Expose.
}

std::int64_t TTemplateDesktop::RefreshPeriodUs(TWindowId) {
    // TODO: the time between two frames of the display that shows the window, in microseconds;
    // 0 where the system does not tell it.
    return 0;
}

bool TTemplateDesktop::RequestDisplayFrame(TWindowId) {
    // TODO: where the system tells when the display has shown a frame (a compositor, the
    // browser's animation frames), send DisplayFrame for the window when the next one is shown
    // and return true; else return false, and the class library holds the step on the clock.
    return false;
}

bool TTemplateDesktop::WaitEvent(TEvent&, int) {
    // TODO: take the window system's next event, waiting at most timeoutMs for one (0: do not
    // wait; -1: for ever), without spinning; returning false sooner is allowed. Translate it:
    //  - KeyDown and KeyUp with the desktop's virtual-key codes (ui/desktop/Keys.h) and the
    //    modifiers held; Repeat on the system's own repeats; typed keys name the window that
    //    had the keyboard then; a release that the system makes up as the keyboard leaves is
    //    MadeUp (or dropped), and none is made up here;
    //  - TextInput with UTF-8 between StartTextInput and StopTextInput, and Composition with
    //    what an input method is composing there (its caret and the part being converted in
    //    characters; empty once it ends);
    //  - MouseDown and MouseUp of the left button, in client pixels, for the window under it;
    //  - Close for the user's close command (the caption's button, Alt+F4, the window menu);
    //  - FocusGained and FocusLost as the keyboard comes to the window and leaves it;
    //  - Expose when its pixels were lost; DisplayFrame as asked for; Quit when the system
    //    asks the program to end (an interrupt, the session ending).
    // Answer everything the window system sends meanwhile (on Windows, every sent message).
    return false;
}

std::int64_t TTemplateDesktop::NowMs() {
    // TODO: a monotonic clock in milliseconds; the class library's timers and holds run on it.
    return 0;
}

std::int64_t TTemplateDesktop::TimeOfDayMs() {
    // TODO: the local time of day in milliseconds since midnight, for seeding generators.
    return 0;
}

void TTemplateDesktop::StartTextInput(TWindowId) {
    // TODO: typed text comes as TextInput events for this window (the input method on).
}

void TTemplateDesktop::StopTextInput() {
    // TODO: no more TextInput events; a composition under way is given up, not typed.
}

void TTemplateDesktop::SetTextInputCaret(TWindowId, const TRect&) {
    // TODO: tell the input method where the field's caret is in the window's client area, so
    // that it shows what it offers beside it.
}

std::string TTemplateDesktop::ClipboardText() {
    // TODO: the clipboard's text as UTF-8, empty when it holds none; never wait for ever.
    return {};
}

void TTemplateDesktop::SetClipboardText(const std::string&) {
    // TODO: put the UTF-8 text on the clipboard.
}

void TTemplateDesktop::Describe(TWindowId, const std::vector<TAccessibleItem>&) {
    // TODO: give the window's texts, buttons and fields, in order, to the platform's interface
    // for screen readers (and for input methods, which compose in a field), each with its role,
    // place and focus; nothing where the platform has no such interface.
}

TKeyRepeat TTemplateDesktop::KeyRepeat() {
    // TODO: the desktop's own delay and interval of auto-repeat, else TKeyRepeat's defaults.
    return {};
}

bool TTemplateDesktop::RepeatsKey(TKey key) {
    // TODO: whether the window system repeats this key by itself while it is held; the class
    // library makes up the repeats of the others (the modifiers on X11 and in browsers).
    return !KeyIsModifier(key);
}
