// The glyph tables built into the program: texts measured and drawn as the font renderer
// draws them, kerned pairs, the baseline, glyphs cut at the line, characters the font lacks.

#include "ui/text/glyphs/GlyphFontEngine.h"
#include "FontEngineCases.h"
#include "ui/text/ttf/TtfFontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

INSTANTIATE_TYPED_TEST_SUITE_P(Glyph, FontEngine, TGlyphFontEngine);

namespace {

// The glyph engine beside the renderer its tables were made with.
class GlyphFontEngineTest : public testing::Test {
protected:
    TGlyphFontEngine Engine;
    TTtfFontEngine Ttf;
};

std::uint8_t At(const TTextMask& mask, int x, int y) {
    return mask.Alpha[std::size_t(y) * mask.Width + x];
}

// The columns [from, from + width) of a mask, row after row.
std::vector<std::uint8_t> Columns(const TTextMask& mask, int from, int width) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < mask.Height; ++y)
        for (int x = from; x < from + width; ++x)
            out.push_back(At(mask, x, y));
    return out;
}

class GlyphFaceTest : public GlyphFontEngineTest, public testing::WithParamInterface<TFontFace> {};

INSTANTIATE_TEST_SUITE_P(Faces, GlyphFaceTest, testing::Values(TFontFace::Arial, TFontFace::System),
                         [](const testing::TestParamInfo<TFontFace>& info) {
                             return FontEngineCases::FaceName(info.param);
                         });

TEST_P(GlyphFaceTest, HasTheLineHeightOfTheRenderer) {
    EXPECT_EQ(Engine.LineHeight(GetParam()), Ttf.LineHeight(GetParam()));
    // The system's fonts are asked for the size that the tables were rendered at.
    EXPECT_EQ(TGlyphFontEngine::PixelSize(GetParam()), TTtfFontEngine::PointSize(GetParam()));
}

// Texts without a pair that the font kerns: both engines place every glyph alike. Some
// accented capitals rise above the ascent, which moves SDL_ttf's whole line down; these texts
// have none.
TEST_P(GlyphFaceTest, MeasuresAndDrawsTextsAsTheRendererDoes) {
    const TFontFace face = GetParam();
    for (const char* text : {
             // Latin, with the game's own captions
             "Press (ESC) to begin", "The quick brown fox jumps over the lazy dog 0123456789",
             "Jeb's car", "Dukes", "   ", "!\"#$%&()*+-/<=>?@[\\]^_`{|}~", "fj il1 ;:",
             // accented
             "\xC3\x87"
             "a \xC3\xA9t\xC3\xA9 d\xC3\xA9j\xC3\xA0", // Ça été déjà
             "\xC3\x98resund \xC3\xB1"
             "and\xC3\xBA", // Øresund ñandú
             "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
             "e", // crème brûlée
             "na\xC3\xAFve fa\xC3\xA7"
             "ade", // naïve façade
             // Greek
             "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",  // Αθήνα
             "\xCF\x88\xCF\x85\xCF\x87\xCE\xAE",          // ψυχή
             "\xCE\xA9 \xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", // Ω μέγα
             "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91",  // ΣΟΦΙΑ
             // Cyrillic
             "\xD0\xA9\xD0\xB8 \xD0\xB4\xD0\xB0 \xD0\xBA\xD0\xB0\xD1\x88\xD0\xB0", // Щи да каша
             "\xD0\xB6\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C",                           // жизнь
             "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2",                                   // Київ
             "\xD0\xA8\xD0\x98\xD0\xA8",                                           // ШИШ
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Engine.TextWidth(face, text), Ttf.TextWidth(face, text));
        const TTextMask& mask = Engine.Render(face, text);
        const TTextMask& expected = Ttf.Render(face, text);
        EXPECT_EQ(mask.Width, expected.Width);
        EXPECT_EQ(mask.Height, expected.Height);
        EXPECT_EQ(mask.Alpha, expected.Alpha);
    }
}

TEST_P(GlyphFaceTest, DrawsEveryPrintableAsciiCharacterAsTheRendererDoes) {
    const TFontFace face = GetParam();
    for (char c = ' '; c <= '~'; ++c) {
        const std::string text(1, c);
        SCOPED_TRACE(text);
        EXPECT_EQ(Engine.Render(face, text).Alpha, Ttf.Render(face, text).Alpha);
        EXPECT_EQ(Engine.TextWidth(face, text), Ttf.TextWidth(face, text));
    }
}

