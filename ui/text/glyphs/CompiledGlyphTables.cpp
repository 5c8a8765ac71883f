// The tables of the larger scales built into the program, for the engine made without a source.

#include "ui/text/glyphs/GlyphFontEngine.h"
#include "ui/text/glyphs/GlyphTable.h"

namespace {

class TCompiledGlyphTables : public TGlyphTableSource {
public:
    const TGlyphFace* Face(TFontFace face, int scale) override {
        const TGlyphFace* faces =
            face == TFontFace::System ? GlyphScaledFaceSystem : GlyphScaledFaceArial;
        return &faces[scale - 2];
    }
};

TCompiledGlyphTables CompiledTables;

} // namespace

TGlyphFontEngine::TGlyphFontEngine(TSystemText* system)
    : FScaled(CompiledTables), FSystem(system) {}
