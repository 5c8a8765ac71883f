// Key repeat as the window system does it: the delay and the rate, and which keys it repeats
// by itself, without an X server and as the X server's keyboard control is set.

#include "SdlFixture.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
