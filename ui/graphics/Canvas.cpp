/*
 * Text is drawn by blending a rendered mask onto the frame, in up to two passes: coverage in the
 * text colour, then the mask's own colours where it has them. Position, clip and bounds are first
 * brought to frame pixels, since the mask is rendered at that resolution.
 */
#include "ui/graphics/Canvas.h"

#include <algorithm>

void TCanvas::FrameRect(const TRect& r, TColor color) {
    FillRect({r.Left, r.Top, r.Width, 1}, color);
    FillRect({r.Left, r.Bottom() - 1, r.Width, 1}, color);
    FillRect({r.Left, r.Top, 1, r.Height}, color);
    FillRect({r.Right() - 1, r.Top, 1, r.Height}, color);
}

void TCanvas::TextOut(int x, int y, TFontFace face, std::string_view text, TColor color,
                      const TRect& bounds) {
    if (text.empty())
        return;
    const TTextMask& mask = FFonts.Render(face, text, FScale);
    x *= FScale;
    y *= FScale;
    // The area is clipped to the mask as well as the frame, so row - y and col - x below stay
    // inside the mask.
    TRect area = TRect{x, y, mask.Width, mask.Height}
                     .Intersection(Scaled(FClip))
                     .Intersection(Scaled(bounds))
                     .Intersection({0, 0, FTarget.Width(), FTarget.Height()});
    const unsigned r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    for (int row = area.Top; row < area.Bottom(); ++row) {
        const std::uint8_t* alpha = mask.Alpha.data() + std::size_t(row - y) * mask.Width;
        TColor* pixel = FTarget.Row(row);
        for (int col = area.Left; col < area.Right(); ++col) {
            unsigned a = alpha[col - x];
            if (a == 0)
                continue;
            TColor under = pixel[col];
            // Coverage 255 gives exactly the text colour; 128 of white over black gives 255 * 128
            // / 255 = 128.
            auto blend = [a](unsigned fg, unsigned bg) { return (fg * a + bg * (255 - a)) / 255; };
            pixel[col] = RGB(std::uint8_t(blend(r, (under >> 16) & 0xFF)),
                             std::uint8_t(blend(g, (under >> 8) & 0xFF)),
                             std::uint8_t(blend(b, under & 0xFF)));
        }
    }
    if (mask.Colour.empty())
        return;
    for (int row = area.Top; row < area.Bottom(); ++row) {
        const std::uint32_t* colour = mask.Colour.data() + std::size_t(row - y) * mask.Width;
        TColor* pixel = FTarget.Row(row);
        for (int col = area.Left; col < area.Right(); ++col) {
            const std::uint32_t c = colour[col - x];
            const unsigned a = c >> 24;
            if (a == 0)
                continue;
            const TColor under = pixel[col];
            auto over = [a](unsigned fg, unsigned bg) {
                // The colour is taken as already multiplied by its alpha, so just the background
                // is weighted: 128 at alpha 128 over 255 gives 128 + 127 = 255. The cap keeps a
                // larger sum from wrapping round in the byte.
                return std::uint8_t(std::min(255u, fg + bg * (255 - a) / 255));
            };
            pixel[col] =
                RGB(over((c >> 16) & 0xFF, (under >> 16) & 0xFF),
                    over((c >> 8) & 0xFF, (under >> 8) & 0xFF), over(c & 0xFF, under & 0xFF));
        }
    }
}
