/*
 * Turns the bytes of a glyph table into two faces to draw from, and gives nullptr unless they
 * agree with the built-in tables of the first scale. The header is checked first, then each face's
 * measures and glyph records in file order, then the bitmaps, whose packed runs are walked glyph
 * by glyph. The result owns its records and bitmaps but borrows the code points from the built-in
 * faces.
 */
#include "ui/text/glyphs/GlyphTableFile.h"

#include <cstddef>
#include <optional>

namespace {

// Reads little-endian numbers from the front of the bytes; once it has run short, every read
// gives 0 and Failed() says so.
class TReader {
public:
    explicit TReader(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

    std::uint32_t Number(int size) {
        if (FBytes.size() < std::size_t(size)) {
            FFailed = true;
            // Dropping what is left makes every later read fail too, even a shorter one that would
            // still have fitted.
            FBytes = {};
            return 0;
        }
        std::uint32_t value = 0;
        // The last byte is the highest, so the bytes 34 12 (hex) give 0x1234.
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | FBytes[std::size_t(i)];
        FBytes = FBytes.subspan(std::size_t(size));
        return value;
    }
    TGlyph Glyph() {
        TGlyph g{};
        g.Offset = Number(4);
        // The cast brings the sign back: 0xFFFF becomes -1.
        g.Advance = std::int16_t(Number(2));
        g.Left = std::int8_t(Number(1));
        g.Top = std::int8_t(Number(1));
        g.Width = std::uint8_t(Number(1));
        g.Height = std::uint8_t(Number(1));
        return g;
    }
    std::span<const std::uint8_t> Rest() const { return FBytes; }
    bool Failed() const { return FFailed; }

private:
    std::span<const std::uint8_t> FBytes;
    bool FFailed = false;
};

// Whether a glyph's packed bitmap (GlyphTable.h) lies within the bitmaps.
bool PackedFits(const TGlyph& glyph, std::size_t alphaSize, const std::uint8_t* alpha) {
    // Keeps the subtraction below from wrapping; an offset equal to the size passes, which suits a
    // glyph without pixels.
    if (glyph.Offset > alphaSize)
        return false;
    const std::size_t nibbles = (alphaSize - glyph.Offset) * 2;
    const std::uint8_t* packed = alpha + glyph.Offset;
    const std::size_t pixels = std::size_t(glyph.Width) * glyph.Height;
    std::size_t nibble = 0;
    auto next = [&]() -> std::optional<int> {
        if (nibble >= nibbles)
            return std::nullopt;
        const std::uint8_t byte = packed[nibble / 2];
        // The byte 0xF3 gives 15, then 3: a run of four fully covered pixels.
        return (nibble++ % 2 == 0 ? byte >> 4 : byte) & 0x0F;
    };
    for (std::size_t i = 0; i < pixels;) {
        const std::optional<int> level = next();
        if (!level)
            return false;
        std::size_t run = 1;
        if (*level == 0 || *level == 15) {
            const std::optional<int> length = next();
            if (!length)
                return false;
            run = std::size_t(*length) + 1;
        }
        i += run;
    }
    return true;
}

} // namespace

std::unique_ptr<TGlyphTableFile> TGlyphTableFile::Read(std::span<const std::uint8_t> bytes,
                                                       int scale) {
    TReader in(bytes);
    // The reads run left to right and stop at the first mismatch. A missing last byte would read
    // as the 0 expected there, so Failed() is asked as well.
    const bool header = in.Number(1) == 'T' && in.Number(1) == 'V' && in.Number(1) == 'G' &&
                        in.Number(1) == 'L' && in.Number(1) == GlyphTableFileVersion &&
                        int(in.Number(1)) == scale && in.Number(1) == 2 && in.Number(1) == 0;
    if (!header || in.Failed())
        return nullptr;
    std::unique_ptr<TGlyphTableFile> file(new TGlyphTableFile);
    const TGlyphFace* bases[2] = {&GlyphFaceSystem, &GlyphFaceArial};
    for (int f = 0; f < 2; ++f) {
        const TGlyphFace& base = *bases[f];
        TGlyphFace& face = file->FFaces[f];
        face.Ascent = int(in.Number(2));
        face.LineHeight = int(in.Number(2));
        face.GlyphCount = in.Number(4);
        // The count must match before it sizes the reserve below, and because the code points are
        // shared with the built-in face.
        if (in.Failed() || face.GlyphCount != base.GlyphCount ||
            face.LineHeight != base.LineHeight * scale || face.Ascent != base.Ascent * scale)
            return nullptr;
        face.Placeholder = in.Glyph();
        if (face.Placeholder.Advance != base.Placeholder.Advance * scale)
            return nullptr;
        std::vector<TGlyph>& glyphs = file->FGlyphs[f];
        glyphs.reserve(GlyphCommonEnd + face.GlyphCount);
        for (std::size_t i = 0; i < GlyphCommonEnd + face.GlyphCount && !in.Failed(); ++i) {
            glyphs.push_back(in.Glyph());
            // Record 384 (GlyphCommonEnd) is thus compared with the first of the other glyphs.
            const TGlyph& first =
                i < GlyphCommonEnd ? base.Common[i] : base.Glyphs[i - GlyphCommonEnd];
            if (glyphs.back().Advance != first.Advance * scale)
                return nullptr;
        }
        face.CodePoints = base.CodePoints;
        face.Packed = true;
    }
    const std::size_t alphaSize = in.Number(4);
    // The bitmaps must fill the rest exactly; trailing bytes are refused too.
    if (in.Failed() || in.Rest().size() != alphaSize)
        return nullptr;
    file->FAlpha.assign(in.Rest().begin(), in.Rest().end());
    for (int f = 0; f < 2; ++f) {
        TGlyphFace& face = file->FFaces[f];
        // The vectors have their final size by now, so these pointers stay valid as long as the
        // object lives.
        face.Common = file->FGlyphs[f].data();
        face.Glyphs = face.Common + GlyphCommonEnd;
        face.Alpha = file->FAlpha.data();
        if (!PackedFits(face.Placeholder, alphaSize, face.Alpha))
            return nullptr;
        for (const TGlyph& glyph : file->FGlyphs[f])
            if (!PackedFits(glyph, alphaSize, face.Alpha))
                return nullptr;
    }
    return file;
}
