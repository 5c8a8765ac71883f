// The Win32 back end's parts that need no window: Windows' keys as the class library's codes,
// UTF-16 both ways.

#include "ui/win32/Utf16.h"
#include "ui/win32/Win32KeyMap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TKeyCase {
    const char* Name;
    unsigned VirtualKey;
    unsigned ScanCode;
    bool Extended;
    TKey Expected;
};

void PrintTo(const TKeyCase& c, std::ostream* out) {
    *out << c.Name;
}

class Win32KeyMapTest : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(Win32KeyMapTest, GivesTheClassLibrarysCode) {
    const TKeyCase& c = GetParam();
    EXPECT_EQ(Win32VirtualKey(c.VirtualKey, c.ScanCode, c.Extended), c.Expected);
}

// Scan codes are set 1: K is 0x25, L 0x26, S 0x1F, Q 0x10, A 0x1E, M 0x32.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32KeyMapTest,
    ::testing::Values(TKeyCase{"LetterFromTheLayout", 'K', 0x25, false, VK_K},
                      // On a layout that puts another letter at the key, the letter counts.
                      TKeyCase{"LayoutLetterElsewhere", 'A', 0x10, false, VK_A},
                      // A layout without Latin letters gives no letter code: the position does.
                      TKeyCase{"NonLatinLayoutK", 0xDE, 0x25, false, VK_K},
                      TKeyCase{"NonLatinLayoutS", 0xBA, 0x1F, false, VK_S},
                      TKeyCase{"NonLatinLayoutL", 0xBF, 0x26, false, VK_L},
                      TKeyCase{"NonLatinLayoutM", 0xBC, 0x32, false, 'M'},
                      TKeyCase{"Shift", 16, 0x2A, false, VK_SHIFT},
                      TKeyCase{"LeftShiftCode", 0xA0, 0x2A, false, VK_SHIFT},
                      TKeyCase{"RightControlCode", 0xA3, 0x1D, true, VK_CONTROL},
                      TKeyCase{"Escape", 27, 0x01, false, VK_ESCAPE},
                      TKeyCase{"Enter", 13, 0x1C, false, VK_RETURN},
                      TKeyCase{"Digit", '7', 0x08, false, '7'},
                      // Extended keys share scan codes with letters' neighbours; they stay.
                      TKeyCase{"DeleteIsNoLetter", 46, 0x53, true, VK_DELETE},
                      TKeyCase{"ExtendedKeyAtALettersCode", 0xAD, 0x20, true, 0xAD},
                      TKeyCase{"NoKey", 0, 0, false, 0}, TKeyCase{"NoCode", 0xFF, 0x00, false, 0}),
    [](const ::testing::TestParamInfo<TKeyCase>& info) { return std::string(info.param.Name); });

TEST(Utf16Test, RoundTripsEveryPlane) {
    const std::string text = "Tarnvel \xC3\xA9\xE2\x82\xAC \xF0\x9F\x9A\x97"; // é € and a car
    const std::wstring wide = WideFromUtf8(text);
    EXPECT_EQ(wide, std::wstring(L"Tarnvel \u00E9\u20AC \U0001F697"));
    EXPECT_EQ(Utf8FromWide(wide), text);
    EXPECT_EQ(WideFromUtf8(""), L"");
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b"),
              L"a\uFFFDb");
    const wchar_t lone[] = {L'x', wchar_t(0xD800), L'y', 0};
    EXPECT_EQ(Utf8FromWide(lone), "x\xEF\xBF\xBDy");
}

} // namespace
