#pragma once

// What every platform's system fonts must do for the class library, whatever draws them: a
// suite typed on the renderer, instantiated once for each by its back end's tests (on this
// machine's fonts: fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji).

#include "ui/text/SystemText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace SystemTextCases {

inline const std::string Japanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";      // ゲーム
inline const std::string OtherJapanese = "\xE3\x83\xB0\xE3\x83\xB1\xE3\x83\xB2"; // ヰヱヲ
inline const std::string Alef = "\xD7\x90", Bet = "\xD7\x91";
inline const std::string Seen = "\xD8\xB3", Zwnj = "\xE2\x80\x8C";
inline const std::string Emoji = "\xF0\x9F\x98\x80";      // 😀
inline const std::string PrivateUse = "\xF3\xB0\x80\x80"; // U+F0000

inline std::optional<TSystemTextImage> Draw(TSystemText& fonts, const std::string& text,
                                            int scale = 1, bool rtl = false, bool bold = false) {
    TSystemTextRun run;
    run.Utf8 = text;
    run.RightToLeft = rtl;
    run.Bold = bold;
    run.PixelSize = 11;
    run.Scale = scale;
    return fonts.Draw(run);
}

inline int Ink(const TSystemTextImage& image) {
    int sum = 0;
    for (std::uint8_t a : image.Alpha)
        sum += a;
    return sum;
}

// The pieces of ink, more than half covered, that touch nowhere, not even at a corner.
inline int InkPieces(const TSystemTextImage& image) {
    std::vector<char> seen(image.Alpha.size(), 0);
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
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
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

// How far two pictures are apart: the coverage that differs, each placed where it lies from
// the pen and the baseline.
inline int Distance(const TSystemTextImage& a, const TSystemTextImage& b) {
    const int left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
    const int right = std::max(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::max(a.Top + a.Height, b.Top + b.Height);
    auto at = [](const TSystemTextImage& image, int x, int y) {
        x -= image.Left;
        y -= image.Top;
        return x >= 0 && y >= 0 && x < image.Width && y < image.Height
                   ? int(image.Alpha[std::size_t(y) * image.Width + x])
                   : 0;
    };
    int sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            sum += std::abs(at(a, x, y) - at(b, x, y));
    return sum;
}

} // namespace SystemTextCases

template <class TFonts> class SystemText : public testing::Test {
protected:
    TFonts Fonts;
};

TYPED_TEST_SUITE_P(SystemText);

TYPED_TEST_P(SystemText, DrawsEachScriptOnTheBaselineAndTellsNamesApart) {
    using namespace SystemTextCases;
    for (const std::string& text :
         std::vector<std::string>{Japanese, Alef + Bet, "\xD8\xAD\xD8\xB3\xD9\x86",
                                  "\xE5\xB1\xB1\xE7\x94\xB0", "\xED\x95\x9C\xEA\xB8\x80", Emoji}) {
        SCOPED_TRACE(text);
        const auto image = Draw(this->Fonts, text);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Ink(*image) > 0 || !image->Colour.empty());
        EXPECT_GT(image->Advance, 0);
        EXPECT_EQ(image->Alpha.size(), std::size_t(image->Width) * image->Height);
        // About the em of 11 pixels: above the baseline, and not much below it.
        EXPECT_LT(image->Top, 0);
        EXPECT_GT(image->Top, -16);
        EXPECT_LT(image->Top + image->Height, 8);
    }
    EXPECT_NE(Draw(this->Fonts, Japanese)->Alpha, Draw(this->Fonts, OtherJapanese)->Alpha);
}

TYPED_TEST_P(SystemText, JoinsArabicLettersUnlessANonJoinerPartsThem) {
    using namespace SystemTextCases;
    const auto joined = Draw(this->Fonts, Seen + Seen + Seen, 3, true);
    const auto parted = Draw(this->Fonts, Seen + Zwnj + Seen + Zwnj + Seen, 3, true);
    ASSERT_TRUE(joined && parted);
    EXPECT_EQ(InkPieces(*joined), 1);
    EXPECT_EQ(InkPieces(*parted), 3);
}

// A run is laid out as it is stored, in the direction asked for: the letters of a
// right-to-left run from the right, those of a left-to-right one (Hebrew under the player's
// override) from the left. Glyphs may stand a fraction of a pixel apart either way.
TYPED_TEST_P(SystemText, LaysARightToLeftRunOutFromTheRight) {
    using namespace SystemTextCases;
    const auto rtl = Draw(this->Fonts, Alef + Bet, 2, true);
    const auto shownAsStored = Draw(this->Fonts, Bet + Alef, 2, false);
    const auto ltr = Draw(this->Fonts, Alef + Bet, 2, false);
    ASSERT_TRUE(rtl && shownAsStored && ltr);
    EXPECT_LT(Distance(*rtl, *shownAsStored) * 4, Distance(*rtl, *ltr));
}

TYPED_TEST_P(SystemText, DrawsBoldHeavierAndLargerScalesLarger) {
    using namespace SystemTextCases;
    const auto regular = Draw(this->Fonts, Japanese, 1, false, false);
    const auto bold = Draw(this->Fonts, Japanese, 1, false, true);
    const auto doubled = Draw(this->Fonts, Japanese, 2);
    ASSERT_TRUE(regular && bold && doubled);
    EXPECT_GT(Ink(*bold), Ink(*regular));
    EXPECT_NEAR(doubled->Advance, 2 * regular->Advance, 3);
    EXPECT_NEAR(doubled->Height, 2 * regular->Height, 3);
}

TYPED_TEST_P(SystemText, DrawsNothingWhereNoFontHasACharacter) {
    using namespace SystemTextCases;
    EXPECT_FALSE(Draw(this->Fonts, PrivateUse));
    EXPECT_FALSE(Draw(this->Fonts, Japanese + PrivateUse));
}

REGISTER_TYPED_TEST_SUITE_P(SystemText, DrawsEachScriptOnTheBaselineAndTellsNamesApart,
                            JoinsArabicLettersUnlessANonJoinerPartsThem,
                            LaysARightToLeftRunOutFromTheRight,
                            DrawsBoldHeavierAndLargerScalesLarger,
                            DrawsNothingWhereNoFontHasACharacter);