TEST_P(GlyphFaceTest, LaysKernedPairsOutByTheirAdvancesAlone) {
    const TFontFace face = GetParam();
    for (const char* pair : {"To", "Ta", "F.", "P."}) {
        SCOPED_TRACE(pair);
        const std::string first(1, pair[0]), second(1, pair[1]);
        const int firstWidth = Engine.TextWidth(face, first);
        const int secondWidth = Engine.TextWidth(face, second);
        EXPECT_EQ(Engine.TextWidth(face, pair), firstWidth + secondWidth);
        EXPECT_LT(Ttf.TextWidth(face, pair), firstWidth + secondWidth);
        // The pair is the two masks side by side.
        const TTextMask& mask = Engine.Render(face, pair);
        EXPECT_EQ(Columns(mask, 0, firstWidth), Engine.Render(face, first).Alpha);
        EXPECT_EQ(Columns(mask, firstWidth, secondWidth), Engine.Render(face, second).Alpha);
    }
}

TEST_P(GlyphFaceTest, KeepsTheBaselineUnderACapitalThatRisesAboveTheAscent) {
    const TFontFace face = GetParam();
    const std::string capital = "\xC3\x89"; // É
    const TTextMask& alone = Engine.Render(face, capital);
    const TTextMask& expected = Ttf.Render(face, capital);
    ASSERT_EQ(alone.Width, expected.Width);
    // SDL_ttf moves the line down to make room for the accent; here it stays, and the accent's
    // top is cut: the same picture, one row higher.
    for (int y = 0; y + 1 < alone.Height; ++y)
        for (int x = 0; x < alone.Width; ++x)
            EXPECT_EQ(At(alone, x, y), At(expected, x, y + 1)) << x << "," << y;
    EXPECT_NE(alone.Alpha, expected.Alpha);
    // Beside it, an H is drawn where it is drawn on its own.
    const TTextMask& h = Engine.Render(face, "H");
    const TTextMask& line = Engine.Render(face, "H" + capital);
    EXPECT_EQ(Columns(line, 0, h.Width), h.Alpha);
}

TEST_P(GlyphFaceTest, CutsGlyphsThatReachOutOfTheLine) {
    const TFontFace face = GetParam();
    // The full block and the box-drawing verticals are taller than the line at both ends.
    for (const char* text : {"\xE2\x96\x88", "\xE2\x94\x82", "\xE2\x96\x88\xC3\x89j\xE2\x94\x82"}) {
        SCOPED_TRACE(text);
        const TTextMask& mask = Engine.Render(face, text);
        ASSERT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
        EXPECT_EQ(mask.Height, Engine.LineHeight(face));
        for (int y = 0; y < mask.Height; ++y) {
            const auto row = mask.Alpha.begin() + std::ptrdiff_t(y) * mask.Width;
            EXPECT_TRUE(std::any_of(row, row + mask.Width, [](auto a) { return a > 64; })) << y;
        }
    }
}

TEST_P(GlyphFaceTest, DrawsCharactersTheFontLacksAsItsPlaceholderBox) {
    const TFontFace face = GetParam();
    const TTextMask placeholder = Engine.Render(face, "\xE6\xBC\xA2"); // 漢
    EXPECT_EQ(placeholder.Alpha, Ttf.Render(face, "\xE6\xBC\xA2").Alpha);
    // A hollow box: ink in the middle of its left and right sides, none in the middle.
    const int middle = placeholder.Height / 2;
    auto ink = [&](int x) { return At(placeholder, x, middle) != 0; };
    int first = 0, last = placeholder.Width - 1;
    while (first < placeholder.Width && !ink(first))
        ++first;
    while (last > first && !ink(last))
        --last;
    ASSERT_LT(first + 2, last);
    EXPECT_FALSE(ink((first + last) / 2));

    for (const char* text : {"\xF0\x9F\x98\x80", "\xEE\x80\x80", "\xF4\x8F\xBF\xBD", "\t", "\x01",
                             "\xC2\x85"}) { // 😀, U+E000, U+10FFFD, controls
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(Engine.Render(face, text).Alpha, placeholder.Alpha);
    }
    for (const char* text : {"a\xF0\x9F\x98\x80z", "\xE6\xBC\xA2\xE5\xAD\x97"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Engine.TextWidth(face, text), Ttf.TextWidth(face, text));
        EXPECT_EQ(Engine.Render(face, text).Alpha, Ttf.Render(face, text).Alpha);
    }
}

