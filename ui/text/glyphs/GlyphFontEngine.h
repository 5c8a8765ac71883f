#pragma once

#include "ui/text/FontEngine.h"
#include "ui/text/SystemText.h"
#include "ui/text/TextMaskCache.h"
#include "ui/text/glyphs/GlyphTableSource.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct TGlyph;
struct TGlyphFace;
struct TTextRun;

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
// Characters that the tables lack are drawn by the system's fonts (TSystemText) at the face's
// size and weight, on its baseline, and a line with right-to-left text is shown in its visual
// order (TextRuns.h); where the system has no font for a character either, it is the tables'
// placeholder box. A line that the tables draw whole, left to right, never reaches the system.
//
// A rendered mask stays where it is until it has been the least recently used of the cache
// for CacheCapacity other texts, so a caller may keep the reference while it draws.
class TGlyphFontEngine : public TFontEngine {
public:
    static constexpr std::size_t CacheCapacity = TTextMaskCache::Capacity;

    // With the tables of every scale built in (tarnvel_glyphs). Without a system renderer,
    // every character the tables lack is the placeholder box.
    explicit TGlyphFontEngine(TSystemText* system = nullptr);
    // With the larger scales' tables from a source, which must outlive the engine
    // (tarnvel_glyph_engine, without the tables built in).
    explicit TGlyphFontEngine(TGlyphTableSource& scaled, TSystemText* system = nullptr)
        : FScaled(scaled), FSystem(system) {}

    // The em of the face's font in pixels, which the system's fonts are drawn at.
    static int PixelSize(TFontFace face) { return face == TFontFace::System ? 13 : 11; }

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
    // One thing on a line laid out: a glyph of the tables, or a run the system drew.
    struct TPiece {
        char32_t Character = 0;
        std::string Run; // UTF-8; empty for a glyph
        bool RightToLeft = false;
    };

    static const TGlyphFace& Face(TFontFace face);
    static const TGlyph& Glyph(const TGlyphFace& face, char32_t c);
    static bool IsPlaceholder(const TGlyphFace& face, const TGlyph& glyph);
    static bool HasGlyph(const TGlyphFace& face, char32_t c);
    // Whether the tables draw the line as it is stored, glyph after glyph (no character is
    // missing, none runs right to left): the measure is then made as well.
    static bool IsPlain(const TGlyphFace& face, std::string_view utf8, TExtent* extent = nullptr);
    // The plain line drawn from the glyphs of a scale, in its box at scale 1 (its extent),
    // scaled.
    static TTextMask RenderMask(const TGlyphFace& glyphs, std::string_view utf8, int scale,
                                TExtent extent);

    TGlyphTableSource& FScaled;
    // A line that is not plain: its pieces in the order they are shown, then its mask.
    std::vector<TPiece> Pieces(TFontFace face, std::string_view utf8);
    void AddSystemPieces(TFontFace face, const std::u32string& line, const TTextRun& run,
                         std::vector<TPiece>& pieces);
    TTextMask RenderPieces(TFontFace face, const TGlyphFace& glyphs,
                           const std::vector<TPiece>& pieces, int scale);
    // The system's drawing of a run, kept for the next time it is asked for.
    const std::optional<TSystemTextImage>& SystemImage(TFontFace face, const std::string& run,
                                                       bool rightToLeft, int scale);

    TSystemText* FSystem;
    TTextMaskCache FCache;
    std::map<std::tuple<TFontFace, int, bool, std::string>, std::optional<TSystemTextImage>>
        FSystemImages;
};
