// The system's fonts on this machine through fontconfig, FreeType and HarfBuzz: each script
// drawn, names told apart, Arabic letters joined, right-to-left runs laid out from the right,
// emoji in colour, bold, scales, nothing for what no font has, and the libraries loaded only
// when a run is first drawn (fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji).

#include "ui/sdl/FontconfigSystemText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::optional<TSystemTextImage> Draw(TFontconfigSystemText& fonts, const std::string& text,
                                     int scale = 1, bool rtl = false, bool bold = false) {
    TSystemTextRun run;
    run.Utf8 = text;
    run.RightToLeft = rtl;
    run.Bold = bold;
    run.PixelSize = 11;
    run.Scale = scale;
    return fonts.Draw(run);
}

int Ink(const TSystemTextImage& image) {
    int sum = 0;
    for (std::uint8_t a : image.Alpha)
        sum += a;
    return sum;
}

// The pieces of ink that touch nowhere, counting what is more than half covered.
int InkPieces(const TSystemTextImage& image) {
    std::vector<int> seen(image.Alpha.size(), 0);
    int pieces = 0;
    for (std::size_t start = 0; start < image.Alpha.size(); ++start) {
        if (image.Alpha[start] <= 127 || seen[start])
            continue;
        ++pieces;
        std::vector<std::size_t> todo{start};
        seen[start] = 1;
        while (!todo.empty()) {
            const std::size_t at = todo.back();
            todo.pop_back();
            const int x = int(at % image.Width), y = int(at / image.Width);
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= image.Width || ny >= image.Height)
                    continue;
                const std::size_t next = std::size_t(ny) * image.Width + nx;
                if (image.Alpha[next] > 127 && !seen[next]) {
                    seen[next] = 1;
                    todo.push_back(next);
                }
            }
        }
    }
    return pieces;
}

const std::string Japanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";      // ゲーム
const std::string OtherJapanese = "\xE3\x83\xB0\xE3\x83\xB1\xE3\x83\xB2"; // ヰヱヲ
const std::string Alef = "\xD7\x90", Bet = "\xD7\x91";
const std::string Seen = "\xD8\xB3", Zwnj = "\xE2\x80\x8C";
const std::string Emoji = "\xF0\x9F\x98\x80"; // 😀

TEST(FontconfigSystemText, LoadsTheLibrariesOnlyWhenARunIsFirstDrawn) {
    TFontconfigSystemText fonts;
    EXPECT_FALSE(fonts.Loaded());
    ASSERT_TRUE(Draw(fonts, Japanese));
    EXPECT_TRUE(fonts.Loaded());
}

TEST(FontconfigSystemText, DrawsEachScriptOnTheBaselineAndTellsNamesApart) {
    TFontconfigSystemText fonts;
    for (const std::string& text : std::vector<std::string>{
             Japanese, Alef + Bet, "\xD8\xAD\xD8\xB3\xD9\x86", "\xE0\xB8\xAA\xE0\xB8\xA1",
             "\xE0\xA4\xA8\xE0\xA4\xAE", "\xE5\xB1\xB1\xE7\x94\xB0", "\xED\x95\x9C"}) {
        SCOPED_TRACE(text);
        const auto image = Draw(fonts, text);
        ASSERT_TRUE(image);
        EXPECT_GT(Ink(*image), 0);
        EXPECT_GT(image->Advance, 0);
        // About the em of 11 pixels: above the baseline, and not much below it.
        EXPECT_LT(image->Top, 0);
        EXPECT_GT(image->Top, -16);
        EXPECT_LT(image->Top + image->Height, 8);
        EXPECT_EQ(image->Alpha.size(), std::size_t(image->Width) * image->Height);
    }
    EXPECT_NE(Draw(fonts, Japanese)->Alpha, Draw(fonts, OtherJapanese)->Alpha);
}

TEST(FontconfigSystemText, JoinsArabicLettersUnlessANonJoinerPartsThem) {
    TFontconfigSystemText fonts;
    const auto joined = Draw(fonts, Seen + Seen + Seen, 3, true);
    const auto parted = Draw(fonts, Seen + Zwnj + Seen + Zwnj + Seen, 3, true);
    ASSERT_TRUE(joined && parted);
    EXPECT_EQ(InkPieces(*joined), 1);
    EXPECT_EQ(InkPieces(*parted), 3);
}

TEST(FontconfigSystemText, LaysARightToLeftRunOutFromTheRight) {
    TFontconfigSystemText fonts;
    const auto rtl = Draw(fonts, Alef + Bet, 2, true);
    const auto shownAsStored = Draw(fonts, Bet + Alef, 2, false);
    const auto ltr = Draw(fonts, Alef + Bet, 2, false);
    ASSERT_TRUE(rtl && shownAsStored && ltr);
    EXPECT_EQ(rtl->Alpha, shownAsStored->Alpha);
    EXPECT_NE(rtl->Alpha, ltr->Alpha);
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

TEST(FontconfigSystemText, DrawsBoldHeavierAndLargerScalesLarger) {
    TFontconfigSystemText fonts;
    const auto regular = Draw(fonts, Japanese, 1, false, false);
    const auto bold = Draw(fonts, Japanese, 1, false, true);
    const auto doubled = Draw(fonts, Japanese, 2);
    ASSERT_TRUE(regular && bold && doubled);
    EXPECT_GT(Ink(*bold), Ink(*regular));
    EXPECT_NEAR(doubled->Advance, 2 * regular->Advance, 3);
    EXPECT_NEAR(doubled->Height, 2 * regular->Height, 3);
}

TEST(FontconfigSystemText, DrawsNothingWhereNoFontHasACharacter) {
    TFontconfigSystemText fonts;
    EXPECT_FALSE(Draw(fonts, "\xF3\xB0\x80\x80"));            // U+F0000
    EXPECT_FALSE(Draw(fonts, Japanese + "\xF3\xB0\x80\x80")); // one of them
}

} // namespace
