/*
 * Opens the X library at run time and fills one static table with the addresses of its functions.
 * Get runs Load on its first call and hands out the same table, or the same null, from then on.
 */
#include "ui/sdl/X11Library.h"

#include <dlfcn.h>

namespace {

// TFunction is deduced from the table's field, so the cast gives the address that field's
// signature. The compiler cannot check that the name belongs to the field: a wrong pairing builds
// and fails when called.
template <typename TFunction> bool Find(void* library, const char* name, TFunction& function) {
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    return function != nullptr;
}

TX11Library* Load() {
    // The name SDL opens, so that both share one copy of the library and its error handler.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static because Load returns its address. The library handle is not closed, as these pointers
    // lead into it.
    static TX11Library x;
    // The chain stops at the first name that is missing, which leaves the later fields null. A
    // function added to the table needs a line here too, or its field stays null while Get still
    // succeeds.
    bool found =
        Find(library, "XOpenDisplay", x.OpenDisplay) &&
        Find(library, "XCloseDisplay", x.CloseDisplay) &&
        Find(library, "XSetErrorHandler", x.SetErrorHandler) &&
        Find(library, "XSetIOErrorHandler", x.SetIOErrorHandler) &&
        Find(library, "XGetErrorText", x.GetErrorText) &&
        Find(library, "XEventsQueued", x.EventsQueued) &&
        Find(library, "XConnectionNumber", x.Socket) && Find(library, "XFlush", x.Flush) &&
        Find(library, "XInternAtom", x.InternAtom) &&
        Find(library, "XGetSelectionOwner", x.GetSelectionOwner) &&
        Find(library, "XConvertSelection", x.ConvertSelection) &&
        Find(library, "XCheckTypedWindowEvent", x.CheckTypedWindowEvent) &&
        Find(library, "XGetWindowProperty", x.GetWindowProperty) &&
        Find(library, "XDeleteProperty", x.DeleteProperty) &&
        Find(library, "XChangeProperty", x.ChangeProperty) && Find(library, "XFree", x.Free) &&
        Find(library, "XMatchVisualInfo", x.MatchVisualInfo) &&
        Find(library, "XCheckIfEvent", x.CheckIfEvent) &&
        Find(library, "XESetWireToEvent", x.SetWireToEvent) &&
        Find(library, "XkbGetAutoRepeatRate", x.GetAutoRepeatRate) &&
        Find(library, "XGetKeyboardControl", x.GetKeyboardControl) &&
        Find(library, "XKeysymToKeycode", x.KeysymToKeycode) &&
        Find(library, "XGetWindowAttributes", x.GetWindowAttributes) &&
        Find(library, "XWithdrawWindow", x.WithdrawWindow) &&
        Find(library, "XResourceManagerString", x.ResourceManagerString) &&
        Find(library, "XSendEvent", x.SendEvent) &&
        Find(library, "XPutBackEvent", x.PutBackEvent) &&
        Find(library, "XGetWMNormalHints", x.GetWMNormalHints) &&
        Find(library, "XSetWMNormalHints", x.SetWMNormalHints) &&
        Find(library, "XQueryTree", x.QueryTree) && Find(library, "XGetGeometry", x.GetGeometry) &&
        Find(library, "XTranslateCoordinates", x.TranslateCoordinates);
    return found ? &x : nullptr;
}

} // namespace

const TX11Library* TX11Library::Get() {
    // Initialised once, even if several threads call at the same time. A failed load is remembered
    // as null and not tried again.
    static const TX11Library* library = Load();
    return library;
}
