#pragma once

#include "ui/text/FontEngine.h"
#include "ui/text/TextMaskCache.h"

#include <cstddef>
#include <string>
#include <string_view>

struct TGlyph;
struct TGlyphFace;

// Draws the class library's two faces from glyphs rendered at build time (GlyphTable.h), so
// the program needs no font renderer: Arial is Liberation Sans' regular style at 11 pixels,
// the system font its bold style at 13, as TTtfFontEngine renders them. A line is laid out as
// the desktop lays out its text, each glyph at the sum of the advances before it, without
// kerning; what a glyph has above or below the line is cut, and the baseline never moves.
// At the scales that the tables hold (1 to GlyphTableScales) a line is drawn from the glyphs
// rendered at that size; at a larger scale, from the largest table whose scale divides it, each
// of its pixels a square.
//
// A rendered mask stays where it is until it has been the least recently used of the cache
// for CacheCapacity other texts, so a caller may keep the reference while it draws.
class TGlyphFontEngine : public TFontEngine {
public:
    static constexpr std::size_t CacheCapacity = TTextMaskCache::Capacity;

    using TFontEngine::Render;
    int LineHeight(TFontFace face) override;
    int TextWidth(TFontFace face, std::string_view utf8) override;
    const TTextMask& Render(TFontFace face, std::string_view utf8, int scale) override;

    std::size_t CachedMasks() const { return FCache.Size(); }

private: // Where a line's glyphs go: the pen starts Origin columns into a mask Width columns wide.
    struct TExtent {
        int Width = 0;
        int Origin = 0;
    };

    static const TGlyphFace& Face(TFontFace face, int scale = 1);
    static const TGlyph& Glyph(const TGlyphFace& face, char32_t c);
    static TExtent Measure(const TGlyphFace& face, std::string_view utf8);
    // The line at a scale that the tables hold, in the box of the line at scale 1, scaled.
    static TTextMask RenderMask(TFontFace face, std::string_view utf8, int scale);

    TTextMaskCache FCache;
};
