#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/text/FontEngine.h"

#include <string_view>

// Drawing onto a form's frame, clipped to the area being repainted. Positions and sizes are in
// the form's pixels; the frame may hold each of them as a square of scale by scale pixels,
// where pictures and areas are drawn as such squares and text at that resolution.
class TCanvas {
public:
    TCanvas(TBitmap& target, TFontEngine& fonts, const TRect& clip, int scale = 1)
        : FTarget(target), FFonts(fonts), FClip(clip), FScale(scale) {}

    TFontEngine& Fonts() { return FFonts; }
    int Scale() const { return FScale; }

    void FillRect(const TRect& r, TColor color) {
        FTarget.FillRect(Scaled(r.Intersection(FClip)), color);
    }
    void FrameRect(const TRect& r, TColor color);
    void Draw(int x, int y, const TBitmap& picture) {
        FTarget.DrawScaled(x * FScale, y * FScale, picture, FScale, Scaled(FClip));
    }
    // Draws one line of text with its top left corner at (x, y), clipped to `bounds` as well.
    void TextOut(int x, int y, TFontFace face, std::string_view text, TColor color,
                 const TRect& bounds);

private:
    TRect Scaled(const TRect& r) const {
        return {r.Left * FScale, r.Top * FScale, r.Width * FScale, r.Height * FScale};
    }

    TBitmap& FTarget;
    TFontEngine& FFonts;
    TRect FClip;
    int FScale;
};
