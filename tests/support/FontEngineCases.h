/*
 * Checks a font engine through TextWidth, LineHeight, Render, CachedMasks and its CacheCapacity
 * constant. Masks are compared with the engine's own measurements and not with fixed pixel sizes,
 * so engines with different glyphs can pass the same tests. Render's result is held by reference,
 * and the address of a mask shows whether a text came from the cache again or got a mask of its
 * own. Each test has a newly made engine, and the exact cache counts rely on that engine starting
 * with no masks.
 */
#pragma once

// What every font engine must do, whatever draws its glyphs: a suite typed on the engine,
// instantiated once for each engine by its own test file.

#include "ui/runtime/Utf8.h"
#include "ui/text/FontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace FontEngineCases {

// Any nonzero coverage counts as ink, however faint. An empty mask has none, because any_of is
// false for an empty range.
inline bool HasInk(const TTextMask& mask) {
    return std::any_of(mask.Alpha.begin(), mask.Alpha.end(), [](auto a) { return a != 0; });
}

// Labels failures only. Any face other than System is called Arial, so a face added to Faces needs
// its own name here or its failures carry the wrong label.
inline const char* FaceName(TFontFace face) {
    return face == TFontFace::System ? "System" : "Arial";
}

// The tests that loop over faces take them from here. The cache tests name their faces directly,
// so a face added here is not covered by them.
constexpr TFontFace Faces[] = {TFontFace::Arial, TFontFace::System};

} // namespace FontEngineCases

// The engine is a member built without arguments, so an engine type needs a default constructor.
// The tests reach it through this->Engine because the base class depends on the type parameter,
// where a plain name would not be looked up.
template <class TEngine> class FontEngine : public testing::Test {
protected:
    TEngine Engine;
};

TYPED_TEST_SUITE_P(FontEngine);

TYPED_TEST_P(FontEngine, RendersNothingAsAnEmptyMaskOfTheLineHeight) {
    for (TFontFace face : FontEngineCases::Faces) {
        SCOPED_TRACE(FontEngineCases::FaceName(face));
        EXPECT_EQ(this->Engine.TextWidth(face, ""), 0);
        const TTextMask& mask = this->Engine.Render(face, "");
        EXPECT_EQ(mask.Width, 0);
        // Only the width collapses for empty text. The height stays, so a caller can still place
        // an empty line, and Alpha is empty because 0 times the height is 0.
        EXPECT_EQ(mask.Height, this->Engine.LineHeight(face));
        EXPECT_TRUE(mask.Alpha.empty());
    }
}

TYPED_TEST_P(FontEngine, RendersBlanksAsClearSpace) {
    for (TFontFace face : FontEngineCases::Faces) {
        SCOPED_TRACE(FontEngineCases::FaceName(face));
        const TTextMask& mask = this->Engine.Render(face, "   ");
        EXPECT_GT(mask.Width, 0);
        EXPECT_EQ(mask.Width, this->Engine.TextWidth(face, "   "));
        // The width is widened to size_t before multiplying, so the product is not computed in a
        // narrower type.
        EXPECT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
        EXPECT_FALSE(FontEngineCases::HasInk(mask));
    }
}

// A caption and a line of several hundred pixels: each mask is a whole line high, as wide as
// the text measures, and anti-aliased (mostly covered stems, partly covered edges).
TYPED_TEST_P(FontEngine, RendersALineAsWideAsItMeasures) {
    // 85 repeats of three characters give 255 characters in 340 bytes, since the accented letter
    // takes two bytes.
    std::string longLine;
    for (int i = 0; i < 85; ++i)
        longLine += "Wj\xC3\xA9"; // Wjé
    for (TFontFace face : FontEngineCases::Faces) {
        SCOPED_TRACE(FontEngineCases::FaceName(face));
        EXPECT_GT(this->Engine.TextWidth(face, "Press (ESC) to begin"),
                  this->Engine.TextWidth(face, "Press"));
        // 510 pixels for 255 characters asks for just over 2 pixels a character on average, which
        // makes the line long without tying the test to one font's widths.
        EXPECT_GT(this->Engine.TextWidth(face, longLine), 255 * 2);
        for (const std::string& text : {std::string("Press (ESC) to begin"), longLine}) {
            const TTextMask& mask = this->Engine.Render(face, text);
            EXPECT_EQ(mask.Width, this->Engine.TextWidth(face, text));
            EXPECT_EQ(mask.Height, this->Engine.LineHeight(face));
            // An ASSERT, because the coverage checks below mean little for a mask whose buffer
            // does not match its size.
            ASSERT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
            EXPECT_TRUE(
                std::any_of(mask.Alpha.begin(), mask.Alpha.end(), [](auto a) { return a > 127; }));
            EXPECT_TRUE(std::any_of(mask.Alpha.begin(), mask.Alpha.end(),
                                    [](auto a) { return a > 0 && a < 255; }));
        }
    }
}

