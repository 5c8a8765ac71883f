/*
 * Works out the desktop's scale from GDK_SCALE and the X server's resource string.
 * ReadX11DesktopScale gathers the two and X11DesktopScale decides between them, without touching
 * the server. A value that does not parse or is out of range falls through to the next source.
 */
#include "ui/sdl/X11DesktopScale.h"

#include "ui/sdl/X11Library.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The value of a resource in the X server's resource string: lines of "name:\tvalue".
std::string ResourceValue(std::string_view resources, std::string_view name) {
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        // The first line with this exact name wins, even if its value is empty.
        if (key != name)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        return std::string(value);
    }
    return {};
}

} // namespace

double X11DesktopScale(const char* resources, const char* gdkScale) {
    if (gdkScale && *gdkScale) {
        char* end = nullptr;
        errno = 0;
        const long scale = std::strtol(gdkScale, &end, 10);
        // The whole text must be a number: "2" gives 2, but "1.5" stops at the point and leaves
        // the choice to Xft.dpi.
        if (errno == 0 && *end == '\0' && scale >= 1 && scale <= 64)
            return double(scale);
    }
    const std::string dpi = resources ? ResourceValue(resources, "Xft.dpi") : std::string();
    if (!dpi.empty()) {
        char* end = nullptr;
        const double value = std::strtod(dpi.c_str(), &end);
        // 144 gives 1.5 and 192 gives 2; the upper bound keeps the scale below 64.
        if (end != dpi.c_str() && value > 0 && value < 96.0 * 64)
            return value / 96.0;
    }
    return 1;
}

double ReadX11DesktopScale() {
    const char* gdkScale = std::getenv("GDK_SCALE");
    const TX11Library* x = TX11Library::Get();
    Display* display = x ? x->OpenDisplay(nullptr) : nullptr;
    if (!display)
        return X11DesktopScale(nullptr, gdkScale);
    // The resource string belongs to the connection, so it is used before the close.
    const double scale = X11DesktopScale(x->ResourceManagerString(display), gdkScale);
    x->CloseDisplay(display);
    return scale;
}
