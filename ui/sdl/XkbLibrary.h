#pragma once

#include <xkbcommon/xkbcommon.h>

// The few functions of libxkbcommon that this back end calls to read a Wayland keymap, from the
// library that SDL's Wayland driver loads at run time (see WaylandLibrary.h).
struct TXkbLibrary {
    decltype(&xkb_context_new) NewContext = nullptr;
    decltype(&xkb_context_unref) UnrefContext = nullptr;
    decltype(&xkb_keymap_new_from_buffer) NewKeymap = nullptr;
    decltype(&xkb_keymap_unref) UnrefKeymap = nullptr;
    decltype(&xkb_keymap_min_keycode) MinKeycode = nullptr;
    decltype(&xkb_keymap_max_keycode) MaxKeycode = nullptr;
    decltype(&xkb_keymap_key_get_syms_by_level) SymsByLevel = nullptr;
    decltype(&xkb_keymap_key_repeats) KeyRepeats = nullptr;

    // The library, or null when it cannot be loaded or lacks one of the functions.
    static const TXkbLibrary* Get();
};