// A window shown at a whole scale draws its text at that resolution: the mask is the line's box
// scaled, clear where the line is blank, and cached apart from the other scales.
TYPED_TEST_P(FontEngine, RendersALineAtAScaleInTheLinesBoxScaled) {
    auto& engine = this->Engine;
    for (TFontFace face : FontEngineCases::Faces) {
        for (int scale : {2, 3, 4, 5}) {
            SCOPED_TRACE(std::string(FontEngineCases::FaceName(face)) + " at " +
                         std::to_string(scale));
            // Mixes plain Latin, accented Latin and Cyrillic letters, so that scaling is checked
            // beyond ASCII.
            const std::string text = "Jeb's car \xC3\xA9t\xC3\xA9 \xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2";
            const TTextMask& mask = engine.Render(face, text, scale);
            // TextWidth takes no scale, and the mask must be an exact multiple of it: a text
            // measuring 40 pixels gives 120 at scale 3. An engine that measured the larger glyphs
            // afresh could be off by a few pixels and fail.
            EXPECT_EQ(mask.Width, engine.TextWidth(face, text) * scale);
            EXPECT_EQ(mask.Height, engine.LineHeight(face) * scale);
            ASSERT_EQ(mask.Alpha.size(), std::size_t(mask.Width) * mask.Height);
            EXPECT_TRUE(FontEngineCases::HasInk(mask));
            // The same address means the second call found the cached mask. The next check shows
            // that the scale is part of what the cache looks up, or scale 1 would get this mask as
            // well.
            EXPECT_EQ(&engine.Render(face, text, scale), &mask);
            EXPECT_NE(&engine.Render(face, text, 1), &mask);

            const TTextMask& blank = engine.Render(face, "  ", scale);
            EXPECT_EQ(blank.Width, engine.TextWidth(face, "  ") * scale);
            EXPECT_FALSE(FontEngineCases::HasInk(blank));
            EXPECT_EQ(engine.Render(face, "", scale).Height, engine.LineHeight(face) * scale);
        }
    }
}

TYPED_TEST_P(FontEngine, DrawsCharactersTheFontLacksAsPlaceholders) {
    for (TFontFace face : FontEngineCases::Faces) {
        // The first two texts hold nothing but characters the font lacks, so their ink must come
        // from placeholders. In the third, the letters on either side have ink of their own, and
        // it checks the width of mixed text.
        for (const char* text : {"\xF0\x9F\x98\x80", "\xE6\xBC\xA2\xE5\xAD\x97", // 😀, 漢字
                                 "a\xF0\x9F\x98\x80z"}) {
            SCOPED_TRACE(std::string(FontEngineCases::FaceName(face)) + " " + text);
            const TTextMask& mask = this->Engine.Render(face, text);
            EXPECT_EQ(mask.Width, this->Engine.TextWidth(face, text));
            EXPECT_GT(mask.Width, 0);
            EXPECT_TRUE(FontEngineCases::HasInk(mask));
        }
    }
}

