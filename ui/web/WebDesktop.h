#pragma once

// The browser back end, over Emscripten's html5.h and the page's side in WebDesktop.js. Of the
// seam's checklist:
//  [ ] the program's title: the page is the running program, and its title the main window's
//      caption;
//  [x] windows: a canvas each in the page's desktop element, the main window's caption as the
//      page's title, boxes centred over the main window with their caption above them; the
//      page is its own window manager (TWindowStack says which window has the keyboard);
//  [x] the screen is the browser's viewport in device pixels; the display's scale is the
//      largest whole scale at which the game fits it (WebDesktop.js), told anew when the page is
//      resized or zoomed;
//  [x] presenting into the window's canvas with putImageData;
//  [ ] Expose: a canvas never loses its pixels, so none is sent;
//  [x] DisplayFrame on requestAnimationFrame; none in a hidden tab, which gets no frames;
//  [ ] the refresh rate: the browser does not tell it (the class library takes 60 a second);
//  [x] events: keys as virtual-key codes (the layout's Latin letter, else the physical key),
//      the browser's own auto-repeat but for modifiers, which it repeats on some systems only
//      (they are dropped, and the class library repeats them alike everywhere), typed text
//      (every character a key event gives, and what an input method composed in the page's
//      field), the left mouse button on a canvas, the page's focus; the browser's own keys (Alt
//      and its shortcuts, Ctrl's, F1 to F12) are left to it;
//  [x] compositions: the page's field's, told as they change; the page's field is put so
//      that its caret is the program's, where the input method offers its candidates;
//  [ ] Close and Quit: a page's windows have no close command;
//  [x] waiting on a promise that an event or the timeout resolves, so the page sleeps until
//      something happens, on a worker's timer while the page is hidden (the page's own are
//      slowed there); the program must be built with ASYNCIFY;
//  [x] the clock: performance.now() and the local time of day;
//  [x] the clipboard through the browser's clipboard API where the page may use it, else the
//      text last pasted into the page or copied from it;
//  [x] what windows show in words: elements over each canvas that screen readers read (a box
//      a dialog, the message line a live region, a field a text box);
//  [x] the browser's fonts for what the class library's glyphs lack (WebSystemText.h);
//  [ ] key repeat: the browser tells no rate (TKeyRepeat's defaults).
// When the program ends, ProgramEnded tells the page, which takes no more input.

#include "ui/desktop/Desktop.h"
#include "ui/desktop/WindowStack.h"
#include "ui/web/WebSystemText.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct EmscriptenKeyboardEvent;
struct EmscriptenMouseEvent;
struct EmscriptenFocusEvent;

class TWebDesktop : public TDesktop {
public:
    TWebDesktop();
    ~TWebDesktop() override;
    TWebDesktop(const TWebDesktop&) = delete;
    TWebDesktop& operator=(const TWebDesktop&) = delete;

    // The page is the running program: its title is the main window's caption, which the
    // browser shows on the tab, and the program's own title has nowhere else to go.
    void SetApplicationTitle(const std::string&) override {}
    TWindowId CreateWindow(const TWindowSpec& request) override;
    void SetCaption(TWindowId window, const std::string& caption) override;
    void SetIcon(TWindowId window, const TBitmap& icon) override;
    void ShowWindow(TWindowId window, int left, int top, TPlacement placement) override;
    void HideWindow(TWindowId window) override;
    void ResizeWindow(TWindowId window, TSize clientSize, int scale) override;
    void DestroyWindow(TWindowId window) override;

    TSize ScreenSize() override;
    TFrameExtents FrameExtents(TWindowId window) override;
    double DisplayScale(TWindowId window) override;

    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override;

    std::int64_t RefreshPeriodUs(TWindowId window) override;
    bool RequestDisplayFrame(TWindowId window) override;

    bool WaitEvent(TEvent& event, int timeoutMs) override;

    std::int64_t NowMs() override;
    std::int64_t TimeOfDayMs() override;

    void StartTextInput(TWindowId window) override;
    void StopTextInput() override;
    void SetTextInputCaret(TWindowId window, const TRect& caret) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) override;
    TSystemText& SystemText() override { return FSystemText; }

    // The browser tells no repeat rate: the usual 500 ms and 30 a second, for Shift's repeats.
    TKeyRepeat KeyRepeat() override { return {}; }
    bool RepeatsKey(TKey key) override;

    // Tells the page that the program has ended with this exit code; it takes no more input.
    void ProgramEnded(int exitCode);
    // Has every window drawn anew, as if its pixels had been lost (for text that can now be
    // drawn finer).
    void RedrawAll();

private:
    struct TWindow {
        TWebDesktop* Desktop = nullptr; // for the mouse callbacks, which get the window
        TWindowId Id = 0;
        TWindowRole Role = TWindowRole::Main;
        TSize Size;
        bool Shown = false;
        // The window's pixels as the canvas takes them, red, green, blue and alpha.
        std::vector<std::uint8_t> Rgba;
    };

    static int OnKey(int type, const EmscriptenKeyboardEvent* key, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* mouse, void* window);
    // What an input method composes in the page's field, from the page's side.
    static void OnComposition(void* self, const char* text, int caret, int target);
    static int OnFocus(int type, const EmscriptenFocusEvent* focus, void* self);

    TWindow* Find(TWindowId window);
    TWindowId KeyboardWindow() const { return FStack.KeyboardWindow(); }
    void Queue(TEvent event);
    // Queues DisplayFrame once the page has drawn the frame that was asked for.
    void TakeDisplayFrame();
    // Tells the windows that the keyboard went from `before` to the window that has it now.
    void MoveKeyboard(TWindowId before);

    std::map<TWindowId, TWindow> FWindows;
    TWindowStack FStack;
    TWindowId FNextWindow = 1;
    std::deque<TEvent> FQueue;
    TWindowId FFrameWanted = 0; // the window that asked for the display's next frame
    bool FTextInput = false;
    bool FKeyboardTold = false; // the keyboard window was told FocusGained and has it still
    bool FEnded = false;
    TWebSystemText FSystemText;
};
