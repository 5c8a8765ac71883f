#include "ui/text/glyphs/GlyphFontEngine.h"

#include "ui/runtime/Utf8.h"
#include "ui/text/Bidi.h"
#include "ui/text/Graphemes.h"
#include "ui/text/TextRuns.h"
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

// Each pixel of a picture as a square of factor by factor pixels.
template <typename T>
std::vector<T> Enlarged(const std::vector<T>& pixels, int width, int height, int factor) {
    std::vector<T> out(std::size_t(width) * height * factor * factor);
    auto target = out.begin();
    for (int y = 0; y < height; ++y) {
        const auto row = target;
        for (int x = 0; x < width; ++x)
            target = std::fill_n(target, factor, pixels[std::size_t(y) * width + x]);
        for (int repeat = 1; repeat < factor; ++repeat)
            target = std::copy(row, row + std::ptrdiff_t(width) * factor, target);
    }
    return out;
}

TTextMask Enlarged(const TTextMask& mask, int factor) {
    TTextMask out;
    out.Width = mask.Width * factor;
    out.Height = mask.Height * factor;
    out.Alpha = Enlarged(mask.Alpha, mask.Width, mask.Height, factor);
    if (!mask.Colour.empty())
        out.Colour = Enlarged(mask.Colour, mask.Width, mask.Height, factor);
    return out;
}

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    ForEachCharacter(utf8, [&](char32_t c) { out += c; });
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether a character of a line, which the tables have, leaves the line as it is stored: it
// runs left to right or is neutral. Below the Hebrew block every character does.
bool KeepsTheOrder(char32_t c) {
    if (c < 0x590)
        return true;
    const Bidi::TClass k = Bidi::ClassOf(c);
    return k != Bidi::TClass::R && k != Bidi::TClass::AL && k != Bidi::TClass::AN;
}

// The most system drawings kept; a line draws few, and the same ones again.
constexpr std::size_t SystemImageCapacity = 256;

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

bool TGlyphFontEngine::IsPlaceholder(const TGlyphFace& face, const TGlyph& glyph) {
    const TGlyph& p = face.Placeholder;
    // The common table holds a copy of the placeholder's record where the font has no glyph.
    return &glyph == &p ||
           (&glyph != &Nothing && glyph.Offset == p.Offset && glyph.Width == p.Width &&
            glyph.Height == p.Height && glyph.Advance == p.Advance);
}

bool TGlyphFontEngine::HasGlyph(const TGlyphFace& face, char32_t c) {
    return !IsPlaceholder(face, Glyph(face, c));
}

bool TGlyphFontEngine::IsPlain(const TGlyphFace& face, std::string_view utf8, TExtent* extent) {
    int pen = 0, left = 0, right = 0;
    bool plain = true;
    ForEachCharacter(utf8, [&](char32_t c) {
        const TGlyph& glyph = Glyph(face, c);
        // Above the Hebrew block, what steers others (direction marks, joiners, the emoji
        // selector) needs the layout as well.
        if (plain &&
            (IsPlaceholder(face, glyph) || !KeepsTheOrder(c) || (c >= 0x590 && &glyph == &Nothing)))
            plain = false;
        left = std::min(left, pen + glyph.Left);
        right = std::max(right, pen + glyph.Left + glyph.Width);
        pen += glyph.Advance;
    });
    if (extent) {
        right = std::max(right, pen);
        *extent = {right - left, -left};
    }
    return plain;
}

int TGlyphFontEngine::LineHeight(TFontFace face) {
    return Face(face).LineHeight;
}

