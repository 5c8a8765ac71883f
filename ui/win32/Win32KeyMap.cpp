#include "ui/win32/Win32KeyMap.h"

#include <array>

namespace {

// The letters of the main block by scan code (set 1), as they lie on a US keyboard.
constexpr unsigned FirstLetterScanCode = 0x10;
constexpr std::array<char, 0x33 - FirstLetterScanCode> LettersByScanCode = {
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0,   0,   0,   0,   'A', 'S', 'D', 'F',
    'G', 'H', 'J', 'K', 'L', 0,   0,   0,   0,   0,   'Z', 'X', 'C', 'V', 'B', 'N', 'M'};

constexpr unsigned VkLeftShift = 0xA0, VkRightShift = 0xA1;
constexpr unsigned VkLeftControl = 0xA2, VkRightControl = 0xA3;
constexpr unsigned VkLeftMenu = 0xA4, VkRightMenu = 0xA5;

} // namespace

TKey Win32VirtualKey(unsigned virtualKey, unsigned scanCode, bool extended) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return TKey(virtualKey);
    if (!extended && scanCode >= FirstLetterScanCode &&
        scanCode < FirstLetterScanCode + LettersByScanCode.size())
        if (char letter = LettersByScanCode[scanCode - FirstLetterScanCode])
            return TKey(letter);
    switch (virtualKey) {
    case VkLeftShift:
    case VkRightShift:
        return VK_SHIFT;
    case VkLeftControl:
    case VkRightControl:
        return VK_CONTROL;
    case VkLeftMenu:
    case VkRightMenu:
        return VK_MENU;
    default:
        // 0 is no key, and 0xFF the code of keys that have none.
        return virtualKey > 0 && virtualKey < 0xFF ? TKey(virtualKey) : TKey(0);
    }
}
