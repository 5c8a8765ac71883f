#pragma once

#include "ui/text/FontEngine.h"

struct TGlyphFace;

// Where TGlyphFontEngine finds the faces at the scales above the first, which a program may
// carry built in or load when a window is first shown at that scale.
class TGlyphTableSource {
public:
    virtual ~TGlyphTableSource() = default;
    // The face at a scale from 2 to GlyphTableScales, or nullptr while it is not at hand (the
    // engine then enlarges the first scale's glyphs). A source that loads its faces starts
    // loading them here; once it has given a face, it gives the same one for good.
    virtual const TGlyphFace* Face(TFontFace face, int scale) = 0;
};
