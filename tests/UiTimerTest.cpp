// Timers: the first tick a full interval after the start, fresh periods, a late tick,
// ProcessMessages, an error in a handler, a loop that never waits.

#include "UiFixture.h"
#include "ui/forms/Timer.h"

#include <vector>

class Timers : public TUiFixture {
protected:
    TTimer& MakeTimer(std::uint16_t interval) {
        TTimer* timer = MainForm().MakeTimer();
        timer->SetInterval(interval);
        timer->OnTimer = [this, timer](TObject* sender) {
            EXPECT_EQ(sender, timer);
            Ticks.push_back(Desk.NowMs());
        };
        return *timer;
    }
    std::vector<std::int64_t> Ticks;
};

TEST_F(Timers, TickOneFullIntervalAfterStartAndEveryIntervalAfter) {
    TTimer& timer = MakeTimer(50);
    RunUntilTime(100);
    EXPECT_TRUE(Ticks.empty()) << "a stopped timer ticks";
    timer.SetEnabled(true);
    RunUntilTime(260);
    EXPECT_EQ(Ticks, (std::vector<std::int64_t>{150, 200, 250}));
}

TEST_F(Timers, RestartAndIntervalChangeStartAFreshPeriod) {
    TTimer& timer = MakeTimer(50);
    timer.SetEnabled(true);
    RunUntilTime(30);
    timer.SetEnabled(false);
    timer.SetEnabled(true); // fresh period from 30
    RunUntilTime(90);
    EXPECT_EQ(Ticks, (std::vector<std::int64_t>{80}));
    timer.SetInterval(200); // fresh period from 90
    RunUntilTime(300);
    EXPECT_EQ(Ticks, (std::vector<std::int64_t>{80, 290}));
    // The same value again changes nothing.
    Ticks.clear();
    timer.SetInterval(200);
    timer.SetEnabled(true);
    RunUntilTime(500);
    EXPECT_EQ(Ticks, (std::vector<std::int64_t>{490}));
}

TEST_F(Timers, ALateTimerTicksOnceAndKeepsItsCadence) {
    TTimer& timer = MakeTimer(50);
    TTimer& slow = MakeTimer(60);
    slow.OnTimer = [this, &slow](TObject*) {
        // A one-shot handler that holds the loop for 180 ms (missed periods of the other).
        slow.SetEnabled(false);
        for (int i = 0; i < 18; ++i)
            Desk.PassTime(10);
    };
    timer.SetEnabled(true);
    slow.SetEnabled(true);
    RunUntilTime(300);
    // The slow handler runs from 60 to 240; the late tick comes once at 240 (no burst of
    // catch-up ticks) and the next a full interval later.
    EXPECT_EQ(Ticks, (std::vector<std::int64_t>{50, 240, 290}));
}

TEST_F(Timers, ProcessMessagesHandlesWhatIsDueAndReturnsWithoutWaiting) {
    TTimer& timer = MakeTimer(50);
    timer.SetEnabled(true);
    Desk.PostKey(VK_S, 10);
    App->ProcessMessages();
    EXPECT_EQ(Desk.NowMs(), 0) << "ProcessMessages waited";
    EXPECT_EQ(Desk.PendingInput(), 2u);
    // Let the clock pass the timer and the key: both are handled in one call.
    int keys = 0;
    MainForm().OnKeyDown = [&](TObject*, TKey&, TShiftState) { ++keys; };
    Desk.PassTime(60);
    App->ProcessMessages();
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(Ticks.size(), 1u);
    EXPECT_EQ(Desk.NowMs(), 60);
}

TEST_F(Timers, AnErrorInAHandlerIsShownInABoxAndTheProgramGoesOn) {
    App->SetTitle("Tarnvel");
    TTimer& timer = MakeTimer(50);
    timer.OnTimer = [&](TObject*) {
        Ticks.push_back(Desk.NowMs());
        if (Ticks.size() == 1)
            throw std::runtime_error("the road is out");
    };
    TBoxAnswer ok = THeadlessDesktop::Ok("the road is out");
    ok.Caption = "Tarnvel";
    Desk.ExpectBox(ok);
    timer.SetEnabled(true);
    RunUntilTime(120);
    EXPECT_EQ(Ticks.size(), 2u);
    EXPECT_TRUE(Desk.Failures().empty()) << Desk.Failures().front();
}

TEST_F(Timers, WithoutTheBoxesAnErrorInAHandlerGoesToStandardError) {
    App->SetTitle("Tarnvel");
    App->OnException = nullptr;
    TTimer& timer = MakeTimer(50);
    timer.OnTimer = [&](TObject*) {
        Ticks.push_back(Desk.NowMs());
        if (Ticks.size() == 1)
            throw std::runtime_error("the road is out");
    };
    timer.SetEnabled(true);
    testing::internal::CaptureStderr();
    RunUntilTime(120);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tarnvel: the road is out\n");
    EXPECT_EQ(Ticks.size(), 2u);
    EXPECT_TRUE(Desk.Boxes().empty());
}

TEST_F(Timers, ALoopThatNeverWaitsIsStoppedInsteadOfHanging) {
    MakeTimer(50).SetEnabled(true);
    bool stalled = false;
    try {
        for (;;)
            App->ProcessMessages();
    } catch (const THeadlessStall&) {
        stalled = true;
    }
    EXPECT_TRUE(stalled);
    // A loop that waits between passes is fine, and each wait sleeps.
    std::uint64_t sleeps = Desk.WaitsThatSlept();
    for (int i = 0; i < 10; ++i)
        App->HandleMessage();
    EXPECT_EQ(Ticks.size(), 5u);
    EXPECT_EQ(Desk.WaitsThatSlept(), sleeps + 5);
}
