#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Geometry.h"

#include <cstdint>
#include <vector>

// Windows shows the game at the display's whole-number scale, each game pixel a square of
// device pixels, so that nothing is blurred.

// The scale for a display's dots per inch: 96 is 1, 192 is 2; never less than 1.
int IntegerScaleForDpi(int dpi);

// The rectangle of the frame, clipped to it, as rows of device pixels (top row first), each
// pixel of the frame repeated scale times across and down. Returns the clipped rectangle.
TRect ScaleUp(const TBitmap& frame, const TRect& rect, int scale, std::vector<std::uint32_t>& out);

// The frame pixels that a rectangle of device pixels covers, even in part.
TRect DeviceToFrame(const TRect& device, int scale);
