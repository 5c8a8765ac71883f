#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A run of text that the class library's own glyphs cannot draw, for the platform's fonts to
// draw: whole characters (grapheme clusters) of one direction, in the order they are stored,
// which the platform shapes (joining Arabic letters, say) and lays out in that direction.
struct TSystemTextRun {
    std::string_view Utf8;
    bool RightToLeft = false;
    bool Bold = false;
    // The fonts' em in pixels of a window at its own size, and the device pixels to each of
    // those pixels: the run is drawn at PixelSize * Scale device pixels.
    int PixelSize = 0;
    int Scale = 1;
};

// What the platform drew, in device pixels. The picture's top left pixel lies Left columns
// right of the pen and Top rows below the baseline (above it when negative).
struct TSystemTextImage {
    int Advance = 0; // how far the pen moves past the run
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Coverage, 0 to 255, drawn in the text's colour.
    std::vector<std::uint8_t> Alpha;
    // Pixels that the fonts colour themselves (emoji), premultiplied 0xAARRGGBB; empty when
    // none are.
    std::vector<std::uint32_t> Colour;
};

// The platform's text renderer, which each back end provides (TDesktop::SystemText).
class TSystemText {
public:
    virtual ~TSystemText() = default;
    // The run in the system's fonts, or nothing when the system has no font for one of its
    // characters (or no fonts at all): the class library then draws its own placeholders.
    virtual std::optional<TSystemTextImage> Draw(const TSystemTextRun& run) = 0;
};
