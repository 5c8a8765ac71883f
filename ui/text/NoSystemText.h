#pragma once

#include "ui/text/SystemText.h"

// The system text of a platform without fonts of its own: every character that the class
// library's glyphs lack stays their placeholder box.
class TNoSystemText : public TSystemText {
public:
    std::optional<TSystemTextImage> Draw(const TSystemTextRun&) override { return std::nullopt; }
};
