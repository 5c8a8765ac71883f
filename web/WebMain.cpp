// The program in a web page: the web back end, the glyph fonts (the larger scales' tables
// fetched when first needed) and the application. When it ends, the page is told, and offers a
// fresh start.

#include "Tarnvel.h"
#include "ui/forms/Application.h"
#include "ui/text/glyphs/GlyphFontEngine.h"
#include "ui/web/WebDesktop.h"
#include "ui/web/WebGlyphTables.h"

#include <cstdio>
#include <exception>

int main() {
    TWebDesktop desktop;
    int exitCode = 1;
    try {
        TWebGlyphTables tables([&desktop] { desktop.RedrawAll(); });
        TGlyphFontEngine fonts(tables, &desktop.SystemText());
        TApplication application(desktop, fonts);
        exitCode = Tarnvel(application);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnvel: %s\n", error.what());
    }
    desktop.ProgramEnded(exitCode);
    return exitCode;
}
