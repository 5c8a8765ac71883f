// The larger scales' glyph tables as files, which the web loads instead of carrying them: a file
// gives the faces built in, a file of another scale or build or a damaged one is refused, and
// the engine draws the first scale enlarged until a table has come, then the table's own.

#include "ui/text/glyphs/GlyphTableFile.h"
#include "ui/text/glyphs/GlyphFontEngine.h"
#include "ui/text/glyphs/GlyphTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the whole file in binary, so that no byte is translated. A file that cannot be opened
// gives an empty vector and a failed expectation, and the test runs on with the empty bytes.
std::vector<std::uint8_t> TableFile(int scale) {
    std::ifstream in(std::string(TARNVEL_GLYPH_FILE_FOLDER) + "/" + GlyphTableFileName(scale),
                     std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << "no table file at " << scale;
    return bytes;
}

// A source whose tables come when the test gives them.
class TLateTables : public TGlyphTableSource {
public:
    // Counts the request before looking, so that requests made while no table is there count too.
    // The table of scale 2 lies at index 0, so a scale below 2 must not come here: the index would
    // wrap.
    const TGlyphFace* Face(TFontFace face, int scale) override {
        ++Asked[scale];
        const auto& file = Files[std::size_t(scale - 2)];
        return file ? &file->Face(face) : nullptr;
    }
    void Give(int scale) {
        Files[std::size_t(scale - 2)] = TGlyphTableFile::Read(TableFile(scale), scale);
        // A failure here leaves Give alone, and the calling test goes on without the table.
        ASSERT_TRUE(Files[std::size_t(scale - 2)]);
    }

    // Owns the tables whose faces Face hands out. The tests declare the source before the engine,
    // so the engine is destroyed first.
    std::unique_ptr<TGlyphTableFile> Files[GlyphTableScales - 1];
    std::map<int, int> Asked;
};

// Turns each pixel into a square of factor by factor. With factor 2 the pixel at x 5, y 3 takes
// the source's x 2, y 1.
TTextMask Enlarged(const TTextMask& mask, int factor) {
    TTextMask out{mask.Width * factor, mask.Height * factor, {}, {}};
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x)
            out.Alpha.push_back(mask.Alpha[std::size_t(y / factor) * mask.Width + x / factor]);
    return out;
}

// Compares the size and Alpha alone, the parts that Enlarged fills.
bool Same(const TTextMask& a, const TTextMask& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Alpha == b.Alpha;
}

const char* const Texts[] = {"Press (ESC) to begin", "Jeb's car", "\xCE\xA9 \xD0\x96",
                             "\xE4\xB8\x80 lacks"};

// Scale 6 has no file given for it here, yet must also match the built-in drawing.
TEST(GlyphTableFile, GivesTheFacesBuiltIn) {
    TLateTables files;
    files.Give(2);
    files.Give(3);
    TGlyphFontEngine fromFiles(files), builtIn;
    for (TFontFace face : {TFontFace::System, TFontFace::Arial})
        for (int scale : {2, 3, 6})
            for (const char* text : Texts) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(scale));
                EXPECT_TRUE(
                    Same(fromFiles.Render(face, text, scale), builtIn.Render(face, text, scale)));
            }
}

TEST(GlyphTableFile, RefusesAFileOfAnotherScaleOrBuildOrDamaged) {
    const std::vector<std::uint8_t> good = TableFile(2);
    // The untouched file must be taken first, or the refusals below would prove nothing.
    ASSERT_TRUE(TGlyphTableFile::Read(good, 2));
    // Where the records and the bitmaps lie (GlyphTableFile.h).
    const std::size_t header = 8, faceHeader = 8, record = 10;
    // One record stands before those indexed by character code, and the face's own glyphs follow
    // the common ones.
    const std::size_t systemRecords = 1 + GlyphCommonEnd + GlyphFaceSystem.GlyphCount;
    const std::size_t arialRecords = 1 + GlyphCommonEnd + GlyphFaceArial.GlyphCount;
    const std::size_t alphaSizeAt =
        header + 2 * faceHeader + record * (systemRecords + arialRecords);
    // Four bytes stand between the last record and the bitmaps, which run to the end of the file.
    const std::uint32_t alphaSize = std::uint32_t(good.size() - alphaSizeAt - 4);
    // 'W' is code 87, so its record is number 88 and starts at 8 + 8 + 880 = 896. Its first four
    // bytes are the bitmap's offset, and the advance follows at + 4.
    const std::size_t systemW = header + faceHeader + record * (1 + 'W');
    // Writes the low byte first: 0xFFFFFFF0 becomes F0 FF FF FF. That offset lies so near the
    // 32-bit limit that adding 16 to it in 32 bits gives 0, which would pass a careless end check.
    auto setOffset = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t offset) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(offset >> (8 * i));
    };
    const struct {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Damage;
        int Scale;
    } cases[] = {
        {"read as another scale's", [](auto&) {}, 3},
        {"empty", [](auto& b) { b.clear(); }, 2},
        {"cut in the records", [](auto& b) { b.resize(b.size() / 3); }, 2},
        {"cut by a byte", [](auto& b) { b.pop_back(); }, 2},
        {"a byte too long", [](auto& b) { b.push_back(0); }, 2},
        {"of another version", [](auto& b) { ++b[4]; }, 2},
        {"an advance not the first scale's scaled", [&](auto& b) { ++b[systemW + 4]; }, 2},
        {"a bitmap beyond the end", [&](auto& b) { setOffset(b, systemW, 0xFFFFFFF0u); }, 2},
        {"a bitmap running off the end", [&](auto& b) { setOffset(b, systemW, alphaSize - 1); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case damages a fresh copy, so that a refusal has one cause.
        std::vector<std::uint8_t> bytes = good;
        c.Damage(bytes);
        EXPECT_FALSE(TGlyphTableFile::Read(bytes, c.Scale));
    }
}

TEST(GlyphTableFile, TheEngineEnlargesTheFirstScaleUntilTheTableComes) {
    TLateTables late;
    TGlyphFontEngine engine(late), builtIn;
    const TFontFace face = TFontFace::System;
    const char* const text = "Jeb's car";
    const TTextMask first = engine.Render(face, text, 1);
    // Kept as a reference on purpose, to be compared again after the table has come and the engine
    // has drawn anew.
    const TTextMask& before = engine.Render(face, text, 2);
    EXPECT_TRUE(Same(before, Enlarged(first, 2)));
    EXPECT_TRUE(Same(engine.Render(face, text, 4), Enlarged(first, 4)));
    EXPECT_EQ(late.Asked.count(3), 0u) << "a table that no scale in use needs was asked for";

    // The engine is not told of the table; its next Render has to find it, though it has drawn
    // this text at these scales already.
    late.Give(2);
    EXPECT_TRUE(Same(engine.Render(face, text, 2), builtIn.Render(face, text, 2)));
    EXPECT_TRUE(Same(engine.Render(face, text, 4), builtIn.Render(face, text, 4)));
    // Shows that the table's drawing differs from the enlarged one, without which the two checks
    // above could pass with no change of table.
    EXPECT_FALSE(Same(engine.Render(face, text, 2), Enlarged(first, 2)));
    // A mask handed out before the table came stays as it was while the caller draws with it.
    EXPECT_TRUE(Same(before, Enlarged(first, 2)));
    // The first scale never asks.
    const int asked = late.Asked[2];
    // A text not drawn before, so that an earlier mask cannot answer for it.
    engine.Render(face, "Dukes", 1);
    EXPECT_EQ(late.Asked[2], asked);
}

} // namespace
