// The SDL back end on a Wayland compositor (sway) where it must do what it does on X11: the
// compositor's key repeat, and the clipboard of another program read with a limit in size and
// in patience, and its own without a transfer.

#include "ClipboardOwner.h"
#include "SwayRig.h"
#include "WaylandInput.h"
#include "ui/sdl/SdlDesktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class WaylandDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        Sway = std::make_unique<TSwayRig>(1024, 768);
        setenv("WAYLAND_DISPLAY", Sway->Socket().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Sway->ClientRuntime().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "wayland", 1);
        unsetenv("DISPLAY");
        // The seat has a keyboard only once this is there.
        Input = std::make_unique<TWaylandInput>(Sway->Socket());
        Desktop = std::make_unique<TSdlDesktop>("tarnvel-test");
        TWindowSpec request;
        request.Caption = "Wayland";
        request.ClientSize = {120, 80};
        Window = Desktop->CreateWindow(request);
        Desktop->ShowWindow(Window, 0, 0, TPlacement::At);
        Desktop->Present(Window, TBitmap(120, 80, RGB(10, 20, 30)), {{0, 0, 120, 80}});
        // The window has the keyboard, and with it the selection, once it says so.
        ASSERT_TRUE(WaitFor(TEventKind::FocusGained)) << "the window never got the keyboard";
    }
    // Whether an event of the kind comes within a generous time; a wait may end early.
    bool WaitFor(TEventKind kind) {
        const std::int64_t deadline = Desktop->NowMs() + 30000;
        for (TEvent event; Desktop->NowMs() < deadline;)
            if (Desktop->WaitEvent(event, int(deadline - Desktop->NowMs())) && event.Kind == kind)
                return true;
        return false;
    }
    void TearDown() override {
        Desktop.reset();
        Input.reset();
        Sway.reset();
    }

    std::unique_ptr<TSwayRig> Sway;
    std::unique_ptr<TWaylandInput> Input;
    std::unique_ptr<TSdlDesktop> Desktop;
    TWindowId Window = 0;
};

TEST_F(WaylandDesktopTest, KeysRepeatAtTheCompositorsRateAndItsKeymapSaysWhich) {
    const TKeyRepeat rate = Desktop->KeyRepeat();
    EXPECT_EQ(rate.DelayMs, TSwayRig::RepeatDelayMs);
    EXPECT_EQ(rate.IntervalMs, 1000 / TSwayRig::RepeatRate);
    // SDL repeats the keys that the keymap repeats; the class library makes up the others'.
    for (TKey key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        EXPECT_FALSE(Desktop->RepeatsKey(key)) << key;
    for (TKey key : {VK_K, VK_L, VK_S, VK_RETURN, VK_ESCAPE})
        EXPECT_TRUE(Desktop->RepeatsKey(key)) << key;
}

TEST_F(WaylandDesktopTest, AnotherProgramsTextIsPastedUpToAMegabyteAndAStuckOneGivesNothing) {
    const std::string megabyte(1 << 20, 'a');
    const struct {
        std::string Name;
        std::string Text;
        TWaylandClipboardOwner::TAnswer Answer;
        std::string Pasted;
    } cases[] = {
        {"a name", "Orchard", TWaylandClipboardOwner::TAnswer::Whole, "Orchard"},
        {"more than a megabyte", megabyte + "tail", TWaylandClipboardOwner::TAnswer::Whole,
         megabyte},
        {"an owner that never answers", "Opal", TWaylandClipboardOwner::TAnswer::Never, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWaylandClipboardOwner owner(Sway->Socket(), c.Text, c.Answer);
        const std::string pasted = Desktop->ClipboardText();
        EXPECT_EQ(pasted.size(), c.Pasted.size());
        EXPECT_TRUE(pasted == c.Pasted) << "not the text that was offered";
        EXPECT_EQ(owner.Requests(), 1);
    }
}

TEST_F(WaylandDesktopTest, TheProgramsOwnTextIsPastedWithoutATransfer) {
    {
        TWaylandClipboardOwner other(Sway->Socket(), "Orchard",
                                     TWaylandClipboardOwner::TAnswer::Whole);
        ASSERT_EQ(Desktop->ClipboardText(), "Orchard");
    }
    // The compositor takes a selection only from a program that the user has just typed in.
    Input->Key("c", true);
    Input->Key("c", false);
    ASSERT_TRUE(WaitFor(TEventKind::KeyUp));
    Desktop->SetClipboardText("Abner");
    EXPECT_EQ(Desktop->ClipboardText(), "Abner");
    TWaylandClipboardOwner later(Sway->Socket(), "Hollis", TWaylandClipboardOwner::TAnswer::Whole);
    EXPECT_EQ(Desktop->ClipboardText(), "Hollis");
}

} // namespace
