// The conformance suite's driver of the headless desktop: scripted input at the virtual time.

#include "HeadlessDriver.h"

#include "ui/forms/Form.h"

#include <string>

THeadlessDriver::THeadlessDriver() {
    // The boxes of the suite are answered by the keys it types, as on any other desktop.
    FDesk.LeaveBoxesToInput(true);
    FDesk.SetAutoRepeat(true);
}

void THeadlessDriver::Press(TKey key) {
    FDesk.PostKeyDown(key);
    const bool letter = key >= 'A' && key <= 'Z', digit = key >= '0' && key <= '9';
    if (FDesk.TextInputWindow() != 0 && (letter || digit))
        FDesk.PostText(std::string(1, letter ? char(key - 'A' + 'a') : char(key)));
}

void THeadlessDriver::Release(TKey key) {
    FDesk.PostKeyUp(key);
}

void THeadlessDriver::Click(const TForm& form, int x, int y) {
    for (TEventKind kind : {TEventKind::MouseDown, TEventKind::MouseUp}) {
        TEvent event;
        event.Kind = kind;
        event.Window = form.Handle();
        event.X = x;
        event.Y = y;
        FDesk.Post(event);
    }
}

void THeadlessDriver::KeyboardAway() {
    FDesk.PostFocusAway();
}

void THeadlessDriver::KeyboardBack(const TForm&) {
    FDesk.PostFocusBack();
}

TColor THeadlessDriver::ShownPixel(const TForm& form, int x, int y) {
    TRect client = form.ClientRectOnScreen();
    return FDesk.ScreenPixel(client.Left + x, client.Top + y);
}

bool THeadlessDriver::CoverAndUncover(const TForm& form, const TRect& area) {
    TRect client = form.ClientRectOnScreen();
    FDesk.CoverByAnotherProgram(
        {client.Left + area.Left, client.Top + area.Top, area.Width, area.Height});
    return true;
}

bool THeadlessDriver::AskToClose(const TForm& form) {
    FDesk.PostClose(form.Handle());
    return true;
}
