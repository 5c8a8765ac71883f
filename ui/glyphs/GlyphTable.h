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

struct TGlyphFace {
    int Ascent;
    int LineHeight;
    // Sorted, and kept apart from the glyphs so that looking one up touches little memory.
    const char32_t* CodePoints;
    const TGlyph* Glyphs;
    std::size_t GlyphCount;
    // What the font draws for a character it lacks.
    TGlyph Placeholder;
    const std::uint8_t* Alpha;
};

extern const TGlyphFace GlyphFaceSystem;
extern const TGlyphFace GlyphFaceArial;
