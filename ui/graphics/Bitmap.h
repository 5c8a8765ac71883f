#pragma once

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"

#include <cstdint>
#include <vector>

// An opaque RGB picture, row after row, one TColor per pixel.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clBlack);

    // Parses an XPM picture as compiled into the program (the array of strings an .xpm file
    // declares). Throws std::invalid_argument on a malformed picture.
    static TBitmap FromXpm(const char* const* xpm);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TSize Size() const { return {FWidth, FHeight}; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    TColor Pixel(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    void SetPixel(int x, int y, TColor c) { FPixels[std::size_t(y) * FWidth + x] = c; }
    const TColor* Row(int y) const { return FPixels.data() + std::size_t(y) * FWidth; }
    TColor* Row(int y) { return FPixels.data() + std::size_t(y) * FWidth; }
    const std::vector<TColor>& Pixels() const { return FPixels; }

    // Fills the part of the rectangle that lies inside the picture.
    void FillRect(const TRect& r, TColor c);
    // Copies the source with its top left corner at (x, y), clipped to the clip rectangle and
    // to this picture.
    void Draw(int x, int y, const TBitmap& source, const TRect& clip);
    // The same with each pixel of the source a square of scale by scale pixels.
    void DrawScaled(int x, int y, const TBitmap& source, int scale, const TRect& clip);
    // Copies a rectangle of another picture of the same size onto the same place.
    void CopyRect(const TBitmap& source, const TRect& r);

    bool operator==(const TBitmap&) const = default;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<TColor> FPixels;
};
