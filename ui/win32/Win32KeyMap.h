#pragma once

#include "ui/desktop/Keys.h"

// The key of a WM_KEYDOWN or WM_KEYUP message. Windows' virtual-key codes are the class
// library's own; a letter comes from the keyboard layout where the layout gives one, else from
// the key's position (the scan code), so that the game's letter keys also work on layouts
// without Latin letters. Returns 0 for a key the class library has no code for.
TKey Win32VirtualKey(unsigned virtualKey, unsigned scanCode, bool extended);
