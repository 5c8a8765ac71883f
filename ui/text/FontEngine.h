#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The two faces the class library draws with.
enum class TFontFace : std::uint8_t {
    System, // the desktop's system font, character height 13 pixels
    Arial,  // Arial, character height 11 pixels
};

// Coverage of one rendered line of text: 0 transparent to 255 opaque, row after row, drawn in
// the text's colour; and the pixels that fonts colour themselves (emoji) as premultiplied
// 0xAARRGGBB over it, or nothing when no pixel of the line has a colour of its own.
struct TTextMask {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Alpha;
    std::vector<std::uint32_t> Colour;
};

// Turns UTF-8 text into coverage masks. Characters the font lacks are drawn as its
// placeholder; invalid UTF-8 never reaches it (captions are checked where they are set).
// Measures are in pixels of a window at its own size; a window shown at a whole scale, each
// of its pixels a square of scale by scale device pixels, has its text drawn at that
// resolution, not enlarged.
class TFontEngine {
public:
    virtual ~TFontEngine() = default;
    virtual int LineHeight(TFontFace face) = 0;
    virtual int TextWidth(TFontFace face, std::string_view utf8) = 0;
    // The mask is LineHeight(face) * scale rows tall and TextWidth(face, utf8) * scale columns
    // wide, the line laid out as at scale 1 (scale is at least 1).
    virtual const TTextMask& Render(TFontFace face, std::string_view utf8, int scale) = 0;
    const TTextMask& Render(TFontFace face, std::string_view utf8) { return Render(face, utf8, 1); }
};
