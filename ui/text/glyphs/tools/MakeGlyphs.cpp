// Renders every glyph of the class library's two faces with SDL2_ttf, from the embedded
// Liberation Sans, and writes them as C++ tables for TGlyphFontEngine:
//
//   tarnvel_make_glyphs OUTPUT.cpp
//
// Each glyph is rendered on its own, as TTtfFontEngine renders a line of one character, and
// its ink is cut out with its place relative to the pen and the top of the line.

#include "ui/text/glyphs/GlyphTable.h"
#include "ui/text/ttf/EmbeddedFonts.h"
#include "ui/text/ttf/TtfFontEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TRendered {
    char32_t CodePoint = 0;
    int Advance = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Alpha;
};

struct TFace {
    const char* Name;
    TFontFace Face;
    const unsigned char* Data;
    std::size_t Size;
};

std::string EncodeUtf8(char32_t c) {
    std::string out;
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
    return out;
}

class TRenderer {
public:
    explicit TRenderer(const TFace& face) {
        SDL_RWops* rw = SDL_RWFromConstMem(face.Data, int(face.Size));
        FFont = rw ? TTF_OpenFontRW(rw, 1, TTtfFontEngine::PointSize(face.Face)) : nullptr;
        if (!FFont)
            throw std::runtime_error(std::string("cannot open the font: ") + TTF_GetError());
    }
    ~TRenderer() { TTF_CloseFont(FFont); }
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    int Ascent() const { return TTF_FontAscent(FFont); }
    int LineHeight() const { return TTF_FontHeight(FFont); }
    bool Provides(char32_t c) const { return TTF_GlyphIsProvided32(FFont, Uint32(c)) != 0; }

    // Glyphs whose ink strays from where the font's metrics put it; none are expected.
    int Strays() const { return FStrays; }

    TRendered Render(char32_t c) {
        TRendered glyph;
        glyph.CodePoint = c;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        if (TTF_GlyphMetrics32(FFont, Uint32(c), &minX, &maxX, &minY, &maxY, &glyph.Advance) < 0)
            throw std::runtime_error(std::string("no metrics: ") + TTF_GetError());
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(FFont, EncodeUtf8(c).c_str(), {255, 255, 255, 255});
        if (!rendered)
            return glyph; // nothing to draw
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb || SDL_LockSurface(argb) != 0)
            throw std::runtime_error(std::string("cannot read a glyph: ") + SDL_GetError());
        auto alpha = [argb](int x, int y) {
            auto row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                       std::size_t(y) * argb->pitch);
            return std::uint8_t(row[x] >> 24);
        };
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // SDL_ttf moves the pen right of a glyph that reaches left of it, and the baseline down
        // under one that rises above the ascent. A line is as wide as its glyphs' boxes reach,
        // so the bitmap keeps the box's columns, and only the rows that have ink.
        const int penX = std::max(0, -minX);
        const int lineTop = std::max(0, maxY - Ascent());
        const int expectedWidth = std::max(glyph.Advance, maxX) - std::min(0, minX);
        if (argb->w != expectedWidth || x0 < penX + minX || (x1 >= 0 && x1 >= penX + maxX)) {
            ++FStrays;
            std::fprintf(stderr, "tarnvel_make_glyphs: U+%04X strays from its box\n", unsigned(c));
            x1 = -1; // its bitmap is not read
        }
        glyph.Left = minX;
        glyph.Width = maxX - minX;
        if (x1 >= 0) {
            glyph.Top = y0 - lineTop;
            glyph.Height = y1 - y0 + 1;
            for (int y = y0; y <= y1; ++y)
                for (int x = penX + minX; x < penX + maxX; ++x)
                    glyph.Alpha.push_back(alpha(x, y));
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return glyph;
    }

private:
    TTF_Font* FFont = nullptr;
    int FStrays = 0;
};

std::string GlyphInitializer(const TRendered& g, std::size_t offset) {
    const auto fits = [](int value, int least, int most) {
        return value >= least && value <= most;
    };
    if (!fits(g.Advance, -32768, 32767) || !fits(g.Left, -128, 127) || !fits(g.Top, -128, 127) ||
        !fits(g.Width, 0, 255) || !fits(g.Height, 0, 255) || offset > 0xFFFFFFFFu)
        throw std::runtime_error("a glyph does not fit its record");
    std::ostringstream out;
    out << '{' << offset << ',' << g.Advance << ',' << g.Left << ',' << g.Top << ',' << g.Width
        << ',' << g.Height << '}';
    return out.str();
}

struct TFaceGlyphs {
    std::string Name;
    int Ascent = 0;
    int LineHeight = 0;
    std::vector<TRendered> Glyphs; // sorted by code point
    TRendered Placeholder;
};

