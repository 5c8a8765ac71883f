#pragma once

#include "ui/text/glyphs/GlyphTable.h"
#include "ui/text/glyphs/GlyphTableFile.h"
#include "ui/text/glyphs/GlyphTableSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// The glyph tables of the larger scales as files beside the page's program
// (tarnvel-glyphs-N.bin), fetched when a scale first needs one, so that a visit at the first
// scale loads none of them. A page opened from disk, which may not fetch, loads the same bytes
// from the script tarnvel-glyphs-N.js beside it. Until a table has come, and for good where it
// cannot (offline, a file missing or damaged), the engine draws the first scale enlarged; when
// one has come, `arrived` is called, for the windows to be drawn anew.
class TWebGlyphTables : public TGlyphTableSource {
public:
    explicit TWebGlyphTables(std::function<void()> arrived);
    ~TWebGlyphTables() override;
    TWebGlyphTables(const TWebGlyphTables&) = delete;
    TWebGlyphTables& operator=(const TWebGlyphTables&) = delete;

    const TGlyphFace* Face(TFontFace face, int scale) override;

    // The page's side hands over a table's bytes.
    void Arrived(int scale, std::span<const std::uint8_t> bytes);

private:
    std::function<void()> FArrived;
    std::unique_ptr<TGlyphTableFile> FTables[GlyphTableScales - 1];
    bool FAsked[GlyphTableScales - 1] = {};
};
