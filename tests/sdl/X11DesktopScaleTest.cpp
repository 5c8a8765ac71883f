// The scale that an X desktop sets for its programs, read from GDK_SCALE and Xft.dpi.

#include "ui/sdl/X11DesktopScale.h"

#include <gtest/gtest.h>

namespace {

// Runs pairs of resource text and GDK_SCALE through X11DesktopScale and compares the factor
// returned. A usable GDK_SCALE decides alone, else a usable Xft.dpi divided by 96, else the answer
// is 1.
struct TDesktopCase {
    const char* Label;
    const char* Resources;
    const char* GdkScale;
    // For example 144 / 96 = 1.5 and 120 / 96 = 1.25.
    double Expected;
};

TEST(X11DesktopScaleTest, IsGdkScaleElseXftDpiOver96) {
    // A GDK_SCALE of 1.5 is dropped whole, not cut to 1, so 192 dpi beside it still gives 2. A
    // resource counts only when its full name matches, hence the 1 for Xft.dpix and foo.Xft.dpi.
    const TDesktopCase cases[] = {
        {"nothing set", nullptr, nullptr, 1},
        {"no resources, nothing in the environment", "", "", 1},
        {"GNOME or KDE at 200 %", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", "2", 2},
        {"Xft.dpi alone", "Xft.dpi:\t192\n", nullptr, 2},
        {"Xft.dpi at 150 %", "Xft.dpi:\t144\n", nullptr, 1.5},
        {"Xft.dpi with blanks and a fraction", "Xft.dpi :  120.0", nullptr, 1.25},
        {"the last line without a newline", "Xcursor.size:\t24\nXft.dpi:\t288", nullptr, 3},
        {"GDK_SCALE wins over Xft.dpi", "Xft.dpi:\t96\n", "3", 3},
        {"GDK_SCALE alone", nullptr, "2", 2},
        {"another resource ending in dpi", "Xft.dpix:\t192\nfoo.Xft.dpi:\t192\n", nullptr, 1},
        {"a GDK_SCALE that is no whole number", "Xft.dpi:\t192\n", "1.5", 2},
        {"a GDK_SCALE of 0", "Xft.dpi:\t144\n", "0", 1.5},
        {"a GDK_SCALE of junk", nullptr, "two", 1},
        {"an Xft.dpi of junk", "Xft.dpi:\tlarge\n", nullptr, 1},
        {"an Xft.dpi of 0", "Xft.dpi:\t0\n", nullptr, 1},
        {"a negative Xft.dpi", "Xft.dpi:\t-192\n", nullptr, 1},
    };
    for (const TDesktopCase& c : cases)
        EXPECT_DOUBLE_EQ(X11DesktopScale(c.Resources, c.GdkScale), c.Expected) << c.Label;
}

} // namespace