int TGlyphFontEngine::TextWidth(TFontFace face, std::string_view utf8) {
    TExtent extent;
    if (IsPlain(Face(face), utf8, &extent))
        return extent.Width;
    // A line the system helps to draw is measured by its mask, which the paint then takes.
    return Render(face, utf8, 1).Width;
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
    if (table == scale) {
        TExtent extent;
        if (IsPlain(Face(face), utf8, &extent))
            return FCache.Add(face, key, utf8, RenderMask(*glyphs, utf8, scale, extent));
        return FCache.Add(face, key, utf8, RenderPieces(face, *glyphs, Pieces(face, utf8), scale));
    }
    return FCache.Add(face, key, utf8, Enlarged(Render(face, utf8, table), scale / table));
}

TTextMask TGlyphFontEngine::RenderMask(const TGlyphFace& glyphs, std::string_view utf8, int scale,
                                       TExtent extent) {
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

std::vector<TGlyphFontEngine::TPiece> TGlyphFontEngine::Pieces(TFontFace face,
                                                               std::string_view utf8) {
    const TGlyphFace& glyphs = Face(face);
    const std::u32string line = Decode(utf8);
    std::vector<TPiece> pieces;
    for (const TTextRun& run :
         VisualRuns(line, [&glyphs](char32_t c) { return HasGlyph(glyphs, c); })) {
        if (run.System) {
            AddSystemPieces(face, line, run, pieces);
            continue;
        }
        if (!run.RightToLeft()) {
            for (std::size_t i = run.First; i < run.First + run.Count; ++i)
                pieces.push_back({line[i], {}, false});
            continue;
        }
        // Right to left: cluster after cluster from the last, each mirrored where it has a
        // mirror image (a right-to-left run of the tables has no marks).
        const std::size_t end = run.First + run.Count;
        for (std::size_t i = end; i-- > run.First;)
            pieces.push_back({Bidi::Mirrored(line[i]), {}, true});
    }
    return pieces;
}

void TGlyphFontEngine::AddSystemPieces(TFontFace face, const std::u32string& line,
                                       const TTextRun& run, std::vector<TPiece>& pieces) {
    const bool rtl = run.RightToLeft();
    const std::u32string_view text = std::u32string_view(line).substr(run.First, run.Count);
    std::string whole = Encode(text);
    if (SystemImage(face, whole, rtl, 1)) {
        pieces.push_back({0, std::move(whole), rtl});
        return;
    }
    // Something in the run has no font: the clusters that the system can draw are drawn in
    // runs as long as they come, the others by the tables (their placeholder boxes).
    struct TGroup {
        std::size_t Start, End;
        bool System;
    };
    std::vector<TGroup> groups;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = Graphemes::ClusterEnd(text, start);
        const bool system =
            SystemImage(face, Encode(text.substr(start, end - start)), rtl, 1).has_value();
        if (!groups.empty() && groups.back().System == system)
            groups.back().End = end;
        else
            groups.push_back({start, end, system});
        start = end;
    }
    if (rtl)
        std::reverse(groups.begin(), groups.end());
    for (const TGroup& group : groups) {
        const std::u32string_view part = text.substr(group.Start, group.End - group.Start);
        std::string utf8 = Encode(part);
        if (group.System && SystemImage(face, utf8, rtl, 1)) {
            pieces.push_back({0, std::move(utf8), rtl});
            continue;
        }
        for (char32_t c : part)
            pieces.push_back({c, {}, rtl});
    }
}

const std::optional<TSystemTextImage>&
TGlyphFontEngine::SystemImage(TFontFace face, const std::string& run, bool rightToLeft, int scale) {
    auto key = std::make_tuple(face, scale, rightToLeft, run);
    auto found = FSystemImages.find(key);
    if (found != FSystemImages.end())
        return found->second;
    if (FSystemImages.size() >= SystemImageCapacity)
        FSystemImages.clear();
    std::optional<TSystemTextImage> image;
    if (FSystem) {
        TSystemTextRun request;
        request.Utf8 = run;
        request.RightToLeft = rightToLeft;
        request.Bold = face == TFontFace::System;
        request.PixelSize = PixelSize(face);
        request.Scale = scale;
        image = FSystem->Draw(request);
        // A picture that does not hold what it says is taken as nothing drawn.
        if (image && (image->Width < 0 || image->Height < 0 ||
                      image->Alpha.size() != std::size_t(image->Width) * image->Height ||
                      (!image->Colour.empty() && image->Colour.size() != image->Alpha.size())))
            image.reset();
    }
    return FSystemImages.emplace(std::move(key), std::move(image)).first->second;
}

