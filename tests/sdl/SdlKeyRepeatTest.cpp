// Key repeat as the window system does it: the delay and the rate, and which keys it repeats
// by itself, without an X server and as the X server's keyboard control is set.

#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares the delay, interval and repeating keys that a desktop reports with fixed values on the
// dummy driver, and with what xset has set on a real X server. Each X server case starts a server
// of its own, applies its settings in order and only then opens the desktop, so no case inherits
// another's keyboard state.
class SdlKeyRepeat : public SdlDummyDesktop {};

TEST_F(SdlKeyRepeat, WithoutAnXServerRepeatsAreHalfASecondThenThirtyASecondNoneForModifiers) {
    NewWindow();
    TKeyRepeat rate = Desktop->KeyRepeat();
    EXPECT_EQ(rate.DelayMs, 500);
    EXPECT_EQ(rate.IntervalMs, 33);
    for (TKey key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        EXPECT_FALSE(Desktop->RepeatsKey(key)) << key;
    for (TKey key : {VK_K, VK_L, VK_S, VK_RETURN, VK_ESCAPE})
        EXPECT_TRUE(Desktop->RepeatsKey(key)) << key;
}

TEST(SdlKeyRepeatOnX11, TheDelayTheRateAndTheKeysThatRepeatAreTheServersKeyboardControl) {
    struct TCase {
        const char* Label;
        std::vector<std::string> Settings; // xset's, before the desktop opens
        // The delay is xset's first number as it stands; the interval is 1000 divided by its
        // second, so 40 a second gives 25 ms and 2 a second gives 500 ms.
        TKeyRepeat Rate;
        // Turning repeat off, for the keyboard or for one key, changes only these answers: the
        // rate set before it is still expected as 300 and 25.
        std::vector<TKey> Repeated, NotRepeated;
    };
    const TCase cases[] = {
        {"xset r rate 300 40",
         {"r rate 300 40"},
         {300, 25},
         {VK_K, VK_L, VK_RETURN},
         {VK_SHIFT, VK_CONTROL}},
        {"xset r rate 1000 2", {"r rate 1000 2"}, {1000, 500}, {VK_K}, {VK_SHIFT}},
        {"xset r off", {"r rate 300 40", "r off"}, {300, 25}, {}, {VK_K, VK_L, VK_SHIFT}},
        {"xset -r for K alone", {"r rate 300 40", "-r K"}, {300, 25}, {VK_L, VK_S}, {VK_K}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        ClearDisplayEnvironment();
        TXvfb xvfb;
        if (xvfb.Display().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        for (std::string setting : c.Settings) {
            // xset takes a key code here, not a letter, and the code depends on the server's key
            // map, so it is looked up on the running server.
            if (setting == "-r K")
                setting = "-r " + std::to_string(X11KeyCode(xvfb.Display(), "k"));
            ASSERT_TRUE(RunOnDisplay(xvfb.Display(), "xset " + setting))
                << "xset " << setting << " failed (Debian: x11-xserver-utils)";
        }
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        TSdlDesktop desktop("tarnvel-test");
        ASSERT_EQ(desktop.DriverName(), "x11");
        desktop.CreateWindow({"Repeat", {64, 48}, TWindowRole::Main, "", 0});
        TKeyRepeat rate = desktop.KeyRepeat();
        EXPECT_EQ(rate.DelayMs, c.Rate.DelayMs);
        EXPECT_EQ(rate.IntervalMs, c.Rate.IntervalMs);
        for (TKey key : c.Repeated)
            EXPECT_TRUE(desktop.RepeatsKey(key)) << "key " << key;
        for (TKey key : c.NotRepeated)
            EXPECT_FALSE(desktop.RepeatsKey(key)) << "key " << key;
        unsetenv("DISPLAY");
    }
}

} // namespace
