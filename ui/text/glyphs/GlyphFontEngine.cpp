#include "ui/text/glyphs/GlyphFontEngine.h"

#include "ui/runtime/Utf8.h"
#include "ui/text/glyphs/GlyphTable.h"

#include <algorithm>
#include <iterator>
#include <vector>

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

// A packed bitmap's pixels, in the order they are stored (GlyphTable.h).
void Unpack(const std::uint8_t* packed, std::size_t pixels, std::vector<std::uint8_t>& out) {
    out.resize(pixels);
    std::size_t nibble = 0;
    auto next = [&] {
        const std::uint8_t byte = packed[nibble / 2];
        return (nibble++ % 2 == 0 ? byte >> 4 : byte) & 0x0F;
    };
    for (std::size_t i = 0; i < pixels;) {
        const int level = next();
        const std::size_t run = level == 0 || level == 15 ? std::size_t(next()) + 1 : 1;
        std::fill_n(out.begin() + std::ptrdiff_t(i), std::min(run, pixels - i),
                    std::uint8_t(level * 17));
        i += run;
    }
}

// Each pixel of the mask as a square of factor by factor pixels.
TTextMask Enlarged(const TTextMask& mask, int factor) {
    TTextMask out;
    out.Width = mask.Width * factor;
    out.Height = mask.Height * factor;
    out.Alpha.resize(std::size_t(out.Width) * out.Height);
    auto target = out.Alpha.begin();
    for (int y = 0; y < mask.Height; ++y) {
        const auto row = target;
        for (int x = 0; x < mask.Width; ++x)
            target = std::fill_n(target, factor, mask.Alpha[std::size_t(y) * mask.Width + x]);
        for (int repeat = 1; repeat < factor; ++repeat)
            target = std::copy(row, row + out.Width, target);
    }
    return out;
}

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

const TTextMask& TGlyphFontEngine::Render(TFontFace face, std::string_view utf8, int scale) {
    scale = std::max(scale, 1);
    int table = std::min(scale, GlyphTableScales);
    while (scale % table != 0)
        --table;
    const TGlyphFace* glyphs = table == 1 ? &Face(face) : FScaled.Face(face, table);
    // A line enlarged from the first scale while its table has not come is cached apart, so
    // that the table's own takes its place once it has, and the enlarged one is forgotten in
    // time like any other.
    const int key = glyphs ? scale : -scale;
    if (!glyphs)
        table = 1;
    if (const TTextMask* mask = FCache.Find(face, key, utf8))
        return *mask;
    if (table == scale)
        return FCache.Add(face, key, utf8, RenderMask(face, *glyphs, utf8, scale));
    return FCache.Add(face, key, utf8, Enlarged(Render(face, utf8, table), scale / table));
}

TTextMask TGlyphFontEngine::RenderMask(TFontFace face, const TGlyphFace& glyphs,
                                       std::string_view utf8, int scale) {
    const TExtent extent = Measure(Face(face), utf8);
    TTextMask mask;
    mask.Width = extent.Width * scale;
    mask.Height = glyphs.LineHeight;
    mask.Alpha.assign(std::size_t(mask.Width) * mask.Height, 0);
    int pen = extent.Origin * scale;
    std::vector<std::uint8_t> unpacked;
    ForEachCharacter(utf8, [&](char32_t c) {
        const TGlyph& glyph = Glyph(glyphs, c);
        const std::uint8_t* source = glyphs.Alpha + glyph.Offset;
        if (glyphs.Packed) {
            Unpack(source, std::size_t(glyph.Width) * glyph.Height, unpacked);
            source = unpacked.data();
        }
        // Rows above or below the line are cut off, and so are columns that a larger glyph
        // reaches beyond the line's box. Where glyphs overlap, their coverage is combined as
        // SDL_ttf combines it, so that a line looks the same from either engine.
        // Copied into locals: the bytes written could alias anything referred to.
        const int left = pen + glyph.Left, width = glyph.Width, height = glyph.Height;
        const int first = std::max(0, -left);
        const int last = std::min(width, mask.Width - left);
        for (int row = 0; row < height; ++row, source += width) {
            const int y = glyph.Top + row;
            if (y < 0 || y >= mask.Height)
                continue;
            std::uint8_t* out = mask.Alpha.data() + std::size_t(y) * mask.Width + (left + first);
            const std::uint8_t* from = source + first;
            for (int x = 0; x < last - first; ++x)
                out[x] |= from[x];
        }
        pen += glyph.Advance;
    });
    return mask;
}
