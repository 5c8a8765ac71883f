#include "ui/text/ttf/TtfFontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class TtfFontEngineTest : public testing::Test {
protected:
    TTtfFontEngine Engine;
};

bool HasInk(const TTextMask& mask) {
    return std::any_of(mask.Alpha.begin(), mask.Alpha.end(), [](auto a) { return a != 0; });
}

// The rows in which some pixel is more than half covered.
int InkRows(const TTextMask& mask) {
    int rows = 0;
    for (int y = 0; y < mask.Height; ++y) {
        auto row = mask.Alpha.begin() + std::ptrdiff_t(y) * mask.Width;
        rows += std::any_of(row, row + mask.Width, [](auto a) { return a > 127; });
    }
    return rows;
}

struct TFaceCase {
    TFontFace Face;
    int CharacterHeight;
    int LineHeight;
    int CapitalHeight;
};

class TtfFaceTest : public TtfFontEngineTest, public testing::WithParamInterface<TFaceCase> {};

// Liberation Sans' ascender and descender together are 1.117 em, rounded up by FreeType per
// side; its capitals are 0.716 em tall, which hinting rounds to whole pixels.
INSTANTIATE_TEST_SUITE_P(Faces, TtfFaceTest,
                         testing::Values(TFaceCase{TFontFace::Arial, 11, 13, 8},
                                         TFaceCase{TFontFace::System, 13, 15, 10}),
                         [](const testing::TestParamInfo<TFaceCase>& info) {
                             return info.param.Face == TFontFace::Arial ? "Arial" : "System";
                         });

TEST_P(TtfFaceTest, HasTheMetricsOfItsCharacterHeight) {
    const TFaceCase& c = GetParam();
    EXPECT_EQ(TTtfFontEngine::PointSize(c.Face), c.CharacterHeight);
    EXPECT_EQ(Engine.LineHeight(c.Face), c.LineHeight);
    EXPECT_EQ(InkRows(Engine.Render(c.Face, "H")), c.CapitalHeight);
}

TEST_P(TtfFaceTest, RendersACaptionAsWideAsItMeasures) {
    const TFontFace face = GetParam().Face;
    const std::string caption = "Press (ESC) to begin";
    const int width = Engine.TextWidth(face, caption);
    EXPECT_GT(width, Engine.TextWidth(face, "Press"));
    const TTextMask& mask = Engine.Render(face, caption);
    EXPECT_EQ(mask.Width, width);
    EXPECT_EQ(mask.Height, Engine.LineHeight(face));
    ASSERT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
    // Anti-aliased: mostly covered stems and partly covered edges.
    EXPECT_TRUE(std::any_of(mask.Alpha.begin(), mask.Alpha.end(), [](auto a) { return a > 127; }));
    EXPECT_TRUE(
        std::any_of(mask.Alpha.begin(), mask.Alpha.end(), [](auto a) { return a > 0 && a < 255; }));
}

TEST_P(TtfFaceTest, RendersNothingAsAnEmptyMaskOfTheLineHeight) {
    const TFontFace face = GetParam().Face;
    EXPECT_EQ(Engine.TextWidth(face, ""), 0);
    const TTextMask& mask = Engine.Render(face, "");
    EXPECT_EQ(mask.Width, 0);
    EXPECT_EQ(mask.Height, Engine.LineHeight(face));
    EXPECT_TRUE(mask.Alpha.empty());
}

TEST_P(TtfFaceTest, RendersBlanksAsClearSpace) {
    const TFontFace face = GetParam().Face;
    const TTextMask& mask = Engine.Render(face, "   ");
    EXPECT_GT(mask.Width, 0);
    EXPECT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
    EXPECT_FALSE(HasInk(mask));
}

TEST_P(TtfFaceTest, DrawsCharactersTheFontLacksAsPlaceholders) {
    const TFontFace face = GetParam().Face;
    for (const char* text :
         {"\xF0\x9F\x98\x80", "\xE6\xBC\xA2\xE5\xAD\x97", "a\xF0\x9F\x98\x80z"}) {
        SCOPED_TRACE(text);
        const TTextMask& mask = Engine.Render(face, text);
        EXPECT_EQ(mask.Width, Engine.TextWidth(face, text));
        EXPECT_GT(mask.Width, 0);
        EXPECT_TRUE(HasInk(mask));
    }
}

TEST_F(TtfFontEngineTest, KeepsAMaskInPlaceWhileItIsInUse) {
    const TTextMask& vorns = Engine.Render(TFontFace::Arial, "Vorns");
    const TTextMask copy = vorns;
    // Drawing other captions in between, short of filling the cache, moves nothing.
    for (std::size_t i = 0; i + 1 < TTtfFontEngine::CacheCapacity; ++i)
        Engine.Render(TFontFace::Arial, "caption " + std::to_string(i));
    const TTextMask& again = Engine.Render(TFontFace::Arial, "Vorns");
    EXPECT_EQ(&again, &vorns);
    EXPECT_EQ(again.Alpha, copy.Alpha);
    // Using it made it the most recent again: it outlives a whole cache of newer texts but one.
    for (std::size_t i = 0; i + 1 < TTtfFontEngine::CacheCapacity; ++i)
        Engine.Render(TFontFace::Arial, "other " + std::to_string(i));
    EXPECT_EQ(&Engine.Render(TFontFace::Arial, "Vorns"), &vorns);
}

TEST_F(TtfFontEngineTest, BoundsTheCacheAndRendersEvictedTextsAgain) {
    const TTextMask first = Engine.Render(TFontFace::System, "Tarnvel");
    for (int i = 0; i < 3 * int(TTtfFontEngine::CacheCapacity); ++i) {
        Engine.Render(TFontFace::System, "score " + std::to_string(i));
        EXPECT_LE(Engine.CachedMasks(), TTtfFontEngine::CacheCapacity);
    }
    const TTextMask& again = Engine.Render(TFontFace::System, "Tarnvel");
    EXPECT_EQ(again.Width, first.Width);
    EXPECT_EQ(again.Alpha, first.Alpha);
}

TEST_F(TtfFontEngineTest, KeepsTheFacesApartInTheCache) {
    const TTextMask& arial = Engine.Render(TFontFace::Arial, "Jeb");
    const TTextMask& system = Engine.Render(TFontFace::System, "Jeb");
    EXPECT_NE(&arial, &system);
    EXPECT_EQ(arial.Height, Engine.LineHeight(TFontFace::Arial));
    EXPECT_EQ(system.Height, Engine.LineHeight(TFontFace::System));
    EXPECT_EQ(&Engine.Render(TFontFace::Arial, "Jeb"), &arial);
}

TEST_F(TtfFontEngineTest, OutlivesASecondEngine) {
    // SDL_ttf counts its starts: closing one engine must leave another one working.
    const TTextMask before = Engine.Render(TFontFace::Arial, "Sheriff");
    {
        TTtfFontEngine second;
        EXPECT_EQ(second.Render(TFontFace::Arial, "Sheriff").Alpha, before.Alpha);
    }
    EXPECT_EQ(Engine.Render(TFontFace::Arial, "Dog").Width,
              Engine.TextWidth(TFontFace::Arial, "Dog"));
    EXPECT_TRUE(HasInk(Engine.Render(TFontFace::Arial, "Dog")));
}

} // namespace
