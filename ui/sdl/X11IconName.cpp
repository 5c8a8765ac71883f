/*
 * Writes one UTF-8 name into two icon name properties of an SDL window, through the display and
 * window handle that SDL reports and the Xlib functions that TX11Library has looked up.
 */
#include "ui/sdl/X11IconName.h"

#include "ui/sdl/X11Library.h"

#include <SDL_syswm.h>

#include <algorithm>

#include <X11/Xatom.h>

void SetX11IconName(SDL_Window* window, const std::string& utf8) {
    const TX11Library* x = TX11Library::Get();
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller has, so it must be set
    // before the call below.
    SDL_VERSION(&info.version);
    if (!x || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window handle = info.info.x11.window;
    const Atom utf8String = x->InternAtom(display, "UTF8_STRING", False);
    auto data = reinterpret_cast<const unsigned char*>(utf8.data());
    // With format 8 the length counts bytes, not characters: "é" is 2.
    const int length = int(utf8.size());
    x->ChangeProperty(display, handle, x->InternAtom(display, "_NET_WM_ICON_NAME", False),
                      utf8String, 8, PropModeReplace, data, length);
    // The older property holds Latin-1 text (STRING); a name beyond ASCII is given as UTF-8,
    // which window managers of today read there too.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    x->ChangeProperty(display, handle, XA_WM_ICON_NAME, ascii ? XA_STRING : utf8String, 8,
                      PropModeReplace, data, length);
    // Xlib buffers requests; without this the new name could wait there until something else
    // flushes the connection.
    x->Flush(display);
}
