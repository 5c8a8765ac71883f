// How long a repaint at once holds its step for what the display tells, what the window system
// gets answered meanwhile (lost pixels, a close, the system's quit request), that input waits in
// order for the loop, and that waits which wake for nothing still last until their deadline.

#include "ForwardingDesktop.h"

#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/forms/Label.h"
#include "ui/forms/Timer.h"
#include "ui/headless/BlockFontEngine.h"
#include "ui/headless/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr TColor MainColour = RGB(40, 90, 160);
constexpr TColor OtherColour = RGB(230, 120, 30);

// The headless desktop behind a display of the test's making: whether it tells when it shows a
// frame, its refresh period, how long a present takes, and a wait that wakes every few
// milliseconds for nothing.
class TDisplay : public TForwardingDesktop {
public:
    explicit TDisplay(THeadlessDesktop& inner) : TForwardingDesktop(inner), FInner(inner) {}

    bool TellsFrames = true;
    std::int64_t PeriodUs = 16000;
    int PresentMs = 0;
    int WakesEveryMs = 0;

    std::int64_t RefreshPeriodUs(TWindowId) override { return PeriodUs; }
    bool RequestDisplayFrame(TWindowId window) override {
        return TellsFrames && FInner.RequestDisplayFrame(window);
    }
    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override {
        FInner.Present(window, frame, changed);
        FInner.PassTime(PresentMs);
    }
    bool WaitEvent(TEvent& event, int timeoutMs) override {
        if (WakesEveryMs > 0 && (timeoutMs < 0 || timeoutMs > WakesEveryMs))
            return FInner.WaitEvent(event, WakesEveryMs);
        return FInner.WaitEvent(event, timeoutMs);
    }

private:
    THeadlessDesktop& FInner;
};

class FrameHoldTest : public ::testing::Test {
protected:
    FrameHoldTest() : Display(Desk), App(std::make_unique<TApplication>(Display, Fonts)) {}

    // The main form shown, with a label whose text each step changes, and its key presses noted.
    TForm& Main() {
        if (!FMain) {
            App->CreateForm(FMain);
            FMain->SetClientSize(200, 100);
            FMain->SetColor(MainColour);
            FLabel = FMain->Make<TLabel>();
            FLabel->SetBounds(0, 0, 100, 20);
            FMain->OnKeyDown = [this](TObject*, TKey& key, TShiftState) { Keys.push_back(key); };
            FMain->Show();
        }
        return *FMain;
    }
    // One step of an animation: a change, and the repaint at once.
    void Step() {
        FLabel->SetCaption("step " + std::to_string(++FSteps));
        Main().Repaint();
    }

    THeadlessDesktop Desk;
    TDisplay Display;
    TBlockFontEngine Fonts;
    std::unique_ptr<TApplication> App;
    std::vector<TKey> Keys;

private:
    TForm* FMain = nullptr;
    TLabel* FLabel = nullptr;
    int FSteps = 0;
};

struct THoldCase {
    const char* Name;
    bool TellsFrames;
    int FrameComesAfterMs; // when the display that tells shows the frame
    std::int64_t PeriodUs;
    int PresentMs;
    int WakesEveryMs;
    std::int64_t HeldMs; // from the start of the present to the end of the hold

    friend void PrintTo(const THoldCase& c, std::ostream* out) { *out << c.Name; }
};

class HowLongAStepIsHeld : public FrameHoldTest, public ::testing::WithParamInterface<THoldCase> {};

TEST_P(HowLongAStepIsHeld, ForWhatTheDisplayTells) {
    const THoldCase& c = GetParam();
    Main();
    Desk.SetFrameHoldMs(c.FrameComesAfterMs);
    Display.TellsFrames = c.TellsFrames;
    Display.PeriodUs = c.PeriodUs;
    Display.PresentMs = c.PresentMs;
    Display.WakesEveryMs = c.WakesEveryMs;
    const std::int64_t start = Desk.NowMs();
    Step();
    EXPECT_EQ(Desk.NowMs() - start, c.HeldMs);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, HowLongAStepIsHeld,
    ::testing::Values(
        THoldCase{"UntilTheDisplayShowsTheFrame", true, 16, 16000, 0, 0, 16},
        THoldCase{"UntilTheFrameAlsoWhenTheWaitWakesForNothing", true, 16, 16000, 0, 3, 16},
        THoldCase{"AtMostATenthOfASecondWhenTheFrameNeverComes", true, 5000, 16000, 0, 0, 100},
        THoldCase{"AtMostFourFramesOfASlowDisplay", true, 5000, 50000, 0, 0, 200},
        THoldCase{"OneRefreshPeriodOnTheClockWhenTheDisplayTellsNoFrames", false, 0, 20000, 0, 0,
                  20},
        THoldCase{"OnePeriodAlsoWhenTheWaitWakesForNothing", false, 0, 20000, 0, 3, 20},
        THoldCase{"SixtyASecondWhereNoRateIsTold", false, 0, 0, 0, 0, 17},
        THoldCase{"TheRestOfTheFrameAfterAQuickPresent", false, 0, 20000, 6, 0, 20},
        THoldCase{"NoLongerAfterAPresentThatTookMostOfAFrame", false, 0, 20000, 12, 0, 12}),
    [](const ::testing::TestParamInfo<THoldCase>& info) { return std::string(info.param.Name); });

