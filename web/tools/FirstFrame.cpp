// The page's picture of the program's first frame, which the page shows at once, while the
// program itself still loads: the first window that the program presents, composed by the
// class library on the headless desktop with the glyph fonts that the page's program draws
// with, so that the program's own first frame, when it comes, is the same to the pixel.
//
//   tarnvel_first_frame OUT.js
//
// OUT.js holds one call, TarnvelDesktop.showPicture(role, caption, width, height, palette,
// runs): the window's role (0 the main window, else a box) and caption, its size, its colours
// as 0xRRGGBB, and its pixels row after row as runs of one colour, each the colour's place in
// the palette and the run's length, both as LEB128, the whole in base64.

#include "Tarnvel.h"
#include "ui/forms/Application.h"
#include "ui/headless/HeadlessDesktop.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TFirstFrame {
    TWindowRole Role = TWindowRole::Main;
    std::string Caption;
    TBitmap Pixels;
};

// Keeps the first window presented as it was then.
class TFirstFrameDesktop : public THeadlessDesktop {
public:
    TWindowId CreateWindow(const TWindowSpec& request) override {
        const TWindowId id = THeadlessDesktop::CreateWindow(request);
        FRoles[id] = request.Role;
        return id;
    }

    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override {
        THeadlessDesktop::Present(window, frame, changed);
        if (!FFirst && IsVisible(window))
            FFirst = TFirstFrame{FRoles.at(window), Caption(window), Frame(window)};
    }

    const std::optional<TFirstFrame>& First() const { return FFirst; }

private:
    std::map<TWindowId, TWindowRole> FRoles;
    std::optional<TFirstFrame> FFirst;
};

void AppendLeb128(std::vector<std::uint8_t>& out, std::size_t value) {
    for (;; value >>= 7) {
        out.push_back(std::uint8_t((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
        if (value <= 0x7F)
            return;
    }
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 |
                                    (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out += Digits[group >> 18];
        out += Digits[(group >> 12) & 63];
        out += left > 1 ? Digits[(group >> 6) & 63] : '=';
        out += left > 2 ? Digits[group & 63] : '=';
    }
    return out;
}

// A JavaScript string literal that is also safe inside the page's <script> element.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The call that shows the picture.
std::string PictureCall(const TFirstFrame& first) {
    const TBitmap& pixels = first.Pixels;
    std::vector<TColor> colours;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            colours.push_back(pixels.Pixel(x, y) & 0xFFFFFF);
    std::map<TColor, std::size_t> places;
    std::vector<TColor> palette;
    std::vector<std::uint8_t> runs;
    for (std::size_t i = 0; i < colours.size();) {
        std::size_t length = 1;
        while (i + length < colours.size() && colours[i + length] == colours[i])
            ++length;
        auto place = places.try_emplace(colours[i], palette.size()).first;
        if (place->second == palette.size())
            palette.push_back(colours[i]);
        AppendLeb128(runs, place->second);
        AppendLeb128(runs, length);
        i += length;
    }
    std::string call = "TarnvelDesktop.showPicture(" +
                       std::to_string(first.Role == TWindowRole::Main ? 0 : int(first.Role)) +
                       ", " + Quoted(first.Caption) + ", " + std::to_string(pixels.Width()) + ", " +
                       std::to_string(pixels.Height()) + ", [";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        char colour[12];
        std::snprintf(colour, sizeof colour, "%s0x%06x", i ? "," : "", unsigned(palette[i]));
        call += colour;
    }
    return call + "], \"" + Base64(runs) + "\");\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnvel_first_frame OUT.js\n");
        return 2;
    }
    TFirstFrameDesktop desk;
    TGlyphFontEngine fonts;
    {
        TApplication app(desk, fonts);
        // The name prompt that comes first is answered; the frame was taken before.
        desk.ExpectBox(THeadlessDesktop::Ok());
        StartTarnvel(app);
    }
    if (!desk.First()) {
        std::fprintf(stderr, "tarnvel_first_frame: the program presented no window\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Generated by tarnvel_first_frame; do not edit.\n" << PictureCall(*desk.First());
    if (!out.flush()) {
        std::fprintf(stderr, "tarnvel_first_frame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
