#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/text/FontEngine.h"

#include <memory>
#include <string>

class TForm;

// A desktop to check, with the input a user gives it through that platform's own means
// (scripted events on the headless desktop, XTEST under Xvfb) and a look at what the screen
// shows. A new back end is done when the conformance suite passes with a driver of its own.
class TDesktopDriver {
public:
    virtual ~TDesktopDriver() = default;

    virtual TDesktop& Desktop() = 0;
    virtual TFontEngine& Fonts() = 0;

    // Keys typed now, to whichever window has the keyboard.
    virtual void Press(TKey key) = 0;
    virtual void Release(TKey key) = 0;
    // The left button pressed and released at a point of a form's client area.
    virtual void Click(const TForm& form, int x, int y) = 0;
    // The keyboard goes to another program's window, and comes back to the form.
    virtual void KeyboardAway() = 0;
    virtual void KeyboardBack(const TForm& form) = 0;
    // A key let go and at once the keyboard away, the release typed before it went; false where
    // the driver cannot give them in that order.
    virtual bool ReleaseAsTheKeyboardLeaves(TKey key) {
        Release(key);
        KeyboardAway();
        return true;
    }
    // What the screen shows at a point of a form's client area.
    virtual TColor ShownPixel(const TForm& form, int x, int y) = 0;
    // Another program's window shows over an area of a form's client area, and goes again;
    // false where the window system keeps what a covered window showed, and no pixels are lost.
    virtual bool CoverAndUncover(const TForm& form, const TRect& area) = 0;
    // The window system asks to close the form, as its caption's button does; false where this
    // desktop has no such command.
    virtual bool AskToClose(const TForm& form) = 0;
};

// The drivers of the back ends that can run here, by name: "headless", "sdl-xvfb",
// "sdl-sway" (SDL on Wayland).
std::unique_ptr<TDesktopDriver> MakeDesktopDriver(const std::string& name);
