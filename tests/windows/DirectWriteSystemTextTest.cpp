// The system's fonts through DirectWrite, under wine on this machine's fonts: the suite of
// every platform's system fonts (SystemTextCases.h), emoji drawn, and DirectWrite loaded only
// when a run is first drawn.

#include "ui/win32/DirectWriteSystemText.h"
#include "SystemTextCases.h"

#include <gtest/gtest.h>

INSTANTIATE_TYPED_TEST_SUITE_P(DirectWrite, SystemText, TDirectWriteSystemText);

namespace {

using namespace SystemTextCases;

TEST(DirectWriteSystemText, LoadsDirectWriteOnlyWhenARunIsFirstDrawn) {
    TDirectWriteSystemText fonts;
    EXPECT_FALSE(fonts.Loaded());
    ASSERT_TRUE(Draw(fonts, Japanese));
    EXPECT_TRUE(fonts.Loaded());
}

} // namespace
