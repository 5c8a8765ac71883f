#pragma once

#include "ui/desktop/Desktop.h"

#include <SDL.h>

#include <vector>

// Key repeat as the window system does it: the desktop's delay and rate, and which keys it
// repeats by itself. On X11 both come from the server's keyboard control, read once from the
// first window's display; elsewhere 500 ms and 30 a second, and no repeat for modifiers.
class TSdlKeyRepeat {
public:
    void Read(SDL_Window* window);
    TKeyRepeat Rate() const { return FRate; }
    bool Repeats(TKey key) const;

private:
    bool FRead = false;
    bool FFromServer = false;
    bool FGlobal = true;
    TKeyRepeat FRate;
    char FPerKey[32] = {};
    // Each key's X key codes, looked up once: the server is asked nothing more per key.
    std::vector<std::pair<TKey, std::vector<unsigned>>> FKeyCodes;
};

// Whether a release is one that SDL makes up when the keyboard leaves a window: it sends one
// for every held key and the loss of focus straight after, before any other event.
bool SdlReleaseIsMadeUp(const SDL_KeyboardEvent& release);
