// What the class library repaints when a window system loses pixels: the area that a hidden
// box covered on the window below, the strip of its frame included.

#include "UiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor MainColour = RGB(40, 90, 160);
constexpr TColor BoxColour = RGB(230, 120, 30);

class Repaint : public TUiFixture {
protected:
    // A main window and a box over its middle, both centred, both with a frame: a caption bar
    // of 22 pixels and borders of 4.
    void ShowMainAndBox() {
        Desk.SetFrameExtents({4, 22, 4, 4});
        App->CreateForm(FMain);
        FMain->SetClientSize(400, 300);
        FMain->SetColor(MainColour);
        FMain->Show();
        Box = std::make_unique<TForm>();
        Box->SetRole(TWindowRole::MessageBox, "Covering");
        Box->SetClientSize(120, 80);
        Box->SetColor(BoxColour);
        Box->Show();
        App->PaintPending();
    }
    // What the main window's frame holds at a point of the screen.
    TColor MainAt(int x, int y) const {
        TRect client = FMain->ClientRectOnScreen();
        return Desk.Frame(FMain->Handle()).Pixel(x - client.Left, y - client.Top);
    }
    std::unique_ptr<TForm> Box;
};

TEST_F(Repaint, WhatAHiddenBoxCoveredIsPaintedAgainItsFrameToo) {
    ShowMainAndBox();
    const TRect outer = Desk.OuterRect(Box->Handle());
    const TRect client = Box->ClientRectOnScreen();
    ASSERT_LT(outer.Top, client.Top) << "the box has no caption bar";
    struct TPoint {
        const char* Where;
        int X, Y;
    };
    const TPoint points[] = {
        {"the caption bar", outer.Left + outer.Width / 2, outer.Top + 2},
        {"the left border", outer.Left + 1, client.Top + 10},
        {"the bottom border", client.Left + 10, outer.Bottom() - 1},
        {"the client area", client.Left + 10, client.Top + 10},
    };
    Box->Hide();
    for (const TPoint& p : points) {
        SCOPED_TRACE(p.Where);
        // The window system lost them, as one without a compositor does.
        EXPECT_NE(MainAt(p.X, p.Y), MainColour);
    }
    App->PaintPending();
    for (const TPoint& p : points) {
        SCOPED_TRACE(p.Where);
        EXPECT_EQ(MainAt(p.X, p.Y), MainColour);
        EXPECT_EQ(Desk.ScreenPixel(p.X, p.Y), MainColour);
    }
}

TEST_F(Repaint, ADestroyedBoxsAreaIsPaintedAgainToo) {
    ShowMainAndBox();
    const TRect outer = Desk.OuterRect(Box->Handle());
    const int x = outer.Left + outer.Width / 2, y = outer.Top + 2;
    Box.reset();
    EXPECT_NE(MainAt(x, y), MainColour);
    App->PaintPending();
    EXPECT_EQ(MainAt(x, y), MainColour);
}

} // namespace