// Bytes that are not UTF-8 are drawn as the replacement characters they stand for.
TYPED_TEST_P(FontEngine, DrawsMalformedBytesAsReplacementCharacters) {
    for (TFontFace face : FontEngineCases::Faces) {
        // In order: a byte that never occurs in UTF-8, a three-byte sequence cut short, an
        // overlong slash, an encoded surrogate, a four-byte sequence cut short after a letter, a
        // lone continuation byte, and a zero byte inside the text. The first literal is split
        // because the hex escape would otherwise take the b as another digit. The last gives its
        // length, 3, because the string would otherwise end at the zero byte.
        for (const std::string& text :
             {std::string("a\xFF"
                          "b"),
              std::string("\xE2\x82"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
              std::string("z\xF0\x9F\x98"), std::string(1, '\x80'), std::string("a\0b", 3)}) {
            SCOPED_TRACE(std::string(FontEngineCases::FaceName(face)) + " " +
                         testing::PrintToString(text));
            const TTextMask& mask = this->Engine.Render(face, text);
            // The second Render may add a mask to the cache while the first is still held by
            // reference, so this also relies on masks staying where they are.
            EXPECT_EQ(mask.Alpha, this->Engine.Render(face, Utf8::Sanitize(text)).Alpha);
            EXPECT_EQ(mask.Width, this->Engine.TextWidth(face, text));
            EXPECT_TRUE(FontEngineCases::HasInk(mask));
        }
    }
}

TYPED_TEST_P(FontEngine, KeepsAMaskInPlaceWhileItIsInUse) {
    auto& engine = this->Engine;
    const std::size_t capacity = TypeParam::CacheCapacity;
    const TTextMask& vorns = engine.Render(TFontFace::Arial, "Vorns");
    // A copy, not a reference: comparing the cached mask with itself would not show that its
    // pixels had changed.
    const TTextMask copy = vorns;
    // Drawing other captions in between, short of filling the cache, moves nothing.
    for (std::size_t i = 0; i + 1 < capacity; ++i)
        engine.Render(TFontFace::Arial, "caption " + std::to_string(i));
    const TTextMask& again = engine.Render(TFontFace::Arial, "Vorns");
    EXPECT_EQ(&again, &vorns);
    EXPECT_EQ(again.Alpha, copy.Alpha);
    // Using it made it the most recent again: it outlives a whole cache of newer texts but one.
    for (std::size_t i = 0; i + 1 < capacity; ++i)
        engine.Render(TFontFace::Arial, "other " + std::to_string(i));
    // With a capacity of 4, the first loop adds three captions beside this text and fills the
    // cache, and the second loop's three texts push out those captions. An engine that evicted by
    // order of insertion alone would have dropped this text at the first of them.
    EXPECT_EQ(&engine.Render(TFontFace::Arial, "Vorns"), &vorns);
    EXPECT_EQ(engine.CachedMasks(), capacity);
}

TYPED_TEST_P(FontEngine, BoundsTheCacheAndRendersEvictedTextsAgain) {
    auto& engine = this->Engine;
    const std::size_t capacity = TypeParam::CacheCapacity;
    // Copied because the loop below evicts this mask, after which a reference to it could no
    // longer be used.
    const TTextMask first = engine.Render(TFontFace::System, "Tarnvel");
    // Three times the capacity in distinct texts, 12 for a capacity of 4, so the cache fills and
    // then evicts many times over. The bound is checked after each one, which catches a cache that
    // overshoots and trims later.
    for (int i = 0; i < 3 * int(capacity); ++i) {
        engine.Render(TFontFace::System, "score " + std::to_string(i));
        EXPECT_LE(engine.CachedMasks(), capacity);
    }
    EXPECT_EQ(engine.CachedMasks(), capacity);
    const TTextMask& again = engine.Render(TFontFace::System, "Tarnvel");
    EXPECT_EQ(again.Width, first.Width);
    EXPECT_EQ(again.Alpha, first.Alpha);
}

TYPED_TEST_P(FontEngine, MeasuresWithoutFillingTheCache) {
    EXPECT_GT(this->Engine.TextWidth(TFontFace::Arial, "Dukes"), 0);
    // Layout code may measure many texts it never draws, and those must not push drawn masks out.
    EXPECT_EQ(this->Engine.CachedMasks(), 0u);
    this->Engine.Render(TFontFace::Arial, "Dukes");
    EXPECT_EQ(this->Engine.CachedMasks(), 1u);
}

TYPED_TEST_P(FontEngine, KeepsTheFacesApartInTheCache) {
    auto& engine = this->Engine;
    const TTextMask& arial = engine.Render(TFontFace::Arial, "Jeb");
    const TTextMask& system = engine.Render(TFontFace::System, "Jeb");
    EXPECT_NE(&arial, &system);
    EXPECT_EQ(arial.Height, engine.LineHeight(TFontFace::Arial));
    EXPECT_EQ(system.Height, engine.LineHeight(TFontFace::System));
    // The same text must differ in width between the faces, so a mask handed out for the wrong
    // face would show here as well as in the addresses.
    EXPECT_NE(arial.Width, system.Width);
    EXPECT_EQ(&engine.Render(TFontFace::Arial, "Jeb"), &arial);
    EXPECT_EQ(engine.CachedMasks(), 2u);
}

// Each TYPED_TEST_P above has to be listed here, since gtest checks the list against the tests
// defined. A new test goes above this line and into the list.
REGISTER_TYPED_TEST_SUITE_P(FontEngine, RendersNothingAsAnEmptyMaskOfTheLineHeight,
                            RendersBlanksAsClearSpace, RendersALineAsWideAsItMeasures,
                            RendersALineAtAScaleInTheLinesBoxScaled,
                            DrawsCharactersTheFontLacksAsPlaceholders,
                            DrawsMalformedBytesAsReplacementCharacters,
                            KeepsAMaskInPlaceWhileItIsInUse,
                            BoundsTheCacheAndRendersEvictedTextsAgain,
                            MeasuresWithoutFillingTheCache, KeepsTheFacesApartInTheCache);
