// Renders every glyph of the class library's two faces with SDL2_ttf, from the embedded
// Liberation Sans, and writes them as C++ tables for TGlyphFontEngine:
//
//   tarnvel_make_glyphs OUTPUT.cpp
//
// Each glyph is rendered on its own, as TTtfFontEngine renders a line of one character, and
// its ink is cut out with its place relative to the pen and the top of the line. The faces are
// rendered again at twice and three times their size, for windows shown at those scales: there
// each glyph keeps the pen positions of the first size, scaled, and its ink sits in the middle
// of its scaled advance, so that a line is laid out alike at every scale.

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
    TRenderer(const TFace& face, int scale) : FScale(scale) {
        SDL_RWops* rw = SDL_RWFromConstMem(face.Data, int(face.Size));
        FFont = rw ? TTF_OpenFontRW(rw, 1, TTtfFontEngine::PointSize(face.Face) * scale) : nullptr;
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
        // At the first size the line's width must be what the metrics say, as the glyph engine
        // measures by them; the larger sizes take their advances from the first.
        const int expectedWidth = std::max(glyph.Advance, maxX) - std::min(0, minX);
        if ((FScale == 1 && argb->w != expectedWidth) || x0 < penX + minX ||
            (x1 >= 0 && x1 >= penX + maxX)) {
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
    int FScale = 1;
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
    int Scale = 1;
    int Ascent = 0;
    int LineHeight = 0;
    std::vector<TRendered> Glyphs; // sorted by code point
    TRendered Placeholder;
};

// The first ideograph that the font lacks: a character it lacks is drawn as its glyph 0,
// whichever character it stands for, and this one gives that glyph.
char32_t MissingCharacter(const TRenderer& renderer) {
    char32_t missing = 0x4E00;
    while (renderer.Provides(missing))
        ++missing;
    return missing;
}

TFaceGlyphs RenderFace(const TFace& face) {
    TRenderer renderer(face, 1);
    TFaceGlyphs out{face.Name, 1, renderer.Ascent(), renderer.LineHeight(), {}, {}};
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && renderer.Provides(c))
            out.Glyphs.push_back(renderer.Render(c));
    out.Placeholder = renderer.Render(MissingCharacter(renderer));
    if (renderer.Strays() != 0)
        throw std::runtime_error("glyphs stray from their boxes");
    return out;
}

// The glyph of the larger size in the place of the base size's glyph scaled: the pen moves by
// the base advance scaled, the ink is centred in it, and the baseline lies at the base ascent
// scaled.
TRendered ScaledGlyph(TRendered glyph, const TRendered& base, int scale, int baselineShift) {
    const int advance = base.Advance * scale;
    const int room = advance - glyph.Advance;
    glyph.Left += room >= 0 ? room / 2 : -((1 - room) / 2);
    glyph.Advance = advance;
    glyph.Top += baselineShift;
    return glyph;
}

TFaceGlyphs RenderScaledFace(const TFace& face, const TFaceGlyphs& base, int scale) {
    TRenderer renderer(face, scale);
    TFaceGlyphs out{face.Name, scale, base.Ascent * scale, base.LineHeight * scale, {}, {}};
    const int shift = base.Ascent * scale - renderer.Ascent();
    for (const TRendered& glyph : base.Glyphs) {
        if (!renderer.Provides(glyph.CodePoint))
            throw std::runtime_error("a larger size lacks a glyph of the base size");
        out.Glyphs.push_back(ScaledGlyph(renderer.Render(glyph.CodePoint), glyph, scale, shift));
    }
    out.Placeholder =
        ScaledGlyph(renderer.Render(MissingCharacter(renderer)), base.Placeholder, scale, shift);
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

// Bytes as a string literal, which compiles far faster than a list of numbers: printable
// characters stand for themselves, the others are three-digit octal escapes.
void WriteBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
    std::string line;
    for (std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
            line += char(b);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(b));
            line += escape;
        }
        if (line.size() >= 96) {
            out << '"' << line << "\"\n";
            line.clear();
        }
    }
    out << '"' << line << '"';
}

