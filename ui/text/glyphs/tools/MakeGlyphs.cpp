// Renders every glyph of the class library's two faces with SDL2_ttf, from the embedded
// Liberation Sans, and writes them as C++ tables for TGlyphFontEngine, and the larger scales also
// as files that a program may load instead (GlyphTableFile.h):
//
//   tarnvel_make_glyphs OUTPUT_FOLDER
//
// writes GlyphTables.cpp (the first scale), GlyphTablesScaled.cpp and tarnvel-glyphs-N.bin
// (the others).
//
// Each glyph is rendered on its own, as TTtfFontEngine renders a line of one character, and
// its ink is cut out with its place relative to the pen and the top of the line. The faces are
// rendered again at twice and three times their size, for windows shown at those scales: there
// each glyph keeps the pen positions of the first size, scaled, and its ink sits in the middle
// of its scaled advance, so that a line is laid out alike at every scale.

#include "ui/text/glyphs/GlyphTable.h"
#include "ui/text/glyphs/GlyphTableFile.h"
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

// A glyph's record, checked to fit its fields.
TGlyph Record(const TRendered& g, std::size_t offset) {
    const auto fits = [](int value, int least, int most) {
        return value >= least && value <= most;
    };
    if (!fits(g.Advance, -32768, 32767) || !fits(g.Left, -128, 127) || !fits(g.Top, -128, 127) ||
        !fits(g.Width, 0, 255) || !fits(g.Height, 0, 255) || offset > 0xFFFFFFFFu)
        throw std::runtime_error("a glyph does not fit its record");
    return {std::uint32_t(offset), std::int16_t(g.Advance), std::int8_t(g.Left),
            std::int8_t(g.Top),    std::uint8_t(g.Width),   std::uint8_t(g.Height)};
}

std::string GlyphInitializer(const TGlyph& g) {
    std::ostringstream out;
    out << '{' << g.Offset << ',' << g.Advance << ',' << int(g.Left) << ',' << int(g.Top) << ','
        << int(g.Width) << ',' << int(g.Height) << '}';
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

// The tables of one scale, for every face, laid out as the program keeps them: first what the
// usual text needs (the common glyphs, then their bitmaps), after it the rest, so that a window
// shown at one scale keeps the tables of the others out of memory.
struct TScaleTables {
    int Scale = 1;
    std::vector<TGlyph> Placeholders;
    std::vector<TGlyph> Common; // GlyphCommonEnd a face
    std::vector<std::uint32_t> CodePoints;
    std::vector<TGlyph> Others;
    std::vector<std::size_t> FirstOther, OtherCount;
    std::vector<std::uint8_t> Alpha;
};

TScaleTables LayOut(const std::vector<TFaceGlyphs>& faces) {
    TScaleTables tables;
    tables.Scale = faces.front().Scale;
    auto place = [&](const TRendered& g) {
        const TGlyph record = Record(g, tables.Alpha.size());
        const std::vector<std::uint8_t> bitmap = tables.Scale == 1 ? g.Alpha : Packed(g.Alpha);
        tables.Alpha.insert(tables.Alpha.end(), bitmap.begin(), bitmap.end());
        return record;
    };
    for (const TFaceGlyphs& face : faces)
        tables.Placeholders.push_back(place(face.Placeholder));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<TGlyph> records(GlyphCommonEnd, tables.Placeholders[f]);
        for (const TRendered& g : faces[f].Glyphs)
            if (g.CodePoint < GlyphCommonEnd)
                records[g.CodePoint] = place(g);
        tables.Common.insert(tables.Common.end(), records.begin(), records.end());
    }
    for (const TFaceGlyphs& face : faces) {
        tables.FirstOther.push_back(tables.CodePoints.size());
        for (const TRendered& g : face.Glyphs)
            if (g.CodePoint >= GlyphCommonEnd) {
                tables.CodePoints.push_back(std::uint32_t(g.CodePoint));
                tables.Others.push_back(place(g));
            }
        tables.OtherCount.push_back(tables.CodePoints.size() - tables.FirstOther.back());
    }
    return tables;
}

std::vector<std::string> Initializers(std::vector<TGlyph>::const_iterator first,
                                      std::vector<TGlyph>::const_iterator last) {
    std::vector<std::string> out;
    for (; first != last; ++first)
        out.push_back(GlyphInitializer(*first));
    return out;
}

// The tables of one scale as one object, whose members keep their order in memory.
void WriteScale(std::ostream& out, const TScaleTables& tables, std::size_t faces) {
    const std::string name = "Tables" + std::to_string(tables.Scale);
    out << "struct T" << name << " {\n"
        << "    TGlyph Common[" << faces << "][GlyphCommonEnd];\n"
        << "    std::uint8_t Alpha[" << tables.Alpha.size() + 1 << "];\n"
        << "    TGlyph Glyphs[" << tables.Others.size() << "];\n"
        << "};\n\n"
        << "const T" << name << ' ' << name << " = {\n";
    out << "{";
    for (std::size_t f = 0; f < faces; ++f) {
        WriteList(out,
                  Initializers(tables.Common.begin() + std::ptrdiff_t(f * GlyphCommonEnd),
                               tables.Common.begin() + std::ptrdiff_t((f + 1) * GlyphCommonEnd)),
                  4);
        out << ",\n";
    }
    out << "},\n";
    WriteBytes(out, tables.Alpha);
    out << ",\n";
    WriteList(out, Initializers(tables.Others.begin(), tables.Others.end()), 4);
    out << "};\n\n";
}

