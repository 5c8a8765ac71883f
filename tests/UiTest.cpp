/*
 * Checks that an application can be built on the headless desktop and block fonts, with its clock
 * at 0.
 */
#include "Application.h"
#include "BlockFontEngine.h"
#include "HeadlessDesktop.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds) {
    THeadlessDesktop desktop;
    TBlockFontEngine fonts;
    TApplication app(desktop, fonts);
    EXPECT_EQ(app.Now(), 0);
}
