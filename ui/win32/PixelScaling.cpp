/*
 * Whole-number scaling for a high-density display: one function picks the factor, one enlarges
 * part of a frame into a tightly packed buffer, and one maps device rectangles back to frame
 * pixels.
 */
#include "ui/win32/PixelScaling.h"

#include <algorithm>

int IntegerScaleForDpi(int dpi) {
    // Division rounds down, so 144 gives 1.
    return std::max(1, dpi / 96);
}

TRect ScaleUp(const TBitmap& frame, const TRect& rect, int scale, std::vector<std::uint32_t>& out) {
    const TRect clipped = rect.Intersection({0, 0, frame.Width(), frame.Height()});
    if (clipped.Empty()) {
        out.clear();
        return clipped;
    }
    const std::size_t rowLength = std::size_t(clipped.Width) * scale;
    out.resize(rowLength * clipped.Height * scale);
    auto target = out.begin();
    for (int y = clipped.Top; y < clipped.Top + clipped.Height; ++y) {
        const TColor* source = frame.Row(y) + clipped.Left;
        const auto rowStart = target;
        for (int x = 0; x < clipped.Width; ++x)
            target = std::fill_n(target, scale, source[x]);
        // The first device row is already written, so it is copied scale - 1 times.
        for (int repeat = 1; repeat < scale; ++repeat)
            target = std::copy(rowStart, rowStart + std::ptrdiff_t(rowLength), target);
    }
    return clipped;
}

TRect DeviceToFrame(const TRect& device, int scale) {
    // Plain division rounds towards zero; at scale 2, -1 must give -1, not 0.
    auto floorDiv = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    const int left = floorDiv(device.Left);
    const int top = floorDiv(device.Top);
    // Adding scale - 1 rounds the far edge up: at scale 2, Left 3 and Width 2 give 1 to 3.
    const int right = floorDiv(device.Left + device.Width + scale - 1);
    const int bottom = floorDiv(device.Top + device.Height + scale - 1);
    return {left, top, right - left, bottom - top};
}
