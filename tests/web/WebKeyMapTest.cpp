// Browser key events to the desktop's virtual-key codes, and the text they type.

#include "ui/web/WebKeyMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TKeyCase {
    const char* Key;  // KeyboardEvent.key
    const char* Code; // KeyboardEvent.code
    TKey Expected;
};

// The game's keys on a US, a French (AZERTY), a German and a Russian layout, and the named keys.
const TKeyCase KeyCases[] = {
    {"k", "KeyK", VK_K},
    {"K", "KeyK", VK_K},
    {"l", "KeyL", VK_L},
    {"s", "KeyS", VK_S},
    {"a", "KeyQ", VK_A},
    {"q", "KeyA", 'Q'},
    {"z", "KeyY", 'Z'},
    {"л", "KeyK", VK_K},
    {"ы", "KeyS", VK_S},
    {"д", "KeyL", VK_L},
    {"&", "Digit1", '1'},
    {"0", "Digit0", '0'},
    {"Shift", "ShiftLeft", VK_SHIFT},
    {"Shift", "ShiftRight", VK_SHIFT},
    {"Escape", "Escape", VK_ESCAPE},
    {"Enter", "Enter", VK_RETURN},
    {"Enter", "NumpadEnter", VK_RETURN},
    {"Backspace", "Backspace", VK_BACK},
    {" ", "Space", VK_SPACE},
    {"Tab", "Tab", VK_TAB},
    {"ArrowLeft", "ArrowLeft", VK_LEFT},
    {"Delete", "Delete", VK_DELETE},
    {"F1", "F1", 112},
    {"F12", "F12", 123},
    {"7", "Numpad7", 103},
    {"Control", "ControlLeft", VK_CONTROL},
    {"Alt", "AltLeft", VK_MENU},
    {"AltGraph", "AltRight", VK_MENU},
    {"Unidentified", "", 0},
    {"Dead", "Lang9", 0},
    {"/", "IntlRo", 193},
    {"\\", "IntlRo", 193},
    {"¥", "IntlYen", 220},
    {",", "NumpadComma", 194},
    {"=", "NumpadEqual", 146},
    {"F", "F", 'F'},
    {"x", "F13", 'X'},
    {"", "F0", 0},
    {"", "F123", 0},
};

TEST(WebKeyMap, TheLayoutsLetterElseThePhysicalKey) {
    for (const TKeyCase& c : KeyCases)
        EXPECT_EQ(WebVirtualKey(c.Key, c.Code), c.Expected) << c.Key << " " << c.Code;
}

struct TTextCase {
    const char* Key;
    bool Ctrl, Alt, Meta;
    const char* Expected;
};

const TTextCase TextCases[] = {
    {"a", false, false, false, "a"},
    {"A", false, false, false, "A"},
    {"é", false, false, false, "é"},
    {"€", true, true, false, "€"}, // AltGr
    {"v", true, false, false, ""},
    {"c", false, false, true, ""},
    {"Enter", false, false, false, ""},
    {"Shift", false, false, false, ""},
    {"", false, false, false, ""},
    {"\xC3", false, false, false, ""},
    {"😀", false, false, false, "😀"},
    {"ゲ", false, false, false, "ゲ"},
    // Alt with a letter or a digit is the browser's (Alt+D); a Mac's Option key types others.
    {"d", false, true, false, ""},
    {"F", false, true, false, ""},
    {"5", false, true, false, ""},
    {"∂", false, true, false, "∂"},
    {"@", false, true, false, "@"},
    {"å", false, true, false, "å"},
};

TEST(WebKeyMap, KeysTypeOneCharacterWithoutCtrlOrTheSystemKey) {
    for (const TTextCase& c : TextCases)
        EXPECT_EQ(std::string(WebTypedText(c.Key, c.Ctrl, c.Alt, c.Meta)), c.Expected) << c.Key;
}

} // namespace
