#pragma once

#include "ui/text/SystemText.h"

#include <memory>

// The system's fonts on Windows through DirectWrite: a run is laid out by DirectWrite in its
// direction (shaping, Arabic letters joined) from Arial at the size and weight asked for, with
// the system's font fallback choosing a font for what Arial lacks, and drawn with grayscale
// anti-aliasing; colour glyphs (emoji) keep their colours where the system gives them colour
// layers (Windows 8.1 on). A character that the system's fallback has no font for is looked for
// in every installed font; where none has it, nothing is drawn.
//
// DirectWrite is loaded when the first run is drawn, not when the program starts; where it is
// missing, nothing is drawn.
class TDirectWriteSystemText : public TSystemText {
public:
    TDirectWriteSystemText();
    ~TDirectWriteSystemText() override;
    TDirectWriteSystemText(const TDirectWriteSystemText&) = delete;
    TDirectWriteSystemText& operator=(const TDirectWriteSystemText&) = delete;

    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run) override;

    // Whether DirectWrite is loaded by now, without loading it.
    bool Loaded() const;

    class TImpl;

private:
    std::unique_ptr<TImpl> F;
};
