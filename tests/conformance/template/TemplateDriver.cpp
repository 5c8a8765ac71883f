// The conformance suite's driver that a new back end fills in: its platform's input, a look at
// the screen.

#include "TemplateDriver.h"

#include "HeadlessDriver.h"

#include <stdexcept>

void TTemplateDriver::Press(TKey) {
    // TODO: press the key through the platform's input injection, as a keyboard does, so that
    // it reaches the window that has the keyboard; a held key repeats as the platform repeats
    // it. Return once the window system has the key queued for the program.
}

void TTemplateDriver::Release(TKey) {
    // TODO: let the key go, as above.
}

void TTemplateDriver::Click(const TForm&, int, int) {
    // TODO: move the pointer to that point of the form's client area, and press and release
    // the left button there.
}

void TTemplateDriver::KeyboardAway() {
    // TODO: give the keyboard to another program's window (one the driver makes), so that
    // keys typed meanwhile never reach the program.
}

void TTemplateDriver::KeyboardBack(const TForm&) {
    // TODO: give the keyboard back to the form's window.
}

TColor TTemplateDriver::ShownPixel(const TForm&, int, int) {
    // TODO: what the screen shows at that point of the form's client area, read back from the
    // window system (a screenshot), not from the back end.
    return 0;
}

bool TTemplateDriver::CoverAndUncover(const TForm&, const TRect&) {
    // TODO: show another program's window over that area of the form's client area, wait
    // until the screen shows it, and take it away again; return false where the platform keeps
    // what a covered window showed (a compositor), so that no pixels were lost.
    return false;
}

bool TTemplateDriver::AskToClose(const TForm&) {
    // TODO: ask the window system to close the form, as its caption's button does, or return
    // false where the platform has no such command.
    return false;
}

// The drivers of this build: the headless desktop, and the new back end.
std::unique_ptr<TDesktopDriver> MakeDesktopDriver(const std::string& name) {
    if (name == "headless")
        return std::make_unique<THeadlessDriver>();
    if (name == "template")
        return std::make_unique<TTemplateDriver>();
    throw std::invalid_argument("no desktop driver " + name);
}
