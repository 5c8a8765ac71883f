#include "HeadlessDriver.h"

#include "ui/forms/Form.h"

THeadlessDriver::THeadlessDriver() {
    // The boxes of the suite are answered by the keys it types, as on any other desktop.
    FDesk.LeaveBoxesToInput(true);
    FDesk.SetAutoRepeat(true);
}

void THeadlessDriver::Press(TKey key) {
    FDesk.PostKeyDown(key);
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
