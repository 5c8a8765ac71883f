// The clipboard: text kept on SDL's own, and on an X server read from its owner.

#include "SdlFixture.h"

#include <gtest/gtest.h>

namespace {

class SdlClipboard : public SdlDummyDesktop {};

TEST_F(SdlClipboard, KeepsTextOnTheClipboard) {
    Desktop->SetClipboardText("Jeb \xE2\x80\x94 the sheriff");
    EXPECT_EQ(Desktop->ClipboardText(), "Jeb \xE2\x80\x94 the sheriff");
}

} // namespace
