// libFuzzer's entry: each input is a whole program played by the script its bytes spell out
// (see player/ScriptedGame.h). Anything that must always hold and did not aborts, with the
// report.

#include "player/ScriptedGame.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TGlyphFontEngine fonts;
    std::string report = Script::PlayInput(data, size, fonts);
    if (!report.empty()) {
        std::fprintf(stderr, "%s", report.c_str());
        std::abort();
    }
    return 0;
}
