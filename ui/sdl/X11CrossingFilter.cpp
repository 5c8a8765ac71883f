#include "ui/sdl/X11CrossingFilter.h"

#include "ui/sdl/X11Library.h"

namespace {

TX11WireToEvent KeymapToEvent = nullptr;
// The server sends the keyboard's state right after a crossing, and after the focus comes in;
// only the first goes with the crossing.
bool AfterCrossing = false;

Bool DropCrossing(Display*, XEvent*, xEvent*) {
    AfterCrossing = true;
    return False;
}

Bool KeepKeymapOfFocus(Display* display, XEvent* event, xEvent* wire) {
    const bool dropped = AfterCrossing;
    AfterCrossing = false;
    return dropped ? False : KeymapToEvent(display, event, wire);
}

} // namespace

void DropPointerCrossings(Display* display) {
    const TX11Library* x = TX11Library::Get();
    if (!x || !display)
        return;
    x->SetWireToEvent(display, EnterNotify, DropCrossing);
    x->SetWireToEvent(display, LeaveNotify, DropCrossing);
    KeymapToEvent = x->SetWireToEvent(display, KeymapNotify, KeepKeymapOfFocus);
}
