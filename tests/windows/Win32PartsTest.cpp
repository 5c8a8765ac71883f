// The Win32 back end's parts that need no window: Windows' keys as the class library's codes,
// the whole scale of a display and frame pixels to device pixels, UTF-16 both ways.

#include "ui/win32/PixelScaling.h"
#include "ui/win32/Utf16.h"
#include "ui/win32/Win32KeyMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

TBitmap Pattern(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, TColor(y * 0x100 + x));
    return bitmap;
}

TEST(PixelScalingTest, ScaleFollowsTheDisplaysWholeMultiple) {
    EXPECT_EQ(IntegerScaleForDpi(96), 1);
    EXPECT_EQ(IntegerScaleForDpi(120), 1);
    EXPECT_EQ(IntegerScaleForDpi(144), 1);
    EXPECT_EQ(IntegerScaleForDpi(192), 2);
    EXPECT_EQ(IntegerScaleForDpi(288), 3);
    EXPECT_EQ(IntegerScaleForDpi(0), 1);
}

TEST(PixelScalingTest, EachPixelBecomesASquare) {
    const TBitmap frame = Pattern(4, 3);
    std::vector<std::uint32_t> out;
    const TRect done = ScaleUp(frame, {1, 1, 2, 2}, 2, out);
    EXPECT_EQ(done.Left, 1);
    EXPECT_EQ(done.Width, 2);
    const std::vector<std::uint32_t> expected = {0x101, 0x101, 0x102, 0x102, //
                                                 0x101, 0x101, 0x102, 0x102, //
                                                 0x201, 0x201, 0x202, 0x202, //
                                                 0x201, 0x201, 0x202, 0x202};
    EXPECT_EQ(out, expected);
}

TEST(PixelScalingTest, RectanglesOutsideTheFrameAreCut) {
    const TBitmap frame = Pattern(4, 3);
    std::vector<std::uint32_t> out = {1, 2, 3};
    const TRect done = ScaleUp(frame, {3, 2, 5, 5}, 3, out);
    EXPECT_EQ(done.Left, 3);
    EXPECT_EQ(done.Top, 2);
    EXPECT_EQ(done.Width, 1);
    EXPECT_EQ(done.Height, 1);
    EXPECT_EQ(out, std::vector<std::uint32_t>(9, 0x203));
    EXPECT_TRUE(ScaleUp(frame, {-5, 0, 3, 3}, 2, out).Empty());
    EXPECT_TRUE(out.empty());
}

TEST(PixelScalingTest, DevicePixelsMapToEveryFramePixelTheyTouch) {
    const TRect covered = DeviceToFrame({3, 4, 2, 1}, 2);
    EXPECT_EQ(covered.Left, 1);
    EXPECT_EQ(covered.Top, 2);
    EXPECT_EQ(covered.Width, 2); // device columns 3 and 4 lie in frame columns 1 and 2
    EXPECT_EQ(covered.Height, 1);
    const TRect same = DeviceToFrame({5, 7, 10, 3}, 1);
    EXPECT_EQ(same.Left, 5);
    EXPECT_EQ(same.Width, 10);
}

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
