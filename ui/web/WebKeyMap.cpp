#include "ui/web/WebKeyMap.h"

#include "ui/runtime/Utf8.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using TNamedKey = std::pair<std::string_view, TKey>;

// KeyboardEvent.code names the key's place on a US keyboard, whatever the layout.
constexpr TNamedKey PhysicalKeys[] = {
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Space", VK_SPACE},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"Pause", 19},
    {"CapsLock", 20},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"PrintScreen", 44},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    {"ContextMenu", 93},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
    {"IntlBackslash", 226},
    // The keys of Brazilian and Japanese keyboards beyond a US one, with the codes that
    // Windows gives them.
    {"IntlRo", 193},
    {"IntlYen", 220},
    {"NumpadComma", 194},
    {"NumpadEqual", 146},
    {"KanaMode", 21},
    {"Lang1", 21},
    {"Lang2", 25},
    {"Convert", 28},
    {"NonConvert", 29},
    {"OSLeft", 91},
    {"OSRight", 92},
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number after a prefix, such as 7 for ("F7", "F"), or -1.
int NumberAfter(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix) || text.size() == prefix.size() ||
        text.size() > prefix.size() + 2)
        return -1;
    int number = 0;
    for (char c : text.substr(prefix.size())) {
        if (!IsDigit(c))
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

TKey WebVirtualKey(std::string_view key, std::string_view code) {
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
        return TKey(key[0] & ~0x20);
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return TKey(code[3]);
    if (code.size() == 6 && code.starts_with("Digit") && IsDigit(code[5]))
        return TKey(code[5]);
    if (int n = NumberAfter(code, "Numpad"); n >= 0 && n <= 9)
        return TKey(96 + n);
    if (int n = NumberAfter(code, "F"); n >= 1 && n <= 12)
        return TKey(111 + n);
    auto found = std::find_if(std::begin(PhysicalKeys), std::end(PhysicalKeys),
                              [code](const TNamedKey& named) { return named.first == code; });
    return found == std::end(PhysicalKeys) ? 0 : found->second;
}

std::string_view WebTypedText(std::string_view key, bool ctrl, bool alt, bool meta) {
    // Named keys ("Enter", "Shift") are words; a typed character is one code point.
    if (key.empty() || !Utf8::IsValid(key) || Utf8::Length(key) != 1 || meta || (ctrl && !alt))
        return {};
    // Alt with a letter or a digit is a shortcut of the browser or its menus (Alt+D, Alt+F);
    // where Alt types, as a Mac's Option key does, it gives other characters.
    const char c = key[0];
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alt && !ctrl && letterOrDigit)
        return {};
    return key;
}
