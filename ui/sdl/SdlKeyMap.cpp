/*
 * Turns what SDL says of a key event into the program's own key code and shift state. A key passes
 * a chain of tests and the first match wins: the layout's letter, then the runs of scancodes whose
 * codes also run in order, then a switch for single keys. Neither function keeps any state.
 */
#include "ui/sdl/SdlKeyMap.h"

TKey SdlVirtualKey(SDL_Keycode keycode, SDL_Scancode scancode) {
    // The layout goes first: on a French keyboard the key at the US Q position has the keycode
    // SDLK_a and gives 'A', 65, not 'Q'.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return TKey('A' + (keycode - SDLK_a));
    // Reached when the layout puts no Latin letter on the key, as a Cyrillic one does.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return TKey('A' + (scancode - SDL_SCANCODE_A));
    // SDL counts the digit row from 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return TKey('1' + (scancode - SDL_SCANCODE_1));
    // F5 gives 112 + 4, 116; F13 and above match nothing here or below and end as 0.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return TKey(112 + (scancode - SDL_SCANCODE_F1));
    // Num Lock is not looked at: the keypad's 5 gives 101 either way.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return TKey(97 + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode) {
    case SDL_SCANCODE_0:
        return '0';
    // SDL counts this key after the keypad's 9; in the run above it would give 97 + 9, 106, the
    // code of the keypad's multiply key.
    case SDL_SCANCODE_KP_0:
        return 96;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    // Both sides give one code, so a caller cannot tell left from right; the GUI keys below keep
    // two.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_PAUSE:
        return 19;
    case SDL_SCANCODE_CAPSLOCK:
        return 20;
    case SDL_SCANCODE_PAGEUP:
        return 33;
    case SDL_SCANCODE_PAGEDOWN:
        return 34;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN:
        return 44;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_LGUI:
        return 91;
    case SDL_SCANCODE_RGUI:
        return 92;
    case SDL_SCANCODE_APPLICATION:
        return 93;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 106;
    case SDL_SCANCODE_KP_PLUS:
        return 107;
    case SDL_SCANCODE_KP_MINUS:
        return 109;
    case SDL_SCANCODE_KP_PERIOD:
        return 110;
    case SDL_SCANCODE_KP_DIVIDE:
        return 111;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 144;
    case SDL_SCANCODE_SCROLLLOCK:
        return 145;
    case SDL_SCANCODE_SEMICOLON:
        return 186;
    case SDL_SCANCODE_EQUALS:
        return 187;
    case SDL_SCANCODE_COMMA:
        return 188;
    case SDL_SCANCODE_MINUS:
        return 189;
    case SDL_SCANCODE_PERIOD:
        return 190;
    case SDL_SCANCODE_SLASH:
        return 191;
    case SDL_SCANCODE_GRAVE:
        return 192;
    case SDL_SCANCODE_LEFTBRACKET:
        return 219;
    case SDL_SCANCODE_BACKSLASH:
        return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 221;
    case SDL_SCANCODE_APOSTROPHE:
        return 222;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 226;
    default:
        return 0;
    }
}

// Each mask covers the left and the right key, so either one sets the flag. Caps Lock, Num Lock
// and the GUI keys leave no trace in the result.
TShiftState SdlShiftState(Uint16 modifiers) {
    TShiftState state = 0;
    if (modifiers & KMOD_SHIFT)
        state |= ssShift;
    if (modifiers & KMOD_ALT)
        state |= ssAlt;
    if (modifiers & KMOD_CTRL)
        state |= ssCtrl;
    return state;
}
