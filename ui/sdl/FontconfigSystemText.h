#pragma once

#include "ui/text/SystemText.h"

#include <memory>

// The system's fonts where fontconfig keeps them (Linux and the other free desktops), chosen
// as the desktop chooses them: for each character, the first of the sans-serif fonts in
// fontconfig's order that has it, and for a character shown as an emoji the emoji font first.
// HarfBuzz shapes each font's part of a run (Arabic letters join), FreeType draws the glyphs,
// in colour where the font has colour, scaling a font of fixed sizes (the colour emoji) to the
// size asked for; a bold run is drawn from a bold font, or made bold where the font has none.
//
// fontconfig, FreeType and HarfBuzz are loaded when the first run is drawn, not when the
// program starts, so a program that only ever shows the class library's own glyphs never loads
// them; where they are missing, or where no font has a character, it draws nothing.
class TFontconfigSystemText : public TSystemText {
public:
    TFontconfigSystemText();
    ~TFontconfigSystemText() override;
    TFontconfigSystemText(const TFontconfigSystemText&) = delete;
    TFontconfigSystemText& operator=(const TFontconfigSystemText&) = delete;

    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run) override;

    // Whether the three libraries were found and fontconfig gave a configuration; the first
    // call loads them.
    bool Available();
    // Whether they are loaded by now, without loading them.
    bool Loaded() const;

    class TImpl;

private:
    std::unique_ptr<TImpl> F;
};
