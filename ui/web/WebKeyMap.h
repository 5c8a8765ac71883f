#pragma once

#include "ui/desktop/Keys.h"

#include <string_view>

// The virtual-key code of a browser key event: the layout's Latin letter where the key gives
// one (KeyboardEvent.key), else the physical key (KeyboardEvent.code), so that letter controls
// work on any layout. 0 for a key the desktop has no code for.
TKey WebVirtualKey(std::string_view key, std::string_view code);

// The text that a key event types, or empty: a single character, with neither Ctrl nor the
// system key held (AltGr, which browsers report as Ctrl with Alt, types), and no letter or
// digit with Alt alone (the browser's shortcuts). It depends on the key alone, not on the
// physical key, which on-screen keyboards and some layouts do not name.
std::string_view WebTypedText(std::string_view key, bool ctrl, bool alt, bool meta);