TEST_P(GlyphFaceTest, DrawsNothingForCharactersThatOnlySteerOthers) {
    const TFontFace face = GetParam();
    const TTextMask& plain = Engine.Render(face, "ab");
    // The soft hyphen, a zero-width joiner, a variation selector, a byte order mark, a tag.
    for (const char* steering :
         {"\xC2\xAD", "\xE2\x80\x8D", "\xEF\xB8\x8F", "\xEF\xBB\xBF", "\xF3\xA0\x80\x81"}) {
        const std::string text = std::string("a") + steering + "b";
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(Engine.Render(face, text).Alpha, plain.Alpha);
        EXPECT_EQ(Engine.TextWidth(face, text), Ttf.TextWidth(face, text));
        EXPECT_EQ(Engine.TextWidth(face, steering), 0);
    }
}

} // namespace

namespace {

// The larger scales: drawn from glyphs rendered at that size, laid out as the first scale.
class GlyphScaleTest : public GlyphFontEngineTest,
                       public testing::WithParamInterface<std::tuple<TFontFace, int>> {
protected:
    TFontFace Face() const { return std::get<0>(GetParam()); }
    int Scale() const { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(FacesAndScales, GlyphScaleTest,
                         testing::Combine(testing::Values(TFontFace::Arial, TFontFace::System),
                                          testing::Values(2, 3)),
                         [](const testing::TestParamInfo<std::tuple<TFontFace, int>>& info) {
                             return std::string(
                                        FontEngineCases::FaceName(std::get<0>(info.param))) +
                                    "At" + std::to_string(std::get<1>(info.param));
                         });

// The message line at 200 % must not be the 100 % line enlarged: in an enlarged mask every
// square of scale by scale pixels on the grid is of one coverage.
TEST_P(GlyphScaleTest, DrawsFinerThanTheFirstScaleEnlarged) {
    const int s = Scale();
    for (const char* text : {"Press (ESC) to begin", "Jeb's car", "\xCE\xA9 \xD0\x96"}) {
        SCOPED_TRACE(text);
        const TTextMask& mask = Engine.Render(Face(), text, s);
        int squares = 0, mixed = 0;
        for (int y = 0; y + s <= mask.Height; y += s)
            for (int x = 0; x + s <= mask.Width; x += s) {
                ++squares;
                const std::uint8_t first = At(mask, x, y);
                bool same = true;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        same = same && At(mask, x + dx, y + dy) == first;
                mixed += !same;
            }
        EXPECT_GT(mixed, squares / 20) << mixed << " of " << squares;
    }
}

// Each glyph is SDL_ttf's own at that size, kept in sixteen levels of coverage, on the
// baseline of the first scale scaled and centred in its advance scaled: less than a pixel of
// the first scale off where SDL_ttf, rendering the character on its own, puts it.
TEST_P(GlyphScaleTest, DrawsEachGlyphAsTheRendererDrawsItAtThatSize) {
    const int s = Scale();
    for (char c = '!'; c <= '~'; ++c) {
        const std::string text(1, c);
        SCOPED_TRACE(text);
        const TTextMask& mask = Engine.Render(Face(), text, s);
        const TTextMask& expected = Ttf.Render(Face(), text, s);
        ASSERT_EQ(mask.Width, expected.Width);
        ASSERT_EQ(mask.Height, expected.Height);
        int best = 256;
        for (int shift = 1 - s; shift < s; ++shift) {
            int worst = 0;
            for (int y = 0; y < mask.Height; ++y)
                for (int x = 0; x < mask.Width; ++x) {
                    const int from = x - shift;
                    const int want = from >= 0 && from < mask.Width ? At(expected, from, y) : 0;
                    worst = std::max(worst, std::abs(int(At(mask, x, y)) - want));
                }
            best = std::min(best, worst);
        }
        EXPECT_LE(best, 9) << "no shift of less than a pixel brings it within a level of SDL_ttf's";
    }
}

// The line keeps the first scale's layout: each word starts where it starts there, scaled.
TEST_P(GlyphScaleTest, PlacesEachGlyphWhereTheFirstScalePlacesItScaled) {
    const int s = Scale();
    const std::string text = "H o W d l x 4 T H";
    const TTextMask& one = Engine.Render(Face(), text);
    const TTextMask& scaled = Engine.Render(Face(), text, s);
    // The first column with ink after each blank column run.
    auto starts = [](const TTextMask& mask) {
        std::vector<int> out;
        bool inked = false;
        for (int x = 0; x < mask.Width; ++x) {
            bool ink = false;
            for (int y = 0; y < mask.Height; ++y)
                ink = ink || At(mask, x, y) > 127;
            if (ink && !inked)
                out.push_back(x);
            inked = ink;
        }
        return out;
    };
    const std::vector<int> first = starts(one), larger = starts(scaled);
    ASSERT_EQ(first.size(), larger.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NEAR(larger[i], first[i] * s, s) << i;
}

} // namespace
