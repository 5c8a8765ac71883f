#pragma once

#include "ui/text/FontEngine.h"
#include "ui/text/TextMaskCache.h"
#include "ui/text/glyphs/GlyphTableSource.h"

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
// of its pixels a square. The first scale's table is built in; the others come from a source
// (GlyphTableSource.h), and while a source has not the one a scale needs, the line is the first
// scale's enlarged, drawn anew from the table once it has come.
//
// A rendered mask stays where it is until it has been the least recently used of the cache
// for CacheCapacity other texts, so a caller may keep the reference while it draws.
class TGlyphFontEngine : public TFontEngine {
public:
    static constexpr std::size_t CacheCapacity = TTextMaskCache::Capacity;

    // With the tables of every scale built in (tarnvel_glyphs).
    TGlyphFontEngine();
    // With the larger scales' tables from a source, which must outlive the engine
    // (tarnvel_glyph_engine, without the tables built in).
    explicit TGlyphFontEngine(TGlyphTableSource& scaled) : FScaled(scaled) {}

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

    static const TGlyphFace& Face(TFontFace face);
    static const TGlyph& Glyph(const TGlyphFace& face, char32_t c);
    static TExtent Measure(const TGlyphFace& face, std::string_view utf8);
    // The line drawn from the glyphs of a scale, in the box of the line at scale 1, scaled.
    static TTextMask RenderMask(TFontFace face, const TGlyphFace& glyphs, std::string_view utf8,
                                int scale);

    TGlyphTableSource& FScaled;
    TTextMaskCache FCache;
};
