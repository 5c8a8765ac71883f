#pragma once

#include "ui/graphics/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes a picture as an 8-bit RGB PNG whose image data is deflate "stored" blocks, so no
// compression library is needed; icons are small enough that the size does not matter.
std::vector<std::uint8_t> EncodePng(const TBitmap& bitmap);

// Resizes a picture by nearest neighbour, which keeps pixel art sharp: every target pixel is a
// copy of one source pixel, never a blend.
TBitmap ScaleNearest(const TBitmap& bitmap, int width, int height);

// Writes the bytes to the file, throwing std::runtime_error when it cannot.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
