/*
 * Converts between virtual-key codes and X11 keysyms, by offset for letters and digits and through
 * one table for the rest, so a pair added there serves both directions.
 */
#include "ui/sdl/KeySyms.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace {

// Beside the letters and digits, which are ranges.
constexpr std::array<std::pair<TKey, unsigned long>, 20> Named{{
    {VK_SHIFT, XK_Shift_L},     {VK_SHIFT, XK_Shift_R},   {VK_CONTROL, XK_Control_L},
    {VK_CONTROL, XK_Control_R}, {VK_MENU, XK_Alt_L},      {VK_MENU, XK_Alt_R},
    {VK_RETURN, XK_Return},     {VK_RETURN, XK_KP_Enter}, {VK_ESCAPE, XK_Escape},
    {VK_SPACE, XK_space},       {VK_TAB, XK_Tab},         {VK_BACK, XK_BackSpace},
    {VK_LEFT, XK_Left},         {VK_RIGHT, XK_Right},     {VK_UP, XK_Up},
    {VK_DOWN, XK_Down},         {VK_HOME, XK_Home},       {VK_END, XK_End},
    {VK_INSERT, XK_Insert},     {VK_DELETE, XK_Delete},
}};

} // namespace

std::vector<unsigned long> KeySymsOfKey(TKey key) {
    // A letter gives its lower-case keysym alone: 'C' is 2 past 'A', so XK_a + 2, which is XK_c.
    if (key >= 'A' && key <= 'Z')
        return {XK_a + static_cast<unsigned long>(key - 'A')};
    if (key >= '0' && key <= '9')
        return {XK_0 + static_cast<unsigned long>(key - '0')};
    std::vector<unsigned long> syms;
    // No stop at the first match, as a key may be listed twice: VK_RETURN gives XK_Return, then
    // XK_KP_Enter. An unlisted key gives an empty list.
    for (const auto& [named, sym] : Named)
        if (named == key)
            syms.push_back(sym);
    return syms;
}

TKey KeyOfKeySym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return TKey('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return TKey('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return TKey('0' + (keysym - XK_0));
    // Each keysym is listed once, so the first match is the only one.
    for (const auto& [key, sym] : Named)
        if (sym == keysym)
            return key;
    return 0;
}
