#pragma once

// The real back end, on SDL2's video without a renderer or OpenGL, on X11 and on Wayland. Of
// the seam's checklist:
//  [x] the program's title names the windows' icons on X11;
//  [x] windows: SDL windows created hidden and of fixed size (a tiling manager floats them),
//      a box transient for its owner (a dialog on X11), shown with the outer frame at the place
//      given; the screen is display 0's bounds, frame extents the window manager's, asked for
//      before a window is first mapped; a fixed-size window is taken out of full screen; a
//      window another client destroys is closed, one it withdraws is shown again, and hiding
//      and showing agree with what the X server has;
//  [x] the display's scale on X11 is the desktop's (X11DesktopScale.h); SDL scales nothing;
//  [x] presenting the changed rectangles only: into the window surface on X11, on Wayland
//      (where SDL 2.26 gives none without OpenGL) into buffers of shared memory of this back
//      end's own; Expose when the pixels were lost, one for all that are queued for a window;
//      a window that cannot be drawn ends the program with a line;
//  [x] the display's frames: the refresh rate of the window's display;
//  [ ] DisplayFrame: SDL tells nothing of when a window surface is shown, so the class
//      library holds each step on the clock;
//  [x] events: keys as virtual-key codes (the layout's Latin letter, else the key's position),
//      text, the left mouse button, close, focus, Quit on SIGTERM and SIGINT; on X11 the wait
//      is this back end's own (poll on the connection and the signals), elsewhere SDL's;
//  [x] the releases that SDL makes up as the keyboard leaves carry MadeUp: SDL's order of
//      events tells them (SdlReleaseIsMadeUp), and a real release just before the keyboard
//      leaves is told from them by the window system's own events (X11 and Wayland);
//  [x] the clock, text input, the clipboard (with a timeout and a size cap on X11 and
//      Wayland);
//  [x] compositions: SDL's text editing events (IBus or Fcitx over the session bus on X11,
//      the compositor's text input on Wayland), the input method's candidates at the caret;
//  [ ] Describe: SDL 2 has no interface to screen readers;
//  [x] the system's fonts through fontconfig (FontconfigSystemText.h), loaded when first
//      needed;
//  [x] key repeat: the X server's or the compositor's delay, rate and keys that repeat;
//      elsewhere the defaults and no repeat for modifiers.
// Throws TNoDisplayError (NoDisplayError.h) when there is no display to open; a display lost
// later ends the program with one line and exit code 1 (DisplayLoss.h).

#include "ui/desktop/Desktop.h"
#include "ui/sdl/FontconfigSystemText.h"
#include "ui/sdl/SdlKeyboard.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TQuitSignals;
class TWaylandConnection;
class TWaylandSurface;
class TX11EventWait;
enum class TX11WindowState;

class TSdlDesktop : public TDesktop {
public:
    // The application's name becomes the X11 window class of its windows.
    explicit TSdlDesktop(const std::string& applicationName);
    ~TSdlDesktop() override;
    TSdlDesktop(const TSdlDesktop&) = delete;
    TSdlDesktop& operator=(const TSdlDesktop&) = delete;

    // The title names the windows' icons on X11; the window class stays the application's
    // name (a desktop entry finds the program by it).
    void SetApplicationTitle(const std::string& title) override;
    // The ids are SDL's window ids, so SDL_GetWindowFromID finds the window.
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
    // SDL 2 has no interface to screen readers: the description goes nowhere.
    void Describe(TWindowId, const std::vector<TAccessibleItem>&) override {}
    TSystemText& SystemText() override { return FSystemText; }

    TKeyRepeat KeyRepeat() override;
    bool RepeatsKey(TKey key) override;

    // The video driver in use, such as "x11".
    std::string DriverName() const;

private:
    struct TWindow {
        SDL_Window* Handle = nullptr;
        bool Box = false;
        bool Shown = false;
        // Destroyed by another client: SDL may make no more requests for it that it waits on.
        bool Gone = false;
        bool ExtentsAsked = false;
        // The frame of a manager that does not tell it, measured once the window was mapped.
        std::optional<TFrameExtents> MeasuredFrame;
        TSize ClientSize;
        // Device pixels to a unit of the window system's sizes and places: on Wayland a surface
        // is sized in units of its buffer scale, the scale the window is drawn at.
        int Units = 1;
        TWindowId ModalFor = 0;
        // The surface that the pixels went into last, to notice when SDL makes a new one.
        SDL_Surface* Surface = nullptr;
        // On Wayland the pixels go here instead.
        std::unique_ptr<TWaylandSurface> Wayland;
    };

    TWindow* Find(TWindowId window);
    // The window system's size of a window's client area, and its size limits on Wayland.
    static TSize UnitSize(const TWindow& window);
    void Withdraw(SDL_Window* handle);
    TX11WindowState ServerState(SDL_Window* handle);
    void Draw(TWindow& window, const TBitmap& frame, const std::vector<TRect>& changed);
    bool Translate(const SDL_Event& sdl, TEvent& event);
    bool TranslateWindowEvent(const SDL_WindowEvent& sdl, TEvent& event);
    void LeaveFullScreen(const TWindow& window);
    void CentreByMeasuredFrame(TWindow& window);
    static void FixWaylandSize(SDL_Window* handle, TSize size);
    bool TakeX11Event(TEvent& event);
    bool TakeEvent(TEvent& event);
    bool ReleaseIsMadeUp(const SDL_KeyboardEvent& release, TWindowId window, TKey key);
    bool TakeDestroyedWindow(TEvent& event);
    void ShowWithdrawnWindowsAgain();
    bool WaitEventOfSdl(TEvent& event, int timeoutMs);
    void DropQueuedExposes(TWindowId window);

    std::map<TWindowId, TWindow> FWindows;
    std::string FApplicationTitle;
    // Boxes given back, hidden, for the next boxes to reuse. SDL may still send its
    // wake-up message to a window from another thread over another connection; a window
    // destroyed meanwhile makes the X server answer with an error that ends the program.
    std::vector<TWindow> FSpare;
    TSdlKeyRepeat FKeyRepeat;
    // On X11 the wait is this back end's own, and so are the signals that ask to quit.
    std::unique_ptr<TX11EventWait> FX11Wait;
    std::unique_ptr<TQuitSignals> FQuitSignals;
    // On Wayland this back end's own objects on SDL's connection.
    std::unique_ptr<TWaylandConnection> FWayland;
    std::vector<TWindowId> FPendingCloses;
    // X windows of shown windows that the server has unmapped, until it is clear why.
    std::vector<unsigned long> FUnmapped;
    // The X window that SDL owns the clipboard with, once the program has copied something.
    unsigned long FClipboardOwner = 0;
    // The desktop's scale, read at start-up.
    double FDisplayScale = 1;
    TFontconfigSystemText FSystemText;
};