// The faces of the scales given as C++, each scale's faces in an array named `array` followed
// by the faces' names; the first scale also defines the code points, which serve every scale.
std::string Source(const std::vector<TScaleTables>& scales,
                   const std::vector<std::vector<TFaceGlyphs>>& faces, const std::string& array) {
    std::ostringstream out;
    out << "// Generated by tarnvel_make_glyphs from Liberation Sans; do not edit.\n"
        << "#include \"ui/text/glyphs/GlyphTable.h\"\n\n"
        << "// The bitmaps are string literals far longer than the standard's least; every\n"
        << "// compiler that builds the program takes them.\n"
        << "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n";
    if (scales.front().Scale == 1) {
        std::vector<std::string> codes;
        for (std::uint32_t c : scales.front().CodePoints)
            codes.push_back(std::to_string(c));
        out << "const char32_t GlyphCodePoints[" << codes.size() << "] = ";
        WriteList(out, codes, 12);
        out << ";\n\n";
    }
    out << "namespace {\n\n";
    for (const TScaleTables& tables : scales)
        WriteScale(out, tables, faces.front().size());
    out << "} // namespace\n";
    for (std::size_t f = 0; f < faces.front().size(); ++f) {
        const std::string& faceName = faces.front()[f].Name;
        const bool one = scales.size() == 1;
        out << "\n// " << faceName << ": " << faces.front()[f].Glyphs.size() << " glyphs.\n"
            << "const TGlyphFace " << array << faceName;
        if (!one)
            out << "[" << scales.size() << "] = {\n";
        else
            out << " =";
        for (std::size_t s = 0; s < scales.size(); ++s) {
            const TFaceGlyphs& face = faces[std::size_t(scales[s].Scale - 1)][f];
            const std::string name = "Tables" + std::to_string(face.Scale);
            out << "    {" << face.Ascent << ", " << face.LineHeight << ", " << name << ".Common["
                << f << "], GlyphCodePoints + " << scales[s].FirstOther[f] << ", " << name
                << ".Glyphs + " << scales[s].FirstOther[f] << ", " << scales[s].OtherCount[f]
                << ", " << GlyphInitializer(scales[s].Placeholders[f]) << ", " << name << ".Alpha, "
                << (face.Scale == 1 ? "false" : "true") << (one ? "};\n" : "},\n");
        }
        if (!one)
            out << "};\n";
    }
    return out.str();
}

// One scale's faces as a glyph table file (GlyphTableFile.h): little-endian numbers.
std::string File(const TScaleTables& tables, const std::vector<TFaceGlyphs>& faces) {
    std::string out = "TVGL";
    auto put = [&out](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    auto record = [&put](const TGlyph& g) {
        put(g.Offset, 4);
        put(std::uint16_t(g.Advance), 2);
        put(std::uint8_t(g.Left), 1);
        put(std::uint8_t(g.Top), 1);
        put(g.Width, 1);
        put(g.Height, 1);
    };
    put(GlyphTableFileVersion, 1);
    put(std::uint8_t(tables.Scale), 1);
    put(faces.size(), 1);
    put(0, 1);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        put(std::uint16_t(faces[f].Ascent), 2);
        put(std::uint16_t(faces[f].LineHeight), 2);
        put(tables.OtherCount[f], 4);
        record(tables.Placeholders[f]);
        for (std::size_t c = 0; c < GlyphCommonEnd; ++c)
            record(tables.Common[f * GlyphCommonEnd + c]);
        for (std::size_t i = 0; i < tables.OtherCount[f]; ++i)
            record(tables.Others[tables.FirstOther[f] + i]);
    }
    put(tables.Alpha.size(), 4);
    out.append(tables.Alpha.begin(), tables.Alpha.end());
    return out;
}

void Write(const std::string& path, const std::string& data) {
    std::ofstream file(path, std::ios::binary);
    file << data;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnvel_make_glyphs OUTPUT_FOLDER\n");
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
        std::vector<TScaleTables> tables;
        for (const std::vector<TFaceGlyphs>& scale : scales)
            tables.push_back(LayOut(scale));
        const std::string folder = std::string(argv[1]) + "/";
        Write(folder + "GlyphTables.cpp", Source({tables.front()}, scales, "GlyphFace"));
        Write(folder + "GlyphTablesScaled.cpp",
              Source({tables.begin() + 1, tables.end()}, scales, "GlyphScaledFace"));
        for (std::size_t s = 1; s < tables.size(); ++s)
            Write(folder + GlyphTableFileName(int(s + 1)), File(tables[s], scales[s]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnvel_make_glyphs: %s\n", error.what());
        return 1;
    }
    return 0;
}
