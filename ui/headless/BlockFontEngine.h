#pragma once

#include "ui/text/FontEngine.h"

#include <map>
#include <string>
#include <tuple>

// A font of solid blocks, one fixed-width cell per character: for tests whose layout must not
// depend on the real glyphs, and for benchmarks that leave text rendering out. A block needs
// no finer drawing: at a scale, each of its pixels is a square.
class TBlockFontEngine : public TFontEngine {
public:
    static constexpr int CellWidth = 7;

    using TFontEngine::Render;
    int LineHeight(TFontFace face) override { return face == TFontFace::System ? 16 : 13; }
    int TextWidth(TFontFace face, std::string_view utf8) override;
    const TTextMask& Render(TFontFace face, std::string_view utf8, int scale) override;

private:
    std::map<std::tuple<TFontFace, int, std::string>, TTextMask> FCache;
};
