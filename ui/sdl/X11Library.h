#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

// The few Xlib functions that this back end calls itself. They come from the X library that
// SDL loads at run time, not from a link, so that the program depends on SDL alone and still
// runs where SDL picks a video driver other than X11.
// How Xlib turns an event as it came over the wire into an XEvent; false drops it.
using TX11WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct TX11Library {
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&XSetIOErrorHandler) SetIOErrorHandler = nullptr;
    decltype(&XGetErrorText) GetErrorText = nullptr;
    decltype(&XEventsQueued) EventsQueued = nullptr;
    decltype(&XConnectionNumber) Socket = nullptr;
    decltype(&XFlush) Flush = nullptr;
    decltype(&XInternAtom) InternAtom = nullptr;
    decltype(&XGetSelectionOwner) GetSelectionOwner = nullptr;
    decltype(&XConvertSelection) ConvertSelection = nullptr;
    decltype(&XCheckTypedWindowEvent) CheckTypedWindowEvent = nullptr;
    decltype(&XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&XDeleteProperty) DeleteProperty = nullptr;
    decltype(&XChangeProperty) ChangeProperty = nullptr;
    decltype(&XFree) Free = nullptr;
    decltype(&XMatchVisualInfo) MatchVisualInfo = nullptr;
    decltype(&XCheckIfEvent) CheckIfEvent = nullptr;
    TX11WireToEvent (*SetWireToEvent)(Display*, int, TX11WireToEvent) = nullptr;
    decltype(&XkbGetAutoRepeatRate) GetAutoRepeatRate = nullptr;
    decltype(&XGetKeyboardControl) GetKeyboardControl = nullptr;
    decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
    decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&XWithdrawWindow) WithdrawWindow = nullptr;
    decltype(&XResourceManagerString) ResourceManagerString = nullptr;
    decltype(&XSendEvent) SendEvent = nullptr;
    decltype(&XPutBackEvent) PutBackEvent = nullptr;
    decltype(&XGetWMNormalHints) GetWMNormalHints = nullptr;
    decltype(&XSetWMNormalHints) SetWMNormalHints = nullptr;
    decltype(&XQueryTree) QueryTree = nullptr;
    decltype(&XGetGeometry) GetGeometry = nullptr;
    decltype(&XTranslateCoordinates) TranslateCoordinates = nullptr;

    // The library, or null when it cannot be loaded or lacks one of the functions.
    static const TX11Library* Get();
};
