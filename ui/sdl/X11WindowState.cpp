#include "ui/sdl/X11WindowState.h"

#include "ui/sdl/X11Library.h"

TX11WindowState X11WindowState(void* display, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* connection = static_cast<Display*>(display);
    if (!x || !connection || window == 0)
        return TX11WindowState::Unknown;
    XWindowAttributes attributes{};
    if (!x->GetWindowAttributes(connection, window, &attributes))
        return TX11WindowState::Unknown;
    if (attributes.map_state != IsUnmapped)
        return TX11WindowState::Mapped;
    // The window manager's word on an unmapped window is its WM_STATE property, which it
    // removes once it lets go of the window. Xlib keeps the atom once it has asked for it.
    const Atom wmState = x->InternAtom(connection, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (x->GetWindowProperty(connection, window, wmState, 0, 1, False, wmState, &type, &format,
                             &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count == 1)
            state = *reinterpret_cast<long*>(data);
        x->Free(data);
    }
    if (state == IconicState)
        return TX11WindowState::Iconic;
    if (state == NormalState)
        return TX11WindowState::Coming;
    return TX11WindowState::Withdrawn;
}

void WithdrawX11Window(void* display, unsigned long window) {
    const TX11Library* x = TX11Library::Get();
    auto* connection = static_cast<Display*>(display);
    if (!x || !connection || window == 0)
        return;
    x->WithdrawWindow(connection, window, DefaultScreen(connection));
    x->Flush(connection);
}
