#pragma once

#include "ui/text/FontEngine.h"
#include "ui/text/glyphs/GlyphTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The faces of one scale above the first as a file (tarnvel_make_glyphs writes them), for a
// program that keeps them out of its executable. Numbers are little-endian:
//   "TVGL", the version, the scale, the number of faces (2: System, Arial), a zero byte;
//   for each face: the ascent and the line height (16 bits), the number of glyphs beyond the
//   common ones (32 bits), then glyph records (offset 32 bits, advance 16, left 8, top 8,
//   width 8, height 8): the placeholder, the GlyphCommonEnd common glyphs, the others in the
//   order of GlyphCodePoints;
//   the length of the packed bitmaps (32 bits) and the bitmaps.
constexpr int GlyphTableFileVersion = 1;

// The file's name for a scale: tarnvel-glyphs-2.bin.
inline std::string GlyphTableFileName(int scale) {
    return "tarnvel-glyphs-" + std::to_string(scale) + ".bin";
}

class TGlyphTableFile {
public:
    // The faces the file holds, or nullptr when it is not a table of this program's glyphs at
    // that scale: from another version or build, cut short, or with a bitmap out of bounds.
    // Every glyph's advance must be the first scale's times the scale, as the engine lays out.
    static std::unique_ptr<TGlyphTableFile> Read(std::span<const std::uint8_t> bytes, int scale);

    const TGlyphFace& Face(TFontFace face) const {
        return FFaces[face == TFontFace::System ? 0 : 1];
    }

private:
    TGlyphTableFile() = default;

    TGlyphFace FFaces[2] = {};
    std::vector<TGlyph> FGlyphs[2]; // the common glyphs, then the others
    std::vector<std::uint8_t> FAlpha;
};
