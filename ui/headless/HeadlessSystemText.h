#pragma once

#include "ui/text/SystemText.h"

#include <string>
#include <vector>

// The headless desktop's system fonts: a scripted renderer that draws the same pixels on
// every machine, so that tests see what the class library asks of a platform and where it
// puts what it gets. Each character is a cell three quarters of the em wide: a frame with the
// bits of its code point inside, and a dot above for each mark on it; a pictograph is a
// square of a colour of its own (colour pixels, as an emoji font gives); Arabic letters next
// to each other in a run are joined by a stroke along the baseline, unless a zero width
// non-joiner parts them; a right-to-left run is laid out from the right. It has no font for
// the private use characters (U+E000 to U+F8FF, U+F0000 on), nor any at all once
// SetFonts(false).
class THeadlessSystemText : public TSystemText {
public:
    struct TRequest {
        std::string Utf8;
        bool RightToLeft = false;
        bool Bold = false;
        int PixelSize = 0;
        int Scale = 1;
    };

    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run) override;

    void SetFonts(bool available) { FFonts = available; }
    // Every run asked for, oldest first.
    const std::vector<TRequest>& Requests() const { return FRequests; }
    void ForgetRequests() { FRequests.clear(); }

    // The width of a cell, and the colour of a pictograph, at an em of `em` device pixels.
    static int CellWidth(int em) { return em * 3 / 4; }
    static std::uint32_t PictographColour(char32_t c);

private:
    bool FFonts = true;
    std::vector<TRequest> FRequests;
};
