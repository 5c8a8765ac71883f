#include "UiFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Timer.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Where keys go, and the repeats the class library makes up for keys that the desktop does not
// repeat. The headless desktop repeats no modifier, 500 ms then every 33 ms.
class Keyboard : public TUiFixture {
protected:
    // Every key event that reaches the main form's handlers, as "down S", "repeat S", "up S".
    std::vector<std::string>& WatchMainKeys() {
        TForm& main = MainForm();
        main.OnKeyDown = [this](TObject*, TKey& key, TShiftState) {
            FKeys.push_back(std::string("down ") + char(key));
        };
        main.OnKeyUp = [this](TObject*, TKey& key, TShiftState) {
            FKeys.push_back(std::string("up ") + char(key));
        };
        return FKeys;
    }
    std::vector<std::string> FKeys;
};

TEST_F(Keyboard, WhileABoxIsOpenAKeySentToTheMainWindowIsDroppedAndATypedOneGoesToTheBox) {
    std::vector<std::string>& keys = WatchMainKeys();
    TBoxAnswer waits;
    waits.Text = "Which?";
    Desk.ExpectBox(waits);
    TEvent sent;
    sent.Kind = TEventKind::KeyDown;
    sent.Key = VK_RETURN;
    sent.Window = Desk.MainWindow();
    Desk.Post(sent, 100);
    Desk.PostKey(VK_RETURN, 200); // typed: to whichever window has the keyboard
    TMessageBox::Execute("Which?");
    // Only the typed Return closed the box; the one sent to the main window reached nothing.
    EXPECT_EQ(Desk.NowMs(), 200);
    EXPECT_THAT(keys, IsEmpty());
    App->ProcessMessages();
    EXPECT_THAT(keys, ElementsAre("up \r"));
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(Keyboard, AKeyTypedWhileAHandlerIsBusyReachesTheBoxItOpens) {
    std::vector<std::string>& keys = WatchMainKeys();
    TBoxAnswer waits;
    waits.Text = "Crash!";
    Desk.ExpectBox(waits);
    TTimer* busy = FMain->MakeTimer();
    busy->SetInterval(50);
    TModalResult answer = TModalResult::mrNone;
    busy->OnTimer = [&](TObject*) {
        busy->SetEnabled(false);
        // An animation: steps held a display frame each, with no event read meanwhile.
        Desk.PostKey(VK_RETURN, Desk.NowMs() + 20);
        for (int step = 0; step < 10; ++step)
            FMain->Repaint();
        TMessageBox box("Crash!", "tarnvel");
        answer = box.ShowModal();
    };
    busy->SetEnabled(true);
    RunUntilTime(1000);
    EXPECT_EQ(answer, TModalResult::mrOk);
    EXPECT_THAT(keys, ElementsAre("up \r")); // the release came after the box had closed
}

TEST_F(Keyboard, AHeldModifierRepeatsAtTheDesktopsRateUntilReleasedOrAnotherKeyIsPressed) {
    struct TCase {
        const char* Label;
        TKeyRepeat Rate;
        int EndAt;      // when the repeats are ended
        bool ByRelease; // by letting go of Shift, else by pressing S
        int Repeats;
    };
    const TCase cases[] = {
        {"the default rate, let go", {500, 33}, 600, true, 4}, // 500 533 566 599
        {"the default rate, S pressed", {500, 33}, 600, false, 4},
        {"a slow desktop", {660, 40}, 800, true, 4}, // 660 700 740 780
        {"let go before the first repeat", {500, 33}, 499, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FKeys.clear();
        App.reset();
        FMain = nullptr;
        Desk = THeadlessDesktop();
        App = std::make_unique<TApplication>(Desk, Fonts);
        std::vector<std::string>& keys = WatchMainKeys();
        Desk.SetKeyRepeat(c.Rate);
        std::int64_t start = Desk.NowMs();
        Desk.PostKeyDown(VK_SHIFT, start);
        if (c.ByRelease)
            Desk.PostKeyUp(VK_SHIFT, start + c.EndAt);
        else
            Desk.PostKey(VK_S, start + c.EndAt);
        RunUntilTime(start + 3000);
        std::vector<std::string> expected(std::size_t(c.Repeats) + 1, "down \x10");
        expected.push_back(c.ByRelease ? "up \x10" : "down S");
        if (!c.ByRelease)
            expected.push_back("up S");
        EXPECT_EQ(keys, expected);
    }
}

TEST_F(Keyboard, ARepeatDueWhileAHandlerIsBusyComesOnceAndTheKeyboardLeavingEndsThem) {
    std::vector<std::string>& keys = WatchMainKeys();
    TTimer* busy = FMain->MakeTimer();
    busy->SetInterval(100);
    busy->OnTimer = [&](TObject*) {
        busy->SetEnabled(false);
        // Busy for 1 s: thirty repeats' worth, on the clock.
        for (int frame = 0; frame < 63; ++frame)
            Desk.HoldFrame();
    };
    busy->SetEnabled(true);
    Desk.PostKeyDown(VK_SHIFT, 0);
    Desk.PostFocusAway(1200);
    RunUntilTime(2000);
    // Down, one late repeat after the busy second, then every 33 ms up to 1200; the release
    // made up as the keyboard left reached no handler.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), "down \x10");
    const int busyEnds = 100 + 63 * 16;
    int expectedRepeats = 1 + (1200 - busyEnds - 1) / 33;
    EXPECT_EQ(int(keys.size()) - 1, expectedRepeats);
    for (const std::string& key : keys)
        EXPECT_EQ(key, "down \x10");
}
