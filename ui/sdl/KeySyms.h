#pragma once

#include "ui/desktop/Keys.h"

#include <vector>

// Keysyms, as X11 and xkbcommon both number them, and the virtual-key codes they give: a
// letter's keysym in either case, both sides of a modifier.
std::vector<unsigned long> KeySymsOfKey(TKey key);

// The key that a keysym gives, or 0 for one that gives none here.
TKey KeyOfKeySym(unsigned long keysym);
