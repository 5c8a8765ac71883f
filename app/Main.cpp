// The executable: the real back end, the glyphs rendered at build time, and the program.

#include "Application.h"
#include "GlyphFontEngine.h"
#include "NoDisplayError.h"
#include "SdlDesktop.h"
#include "Tarnvel.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string ExecutablePath(const char* argv0) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0 ? argv0 : "tarnvel") : path.string();
}

} // namespace

int main(int, char** argv) {
    try {
        TSdlDesktop desktop("Tarnvel");
        TGlyphFontEngine fonts;
        TApplication application(desktop, fonts);
        application.SetExeName(ExecutablePath(argv[0]));
        return Tarnvel(application);
    } catch (const TNoDisplayError& error) {
        std::fprintf(stderr, "tarnvel: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnvel: %s\n", error.what());
        return 1;
    }
}
