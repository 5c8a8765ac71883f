// The font renderer over the embedded fonts: its metrics, and two engines alive at once.

#include "ui/text/ttf/TtfFontEngine.h"
#include "FontEngineCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

INSTANTIATE_TYPED_TEST_SUITE_P(Ttf, FontEngine, TTtfFontEngine);

namespace {

class TtfFontEngineTest : public testing::Test {
protected:
    TTtfFontEngine Engine;
};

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
                             return FontEngineCases::FaceName(info.param.Face);
                         });

TEST_P(TtfFaceTest, HasTheMetricsOfItsCharacterHeight) {
    const TFaceCase& c = GetParam();
    EXPECT_EQ(TTtfFontEngine::PointSize(c.Face), c.CharacterHeight);
    EXPECT_EQ(Engine.LineHeight(c.Face), c.LineHeight);
    EXPECT_EQ(InkRows(Engine.Render(c.Face, "H")), c.CapitalHeight);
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
    EXPECT_TRUE(FontEngineCases::HasInk(Engine.Render(TFontFace::Arial, "Dog")));
}

} // namespace
