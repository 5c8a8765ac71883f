#pragma once

#include "ui/text/SystemText.h"

// The system's fonts in the browser: a run is drawn on a canvas of its own in Arial, at the
// size and weight asked for, the browser choosing a font for what Arial lacks and shaping
// (Arabic letters join) as it lays the run out in its direction; emoji keep the colours the
// browser draws them in. A character that the browser has no font for is drawn by it as its
// placeholder for a missing glyph: such a run is nothing drawn, and the class library's own box
// stays. Outside a page (a test under node) there is no canvas, and nothing is drawn.
class TWebSystemText : public TSystemText {
public:
    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run) override;
};
