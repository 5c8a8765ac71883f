// The executable `tarnvel.exe` on Windows.

#include "Tarnvel.h"
#include "ui/forms/Application.h"
#include "ui/text/glyphs/GlyphFontEngine.h"
#include "ui/win32/Utf16.h"
#include "ui/win32/Win32Desktop.h"

#include <exception>
#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // The fallback has no separator, so the caption search below finds npos, and npos + 1
        // wraps to 0: the whole name is kept.
        if (length == 0)
            return L"tarnvel.exe";
        // A path that does not fit is cut and the buffer's size returned, so only a smaller length
        // proves it whole: 260 of 260 means another try with 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Fetched outside the try block, because the handler takes the box's caption from it.
    const std::wstring path = ExecutablePath();
    try {
        TWin32Desktop desktop("Tarnvel");
        TGlyphFontEngine fonts(&desktop.SystemText());
        TApplication application(desktop, fonts);
        return Tarnvel(application, Utf8FromWide(path));
    } catch (const std::exception& error) {
        // A program without a console has only a box to say why it could not start.
        const std::wstring caption = path.substr(path.find_last_of(L"\\/") + 1);
        MessageBoxW(nullptr, WideFromUtf8(error.what()).c_str(), caption.c_str(),
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}