TEST_F(FrameHoldTest, LostPixelsArePaintedAgainDuringTheStepsAndTypedKeysWaitForTheLoop) {
    TForm& main = Main();
    TForm* other = nullptr;
    App->CreateForm(other);
    other->SetClientSize(50, 40);
    other->SetColor(OtherColour);
    other->Show();
    Desk.SetFrameHoldMs(16);
    App->ProcessMessages();
    const int otherPresents = Desk.PresentCount(other->Handle());

    // Both windows lose their pixels while the first step is held; keys are typed meanwhile.
    Desk.PostKey(VK_S, 4);
    Desk.LosePixels(other->Handle(), 5);
    Desk.LosePixels(main.Handle(), 6);
    Desk.PostKey(VK_K, 7);
    Step();
    EXPECT_EQ(Desk.NowMs(), 16);
    EXPECT_EQ(Desk.PresentCount(other->Handle()), otherPresents + 1)
        << "the other window was not painted again at once";
    EXPECT_EQ(Desk.Frame(other->Handle()).Pixel(25, 20), OtherColour);
    // The window whose step is held is painted whole by the next step.
    Step();
    EXPECT_EQ(Desk.Frame(main.Handle()).Pixel(150, 80), MainColour);
    EXPECT_TRUE(Keys.empty()) << "a key reached a handler between the steps";

    App->ProcessMessages();
    EXPECT_EQ(Keys, (std::vector<TKey>{VK_S, VK_K}));
}

TEST_F(FrameHoldTest, ACloseOrTheQuitRequestDuringTheStepsEndsTheProgramAtOnce) {
    for (bool systemQuit : {false, true}) {
        SCOPED_TRACE(systemQuit ? "the system's quit request" : "the main window's close");
        App.reset();
        App = std::make_unique<TApplication>(Display, Fonts);
        Keys.clear();
        TForm* main = nullptr;
        App->CreateForm(main);
        main->SetClientSize(200, 100);
        main->OnKeyDown = [this](TObject*, TKey& key, TShiftState) { Keys.push_back(key); };
        main->Show();
        TLabel* label = main->Make<TLabel>();
        const std::int64_t start = Desk.NowMs();
        Desk.PostKey(VK_S, start + 3);
        TEvent quit;
        quit.Kind = TEventKind::Quit;
        if (systemQuit)
            Desk.Post(quit, start + 40);
        else
            Desk.PostClose(main->Handle(), start + 40);
        // A sequence of two hundred steps, which would take over three seconds to show.
        for (int step = 0; step < 200; ++step) {
            label->SetCaption(std::to_string(step));
            main->Repaint();
        }
        EXPECT_TRUE(App->Terminated());
        EXPECT_FALSE(main->Visible());
        EXPECT_EQ(Desk.NowMs(), start + 40) << "the steps after the close were still held";
        EXPECT_EQ(App->Run(), 0);
        EXPECT_TRUE(Keys.empty());
    }
}

TEST_F(FrameHoldTest, AWaitThatWakesForNothingLastsUntilTheTimerOrTheLimit) {
    Main();
    Display.WakesEveryMs = 3;
    TTimer* timer = Main().MakeTimer();
    timer->SetInterval(50);
    timer->OnTimer = [](TObject*) {};
    timer->SetEnabled(true);
    App->ProcessMessages();
    App->WaitMessage(20);
    EXPECT_EQ(Desk.NowMs(), 20);
    App->WaitMessage();
    EXPECT_EQ(Desk.NowMs(), 50);
}

} // namespace
