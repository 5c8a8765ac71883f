#pragma once

#include <cstddef>
#include <cstdint>

// The glyphs of one face, rendered at build time (tools/MakeGlyphs.cpp writes the tables), so
// that the program draws text without a font renderer. Each face is rendered at the scales
// 1 to GlyphTableScales, for windows shown with each pixel a square of that many device pixels;
// at a scale, every measure is in device pixels and every advance is the first scale's times
// the scale, so that a line is laid out alike at each.
//
// A glyph's coverage bitmap is Width by Height pixels, row after row, at Alpha + Offset; its top
// left pixel sits Left columns right of the pen and Top rows below the top of the line. A face
// keeps its bitmaps a byte a pixel, or packed: nibbles, the high one first, each a level of
// coverage from 0 to 15 (255 / 15 apart), where a 0 or a 15 is followed by the length less one
// of a run of that level; a glyph's nibbles start on a byte.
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
    bool Packed;
};

constexpr int GlyphTableScales = 3;

// The faces at the first scale, and the code points of the glyphs that every scale has beyond
// the common ones (the faces' CodePoints point into it).
extern const TGlyphFace GlyphFaceSystem;
extern const TGlyphFace GlyphFaceArial;
extern const char32_t GlyphCodePoints[];

// The faces at the scales 2 to GlyphTableScales, built into programs that link tarnvel_glyphs;
// the web keeps them in files beside the program instead (GlyphTableFile.h).
extern const TGlyphFace GlyphScaledFaceSystem[GlyphTableScales - 1];
extern const TGlyphFace GlyphScaledFaceArial[GlyphTableScales - 1];
