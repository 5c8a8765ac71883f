#pragma once

#include "ui/desktop/Keys.h"

#include <SDL.h>

// The virtual-key code of a key: the letter that the layout puts on it when that is a Latin
// letter, else what the key at that position means on a US keyboard, so that the controls
// work on any layout. 0 for keys without a code.
TKey SdlVirtualKey(SDL_Keycode keycode, SDL_Scancode scancode);

TShiftState SdlShiftState(Uint16 modifiers);