TTextMask TGlyphFontEngine::RenderPieces(TFontFace face, const TGlyphFace& glyphs,
                                         const std::vector<TPiece>& pieces, int scale) {
    // The layout is the first scale's, as for the tables' own lines.
    const TGlyphFace& first = Face(face);
    int pen = 0, left = 0, right = 0;
    for (const TPiece& piece : pieces) {
        int inkLeft = 0, inkWidth = 0, advance = 0;
        if (piece.Run.empty()) {
            const TGlyph& glyph = Glyph(first, piece.Character);
            inkLeft = glyph.Left;
            inkWidth = glyph.Width;
            advance = glyph.Advance;
        } else if (const auto& image = SystemImage(face, piece.Run, piece.RightToLeft, 1)) {
            inkLeft = image->Left;
            inkWidth = image->Width;
            advance = image->Advance;
        }
        left = std::min(left, pen + inkLeft);
        right = std::max(right, pen + inkLeft + inkWidth);
        pen += advance;
    }
    right = std::max(right, pen);

    TTextMask mask;
    mask.Width = (right - left) * scale;
    mask.Height = glyphs.LineHeight;
    mask.Alpha.assign(std::size_t(mask.Width) * mask.Height, 0);
    pen = -left;
    std::vector<std::uint8_t> unpacked;
    for (const TPiece& piece : pieces) {
        const int x0 = pen * scale;
        if (piece.Run.empty()) {
            const TGlyph& glyph = Glyph(glyphs, piece.Character);
            const std::uint8_t* source = glyphs.Alpha + glyph.Offset;
            if (glyphs.Packed) {
                Unpack(source, std::size_t(glyph.Width) * glyph.Height, unpacked);
                source = unpacked.data();
            }
            for (int row = 0; row < glyph.Height; ++row, source += glyph.Width) {
                const int y = glyph.Top + row;
                if (y < 0 || y >= mask.Height)
                    continue;
                for (int x = std::max(0, -(x0 + glyph.Left));
                     x < std::min<int>(glyph.Width, mask.Width - x0 - glyph.Left); ++x)
                    mask.Alpha[std::size_t(y) * mask.Width + x0 + glyph.Left + x] |= source[x];
            }
            pen += Glyph(first, piece.Character).Advance;
            continue;
        }
        const std::optional<TSystemTextImage>& drawn =
            SystemImage(face, piece.Run, piece.RightToLeft, scale);
        if (drawn) {
            const TSystemTextImage& image = *drawn;
            if (!image.Colour.empty() && mask.Colour.empty())
                mask.Colour.assign(mask.Alpha.size(), 0);
            const int top = glyphs.Ascent + image.Top, leftEdge = x0 + image.Left;
            for (int row = std::max(0, -top); row < std::min(image.Height, mask.Height - top);
                 ++row)
                for (int x = std::max(0, -leftEdge);
                     x < std::min(image.Width, mask.Width - leftEdge); ++x) {
                    const std::size_t from = std::size_t(row) * image.Width + x;
                    const std::size_t to = std::size_t(top + row) * mask.Width + leftEdge + x;
                    mask.Alpha[to] = std::max(mask.Alpha[to], image.Alpha[from]);
                    if (!image.Colour.empty() && image.Colour[from] >> 24)
                        mask.Colour[to] = image.Colour[from];
                }
        }
        if (const auto& image = SystemImage(face, piece.Run, piece.RightToLeft, 1))
            pen += image->Advance;
    }
    return mask;
}
