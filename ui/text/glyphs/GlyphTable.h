#pragma once

#include <cstddef>
#include <cstdint>

// The glyphs of one face, rendered at build time (tools/MakeGlyphs.cpp writes the tables), so
// that the program draws text without a font renderer.
//
// A glyph's coverage bitmap is Width by Height bytes, row after row, at Alpha + Offset; its top
// left pixel sits Left columns right of the pen and Top rows below the top of the line.
struct TGlyph {
    std::uint32_t Offset;
    std::int16_t Advance;
    std::int8_t Left;
    std::int8_t Top;
    std::uint8_t Width;
    std::uint8_t Height;
};

// The Latin letters of Western and Central European languages: their glyphs are looked up
// directly, and they and their bitmaps lie together, apart from the rest, so that the usual
// text keeps little of the tables in memory.
constexpr char32_t GlyphCommonEnd = 0x180;

struct TGlyphFace {
    int Ascent;
    int LineHeight;
    // The glyph of every character below GlyphCommonEnd; the placeholder where the font has none.
    const TGlyph* Common;
    // The glyphs of the other characters the font has, sorted by code point.
    const char32_t* CodePoints;
    const TGlyph* Glyphs;
    std::size_t GlyphCount;
    // What the font draws for a character it lacks.
    TGlyph Placeholder;
    const std::uint8_t* Alpha;
};

extern const TGlyphFace GlyphFaceSystem;
extern const TGlyphFace GlyphFaceArial;
