#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/text/FontEngine.h"

#include <string_view>

// Drawing onto a form's frame, clipped to the area being repainted.
class TCanvas {
public:
    TCanvas(TBitmap& target, TFontEngine& fonts, const TRect& clip)
        : FTarget(target), FFonts(fonts), FClip(clip) {}

    TFontEngine& Fonts() { return FFonts; }

    void FillRect(const TRect& r, TColor color) { FTarget.FillRect(r.Intersection(FClip), color); }
    void FrameRect(const TRect& r, TColor color);
    void Draw(int x, int y, const TBitmap& picture) { FTarget.Draw(x, y, picture, FClip); }
    // Draws one line of text with its top left corner at (x, y), clipped to `bounds` as well.
    void TextOut(int x, int y, TFontFace face, std::string_view text, TColor color,
                 const TRect& bounds);

private:
    TBitmap& FTarget;
    TFontEngine& FFonts;
    TRect FClip;
};
