#pragma once

#include "ui/text/FontEngine.h"

#include <string>
#include <string_view>
#include <vector>

// Breaks text into lines no wider than maxWidth pixels: at blanks where it can, inside a word
// (between characters) where a single word is wider than the line, and at every line break.
std::vector<std::string> WordWrap(TFontEngine& fonts, TFontFace face, std::string_view text,
                                  int maxWidth);
