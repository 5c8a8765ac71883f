#include "ui/text/glyphs/GlyphFontEngine.h"

#include "ui/runtime/Utf8.h"
#include "ui/text/glyphs/GlyphTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Calls f(c) for each character; a byte that starts no well-formed sequence stands for U+FFFD.
template <typename F> void ForEachCharacter(std::string_view utf8, F f) {
    while (!utf8.empty()) {
        const std::size_t length = Utf8::SequenceLength(utf8);
        if (length == 0) {
            f(U'\uFFFD');
            utf8.remove_prefix(1);
            continue;
        }
        const auto byte = [&](std::size_t i) {
            return char32_t(static_cast<unsigned char>(utf8[i]));
        };
        char32_t c = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (byte(i) & 0x3F);
        f(c);
        utf8.remove_prefix(length);
    }
}

// Characters that only steer others (the soft hyphen, joiners, direction marks, variation
// selectors, tags) take no room and draw nothing, as in the shaper that TTtfFontEngine uses,
// rather than a placeholder after every emoji that asks for its colour form.
bool IsDefaultIgnorable(char32_t c) {
    struct TRange {
        char32_t First, Last;
    };
    static constexpr TRange ranges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    if (c < ranges[0].First)
        return false;
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const TRange& r) { return c >= r.First && c <= r.Last; });
}

constexpr TGlyph Nothing = {0, 0, 0, 0, 0, 0};

} // namespace

const TGlyphFace& TGlyphFontEngine::Face(TFontFace face) {
    return face == TFontFace::System ? GlyphFaceSystem : GlyphFaceArial;
}

const TGlyph& TGlyphFontEngine::Glyph(const TGlyphFace& face, char32_t c) {
    if (IsDefaultIgnorable(c))
        return Nothing;
    if (c < GlyphCommonEnd)
        return face.Common[c];
    const char32_t* end = face.CodePoints + face.GlyphCount;
    const char32_t* found = std::lower_bound(face.CodePoints, end, c);
    if (found == end || *found != c)
        return face.Placeholder;
    return face.Glyphs[found - face.CodePoints];
}

TGlyphFontEngine::TExtent TGlyphFontEngine::Measure(const TGlyphFace& face, std::string_view utf8) {
    // A glyph may reach left of its pen or right of its advance; the line takes in all of it.
    int pen = 0, left = 0, right = 0;
    ForEachCharacter(utf8, [&](char32_t c) {
        const TGlyph& glyph = Glyph(face, c);
        left = std::min(left, pen + glyph.Left);
        right = std::max(right, pen + glyph.Left + glyph.Width);
        pen += glyph.Advance;
    });
    right = std::max(right, pen);
    return {right - left, -left};
}

int TGlyphFontEngine::LineHeight(TFontFace face) {
    return Face(face).LineHeight;
}

int TGlyphFontEngine::TextWidth(TFontFace face, std::string_view utf8) {
    return Measure(Face(face), utf8).Width;
}

const TTextMask& TGlyphFontEngine::Render(TFontFace face, std::string_view utf8) {
    if (const TTextMask* mask = FCache.Find(face, utf8))
        return *mask;
    return FCache.Add(face, utf8, RenderMask(Face(face), utf8));
}

TTextMask TGlyphFontEngine::RenderMask(const TGlyphFace& face, std::string_view utf8) {
    const TExtent extent = Measure(face, utf8);
    TTextMask mask;
    mask.Width = extent.Width;
    mask.Height = face.LineHeight;
    mask.Alpha.assign(std::size_t(mask.Width) * mask.Height, 0);
    int pen = extent.Origin;
    ForEachCharacter(utf8, [&](char32_t c) {
        const TGlyph& glyph = Glyph(face, c);
        const std::uint8_t* source = face.Alpha + glyph.Offset;
        // Rows above or below the line are cut off. Where glyphs overlap, their coverage is
        // combined as SDL_ttf combines it, so that a line looks the same from either engine.
        for (int row = 0; row < glyph.Height; ++row, source += glyph.Width) {
            const int y = glyph.Top + row;
            if (y < 0 || y >= mask.Height)
                continue;
            std::uint8_t* out = mask.Alpha.data() + std::size_t(y) * mask.Width + pen + glyph.Left;
            for (int x = 0; x < glyph.Width; ++x)
                out[x] |= source[x];
        }
        pen += glyph.Advance;
    });
    return mask;
}
