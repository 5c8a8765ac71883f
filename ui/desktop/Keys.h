#pragma once

#include <cstdint>

// The desktop's virtual-key codes, as key events carry them.
using TKey = std::uint16_t;

constexpr TKey VK_BACK = 8;
constexpr TKey VK_TAB = 9;
constexpr TKey VK_RETURN = 13;
constexpr TKey VK_SHIFT = 16;
constexpr TKey VK_CONTROL = 17;
constexpr TKey VK_MENU = 18; // Alt
constexpr TKey VK_ESCAPE = 27;
constexpr TKey VK_SPACE = 32;
constexpr TKey VK_END = 35;
constexpr TKey VK_HOME = 36;
constexpr TKey VK_LEFT = 37;
constexpr TKey VK_UP = 38;
constexpr TKey VK_RIGHT = 39;
constexpr TKey VK_DOWN = 40;
constexpr TKey VK_INSERT = 45;
constexpr TKey VK_DELETE = 46;
// Letters are their upper-case ASCII codes, 65 ('A') to 90 ('Z'); digits 48 to 57.
constexpr TKey VK_A = 'A';
constexpr TKey VK_C = 'C';
constexpr TKey VK_K = 'K';
constexpr TKey VK_L = 'L';
constexpr TKey VK_N = 'N';
constexpr TKey VK_S = 'S';
constexpr TKey VK_V = 'V';
constexpr TKey VK_X = 'X';
constexpr TKey VK_Y = 'Y';

// The modifier keys: the window systems that do not repeat a held key by itself leave these out,
// and the class library makes up their repeats.
constexpr bool KeyIsModifier(TKey key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

// The modifier keys held with a key or mouse event.
enum TShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = std::uint8_t;
