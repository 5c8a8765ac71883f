/*
 * Pictures are built from compiled-in XPM text or filled and copied row by row. The drawing
 * methods first intersect the target area with the picture and, where one is given, the clip, and
 * then run plain loops over that area. The row and pixel accessors check no bounds, so that
 * intersection is what keeps the loops inside both buffers. An empty intersection is a zero
 * rectangle, for which the loops do not run.
 */
#include "ui/graphics/Bitmap.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

TBitmap::TBitmap(int width, int height, TColor fill)
    : FWidth(width), FHeight(height), FPixels(std::size_t(width) * height, fill) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative picture size");
}

namespace {

TColor ParseXpmColor(const std::string& entry) {
    // Only the colour of the "c" (colour visual) key is used; pictures are opaque, so "None"
    // is refused.
    std::size_t pos = 0;
    // The entry is read as pairs of key and value: "m white c #FF0000" skips the m pair and
    // returns 0xFF0000.
    while (pos < entry.size()) {
        while (pos < entry.size() && std::isspace(static_cast<unsigned char>(entry[pos])))
            ++pos;
        std::size_t keyEnd = pos;
        while (keyEnd < entry.size() && !std::isspace(static_cast<unsigned char>(entry[keyEnd])))
            ++keyEnd;
        std::string key = entry.substr(pos, keyEnd - pos);
        pos = keyEnd;
        while (pos < entry.size() && std::isspace(static_cast<unsigned char>(entry[pos])))
            ++pos;
        std::size_t valueEnd = pos;
        while (valueEnd < entry.size() &&
               !std::isspace(static_cast<unsigned char>(entry[valueEnd])))
            ++valueEnd;
        std::string value = entry.substr(pos, valueEnd - pos);
        pos = valueEnd;
        if (key != "c")
            continue;
        // The six hex digits are already in the 0xRRGGBB layout of TColor, so the parsed number is
        // the colour as it stands.
        if (value.size() == 7 && value[0] == '#') {
            char* end = nullptr;
            unsigned long rgb = std::strtoul(value.c_str() + 1, &end, 16);
            // A character that is not a hex digit stops strtoul early, and the entry is then
            // refused below.
            if (*end == '\0')
                return TColor(rgb);
        }
        throw std::invalid_argument("unsupported XPM colour: " + value);
    }
    throw std::invalid_argument("XPM colour without a c key");
}

} // namespace

TBitmap TBitmap::FromXpm(const char* const* xpm) {
    if (!xpm || !xpm[0])
        throw std::invalid_argument("empty XPM");
    int width = 0, height = 0, colors = 0, cpp = 0;
    // The header gives width, height, number of colours and characters per pixel; the limit of 4
    // keeps the palette keys short.
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colors, &cpp) != 4 || width <= 0 ||
        height <= 0 || colors <= 0 || cpp <= 0 || cpp > 4)
        throw std::invalid_argument("bad XPM header");
    std::map<std::string, TColor> palette;
    for (int i = 0; i < colors; ++i) {
        const char* line = xpm[1 + i];
        if (!line || std::strlen(line) < std::size_t(cpp))
            throw std::invalid_argument("short XPM colour line");
        // The first cpp characters are the key, taken by count because a space is a valid pixel
        // character. A key declared twice keeps its last colour.
        palette[std::string(line, cpp)] = ParseXpmColor(line + cpp);
    }
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const char* line = xpm[1 + colors + y];
        // The exact length is required because the loop below reads width times cpp characters
        // without looking for the terminator.
        if (!line || std::strlen(line) != std::size_t(width) * cpp)
            throw std::invalid_argument("XPM row of the wrong length");
        for (int x = 0; x < width; ++x) {
            auto it = palette.find(std::string(line + std::size_t(x) * cpp, cpp));
            if (it == palette.end())
                throw std::invalid_argument("XPM pixel of an undeclared colour");
            bitmap.SetPixel(x, y, it->second);
        }
    }
    return bitmap;
}

void TBitmap::FillRect(const TRect& r, TColor c) {
    TRect area = r.Intersection({0, 0, FWidth, FHeight});
    if (area.Empty())
        return;
    // One row is filled pixel by pixel; the others are copies of it, which memcpy does fast.
    TColor* first = Row(area.Top) + area.Left;
    std::fill(first, first + area.Width, c);
    for (int y = area.Top + 1; y < area.Bottom(); ++y)
        std::memcpy(Row(y) + area.Left, first, std::size_t(area.Width) * sizeof(TColor));
}

void TBitmap::Draw(int x, int y, const TBitmap& source, const TRect& clip) {
    // The area lies within the source's place, so row - y and area.Left - x are valid source
    // positions even when x or y is negative: at x = -3, drawing from column 0 starts at source
    // column 3.
    TRect area = TRect{x, y, source.FWidth, source.FHeight}.Intersection(clip).Intersection(
        {0, 0, FWidth, FHeight});
    for (int row = area.Top; row < area.Bottom(); ++row) {
        const TColor* from = source.Row(row - y) + (area.Left - x);
        std::copy(from, from + area.Width, Row(row) + area.Left);
    }
}

void TBitmap::DrawScaled(int x, int y, const TBitmap& source, int scale, const TRect& clip) {
    if (scale == 1) {
        Draw(x, y, source, clip);
        return;
    }
    TRect area =
        TRect{x, y, source.FWidth * scale, source.FHeight * scale}.Intersection(clip).Intersection(
            {0, 0, FWidth, FHeight});
    for (int row = area.Top; row < area.Bottom(); ++row) {
        // Dividing maps target rows back to source rows: at scale 3, rows y to y + 2 read source
        // row 0.
        const TColor* from = source.Row((row - y) / scale);
        TColor* to = Row(row);
        // Within a row, a run of scale pixels for each source pixel, the first and last cut.
        for (int col = area.Left; col < area.Right();) {
            const int pixel = (col - x) / scale;
            // With x = 10, scale 3 and a clip starting at column 14, pixel is 1 and its run would
            // be 13 to 15; it starts at 14 and ends before 16, so two columns are filled.
            const int end = std::min(area.Right(), x + (pixel + 1) * scale);
            std::fill(to + col, to + end, from[pixel]);
            col = end;
        }
    }
}

void TBitmap::CopyRect(const TBitmap& source, const TRect& r) {
    // Clipped to both pictures, so that a difference in size cannot lead outside either buffer.
    TRect area =
        r.Intersection({0, 0, FWidth, FHeight}).Intersection({0, 0, source.FWidth, source.FHeight});
    for (int row = area.Top; row < area.Bottom(); ++row) {
        const TColor* from = source.Row(row) + area.Left;
        std::copy(from, from + area.Width, Row(row) + area.Left);
    }
}