// A glyph's coverage as the larger scales keep it (GlyphTable.h): sixteen levels, a nibble
// each, and runs of clear or fully covered pixels as the level and the run's length less one.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& alpha) {
    std::vector<std::uint8_t> nibbles;
    for (std::size_t i = 0; i < alpha.size();) {
        const auto level = std::uint8_t((alpha[i] * 15 + 127) / 255);
        std::size_t run = 1;
        if (level == 0 || level == 15) {
            while (run < 16 && i + run < alpha.size() && (alpha[i + run] * 15 + 127) / 255 == level)
                ++run;
            nibbles.push_back(level);
            nibbles.push_back(std::uint8_t(run - 1));
        } else {
            nibbles.push_back(level);
        }
        i += run;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        bytes.push_back(
            std::uint8_t(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    return bytes;
}

// The tables of one scale, for every face.
struct TScaleTables {
    std::vector<std::string> Placeholders;
    std::vector<std::size_t> FirstOther, OtherCount;
};

// The tables of each scale go into one object, whose members keep their order in memory: first
// what the usual text needs (the common glyphs, then their bitmaps), after it the rest. A window
// shown at one scale keeps the tables of the others out of memory.
TScaleTables WriteScale(std::ostream& out, const std::vector<TFaceGlyphs>& faces) {
    const int scale = faces.front().Scale;
    std::vector<std::uint8_t> alpha;
    auto place = [&](const TRendered& g) {
        std::string record = GlyphInitializer(g, alpha.size());
        const std::vector<std::uint8_t> bitmap = scale == 1 ? g.Alpha : Packed(g.Alpha);
        alpha.insert(alpha.end(), bitmap.begin(), bitmap.end());
        return record;
    };
    TScaleTables tables;
    std::vector<std::string> common, codes, others;
    for (const TFaceGlyphs& face : faces)
        tables.Placeholders.push_back(place(face.Placeholder));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<std::string> records(GlyphCommonEnd, tables.Placeholders[f]);
        for (const TRendered& g : faces[f].Glyphs)
            if (g.CodePoint < GlyphCommonEnd)
                records[g.CodePoint] = place(g);
        common.insert(common.end(), records.begin(), records.end());
    }
    for (const TFaceGlyphs& face : faces) {
        tables.FirstOther.push_back(codes.size());
        for (const TRendered& g : face.Glyphs)
            if (g.CodePoint >= GlyphCommonEnd) {
                codes.push_back(std::to_string(std::uint32_t(g.CodePoint)));
                others.push_back(place(g));
            }
        tables.OtherCount.push_back(codes.size() - tables.FirstOther.back());
    }

    // The code points are the same at every scale: the first scale's list serves all.
    const std::string name = "Tables" + std::to_string(scale);
    out << "struct T" << name << " {\n"
        << "    TGlyph Common[" << faces.size() << "][GlyphCommonEnd];\n"
        << "    std::uint8_t Alpha[" << alpha.size() + 1 << "];\n";
    if (scale == 1)
        out << "    char32_t CodePoints[" << codes.size() << "];\n";
    out << "    TGlyph Glyphs[" << others.size() << "];\n"
        << "};\n\n"
        << "const T" << name << ' ' << name << " = {\n";
    out << "{";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        WriteList(out,
                  std::vector<std::string>(common.begin() + f * GlyphCommonEnd,
                                           common.begin() + (f + 1) * GlyphCommonEnd),
                  4);
        out << ",\n";
    }
    out << "},\n";
    WriteBytes(out, alpha);
    out << ",\n";
    if (scale == 1) {
        WriteList(out, codes, 12);
        out << ",\n";
    }
    WriteList(out, others, 4);
    out << "};\n\n";
    return tables;
}

// scales[s][f] is face f at scale s + 1.
void WriteTables(std::ostream& out, const std::vector<std::vector<TFaceGlyphs>>& scales) {
    std::vector<TScaleTables> tables;
    for (const std::vector<TFaceGlyphs>& faces : scales)
        tables.push_back(WriteScale(out, faces));
    out << "} // namespace\n";
    for (std::size_t f = 0; f < scales.front().size(); ++f) {
        out << "\n// " << scales.front()[f].Name << ": " << scales.front()[f].Glyphs.size()
            << " glyphs at each scale.\n"
            << "const TGlyphFace GlyphFace" << scales.front()[f].Name << "[GlyphTableScales] = {\n";
        for (std::size_t s = 0; s < scales.size(); ++s) {
            const TFaceGlyphs& face = scales[s][f];
            const std::string name = "Tables" + std::to_string(face.Scale);
            out << "    {" << face.Ascent << ", " << face.LineHeight << ", " << name << ".Common["
                << f << "], Tables1.CodePoints + " << tables[s].FirstOther[f] << ", " << name
                << ".Glyphs + " << tables[s].FirstOther[f] << ", " << tables[s].OtherCount[f]
                << ", " << tables[s].Placeholders[f] << ", " << name << ".Alpha, "
                << (face.Scale == 1 ? "false" : "true") << "},\n";
        }
        out << "};\n";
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
        const std::vector<TFace> faces = {
            {"System", TFontFace::System, LiberationSansBold, LiberationSansBoldSize},
            {"Arial", TFontFace::Arial, LiberationSansRegular, LiberationSansRegularSize},
        };
        std::vector<std::vector<TFaceGlyphs>> scales(GlyphTableScales);
        for (const TFace& face : faces)
            scales[0].push_back(RenderFace(face));
        for (int scale = 2; scale <= GlyphTableScales; ++scale)
            for (std::size_t f = 0; f < faces.size(); ++f)
                scales[std::size_t(scale - 1)].push_back(
                    RenderScaledFace(faces[f], scales[0][f], scale));
        TTF_Quit();
        std::ostringstream out;
        out << "// Generated by tarnvel_make_glyphs from Liberation Sans; do not edit.\n"
            << "#include \"ui/text/glyphs/GlyphTable.h\"\n\n"
            << "// The bitmaps are string literals far longer than the standard's least; every\n"
            << "// compiler that builds the program takes them.\n"
            << "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\nnamespace {\n\n";
        WriteTables(out, scales);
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
