// The system's fonts on this machine through fontconfig, FreeType and HarfBuzz: the suite of
// every platform's system fonts (SystemTextCases.h), emoji in colour at the size asked for,
// and the libraries loaded only when a run is first drawn.

#include "ui/sdl/FontconfigSystemText.h"
#include "SystemTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>

INSTANTIATE_TYPED_TEST_SUITE_P(Fontconfig, SystemText, TFontconfigSystemText);

namespace {

using namespace SystemTextCases;

TEST(FontconfigSystemText, LoadsTheLibrariesOnlyWhenARunIsFirstDrawn) {
    TFontconfigSystemText fonts;
    EXPECT_FALSE(fonts.Loaded());
    ASSERT_TRUE(Draw(fonts, Japanese));
    EXPECT_TRUE(fonts.Loaded());
}

TEST(FontconfigSystemText, DrawsEmojiInTheirColoursAtTheSizeAskedFor) {
    TFontconfigSystemText fonts;
    const auto image = Draw(fonts, Emoji);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Colour.size(), image->Alpha.size());
    // The face's yellow: far from gray.
    EXPECT_TRUE(std::any_of(image->Colour.begin(), image->Colour.end(), [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return (c >> 24) == 0xFF && r > 150 && g > 100 && b < 80;
    }));
    // The colour font's bitmaps are made for 109 pixels; here the em is 11.
    EXPECT_LE(image->Width, 16);
    EXPECT_LE(image->Height, 16);
    EXPECT_GE(image->Advance, 8);
    // A joined sequence is one picture, not two.
    const auto joined = Draw(fonts, "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80"); // 👩‍🚀
    ASSERT_TRUE(joined);
    EXPECT_LT(joined->Advance, 2 * image->Advance);
}

} // namespace