TFaceGlyphs RenderFace(const TFace& face) {
    TRenderer renderer(face);
    TFaceGlyphs out{face.Name, renderer.Ascent(), renderer.LineHeight(), {}, {}};
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && renderer.Provides(c))
            out.Glyphs.push_back(renderer.Render(c));
    // A character the font lacks is drawn as its glyph 0, whichever character it stands for;
    // the first ideograph that it lacks gives that glyph.
    char32_t missing = 0x4E00;
    while (renderer.Provides(missing))
        ++missing;
    out.Placeholder = renderer.Render(missing);
    if (renderer.Strays() != 0)
        throw std::runtime_error("glyphs stray from their boxes");
    return out;
}

// Lists the items, a few to the line.
void WriteList(std::ostream& out, const std::vector<std::string>& items, std::size_t perLine) {
    out << "{\n";
    for (std::size_t i = 0; i < items.size(); i += perLine) {
        for (std::size_t j = i; j < std::min(items.size(), i + perLine); ++j)
            out << items[j] << ',';
        out << '\n';
    }
    out << "}";
}

// All tables go into one object, whose members keep their order in memory: first what the
// usual text needs (the common glyphs, then their bitmaps), after it the rest.
void WriteTables(std::ostream& out, const std::vector<TFaceGlyphs>& faces) {
    std::vector<std::uint8_t> alpha;
    auto place = [&](const TRendered& g) {
        std::string record = GlyphInitializer(g, alpha.size());
        alpha.insert(alpha.end(), g.Alpha.begin(), g.Alpha.end());
        return record;
    };
    std::vector<std::string> placeholders, common, codes, others;
    std::vector<std::size_t> firstOther, otherCount;
    for (const TFaceGlyphs& face : faces)
        placeholders.push_back(place(face.Placeholder));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<std::string> records(GlyphCommonEnd, placeholders[f]);
        for (const TRendered& g : faces[f].Glyphs)
            if (g.CodePoint < GlyphCommonEnd)
                records[g.CodePoint] = place(g);
        common.insert(common.end(), records.begin(), records.end());
    }
    for (const TFaceGlyphs& face : faces) {
        firstOther.push_back(codes.size());
        for (const TRendered& g : face.Glyphs)
            if (g.CodePoint >= GlyphCommonEnd) {
                codes.push_back(std::to_string(std::uint32_t(g.CodePoint)));
                others.push_back(place(g));
            }
        otherCount.push_back(codes.size() - firstOther.back());
    }
    std::vector<std::string> bytes;
    for (std::uint8_t b : alpha)
        bytes.push_back(std::to_string(b));

    out << "struct TTables {\n"
        << "    TGlyph Common[" << faces.size() << "][GlyphCommonEnd];\n"
        << "    std::uint8_t Alpha[" << alpha.size() << "];\n"
        << "    char32_t CodePoints[" << codes.size() << "];\n"
        << "    TGlyph Glyphs[" << others.size() << "];\n"
        << "};\n\n"
        << "const TTables Tables = {\n";
    out << "{";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        WriteList(out,
                  std::vector<std::string>(common.begin() + f * GlyphCommonEnd,
                                           common.begin() + (f + 1) * GlyphCommonEnd),
                  4);
        out << ",\n";
    }
    out << "},\n";
    WriteList(out, bytes, 24);
    out << ",\n";
    WriteList(out, codes, 12);
    out << ",\n";
    WriteList(out, others, 4);
    out << "};\n\n} // namespace\n";

    for (std::size_t f = 0; f < faces.size(); ++f) {
        const TFaceGlyphs& face = faces[f];
        out << "\n// " << face.Name << ": " << face.Glyphs.size() << " glyphs.\n"
            << "const TGlyphFace GlyphFace" << face.Name << " = {" << face.Ascent << ", "
            << face.LineHeight << ", Tables.Common[" << f << "], Tables.CodePoints + "
            << firstOther[f] << ", Tables.Glyphs + " << firstOther[f] << ", " << otherCount[f]
            << ", " << placeholders[f] << ", Tables.Alpha};\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnvel_make_glyphs OUTPUT.cpp\n");
        return 2;
    }
    try {
        if (TTF_Init() < 0)
            throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        const std::vector<TFaceGlyphs> faces = {
            RenderFace({"System", TFontFace::System, LiberationSansBold, LiberationSansBoldSize}),
            RenderFace(
                {"Arial", TFontFace::Arial, LiberationSansRegular, LiberationSansRegularSize}),
        };
        TTF_Quit();
        std::ostringstream out;
        out << "// Generated by tarnvel_make_glyphs from Liberation Sans; do not edit.\n"
            << "#include \"ui/text/glyphs/GlyphTable.h\"\n\nnamespace {\n\n";
        WriteTables(out, faces);
        std::ofstream file(argv[1], std::ios::binary);
        file << out.str();
        if (!file)
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnvel_make_glyphs: %s\n", error.what());
        return 1;
    }
    return 0;
}
