#pragma once

// The Windows back end, straight over Win32 and GDI. Of the seam's checklist:
//  [x] the program's title on an application window of its own, which owns every other
//      window: it has the program's one button on the taskbar and its place in Alt+Tab, and is
//      never seen otherwise (no size); minimising a window minimises the program, whose
//      windows hide and come back with it;
//  [x] windows: fixed-size windows with caption, system menu and minimise button; a box is
//      owned by its window; a window dragged by its caption moves in the program's own loop,
//      so that the game goes on meanwhile; a window centred is centred to the device pixel;
//  [x] the display's scale from its dots per inch: per-monitor DPI aware, so the system
//      stretches nothing; positions and sizes across the seam are device pixels, and a move to
//      a display of another scale is told as ScaleChanged;
//  [x] presenting with SetDIBitsToDevice; lost pixels are painted from the last frame, which
//      the back end keeps: Windows asks for them with WM_PAINT inside the dispatch of a
//      message, and again until they are painted, so no Expose goes to the class library;
//  [x] the display's frames: the refresh rate the system tells; DisplayFrame from DwmFlush
//      where composition is on (not under wine, where the class library keeps the clock);
//  [x] events: keys as the virtual-key codes they are, Windows' own auto-repeat (Shift too;
//      no release made up as the keyboard leaves), text from WM_CHAR, the left mouse button,
//      close (Alt+F4 included), focus, the session's end; a wait looks at the queue only once
//      it wakes, and every look takes the messages sent to the windows, so another program
//      never waits for an answer;
//  [x] compositions: IMM32's, drawn by the class library in its field, the input method's
//      candidates at the caret; no input method while no field takes text;
//  [x] the clock (the system timer at 1 ms while the back end lives), CF_UNICODETEXT;
//  [ ] Describe: not yet given to UI Automation;
//  [x] the system's fonts through DirectWrite (DirectWriteSystemText.h), loaded when first
//      needed;
//  [x] key repeat: the keyboard's delay and speed from the system's settings.

#include "ui/desktop/Desktop.h"
#include "ui/win32/DirectWriteSystemText.h"

#include <memory>
#include <string>
#include <vector>

class TWin32Desktop : public TDesktop {
public:
    // The application's name becomes the window class of its windows, and the caption of the
    // application window until a title is set.
    explicit TWin32Desktop(const std::string& applicationName);
    ~TWin32Desktop() override;
    TWin32Desktop(const TWin32Desktop&) = delete;
    TWin32Desktop& operator=(const TWin32Desktop&) = delete;

    void SetApplicationTitle(const std::string& title) override;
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
    // Not yet given to UI Automation: the description goes nowhere.
    void Describe(TWindowId, const std::vector<TAccessibleItem>&) override {}
    TSystemText& SystemText() override { return FSystemText; }

    // The keyboard's delay and speed from the system's settings; Windows repeats every key,
    // Shift and the other modifiers included, so the class library makes up none.
    TKeyRepeat KeyRepeat() override;
    bool RepeatsKey(TKey) override { return true; }

    // The window's HWND, for tests that send it messages; null for an unknown window.
    void* NativeHandle(TWindowId window);
    // The application window's HWND.
    void* ApplicationHandle();

    class TImpl;

private:
    std::unique_ptr<TImpl> F;
    TDirectWriteSystemText FSystemText;
};
