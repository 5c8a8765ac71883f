// What the class library and the game rely on from a desktop, stated once and checked on every
// back end with that platform's own input: held keys repeat, modifiers too; keys typed ahead
// reach a box that opens later; blocked windows get no input; what a hidden window covered is
// repainted, also by a repaint at once; releases made up as the keyboard leaves reach no
// handler; timers tick inside boxes; the quit request closes boxes; a repaint at once lets no
// event through. Waits are for conditions, with generous limits on the desktop's own clock.

#include "DesktopDriver.h"

#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/Control.h"
#include "ui/forms/Form.h"
#include "ui/forms/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor MainColour = RGB(40, 90, 160);
constexpr TColor BoxColour = RGB(230, 120, 30);
constexpr TColor SwatchColour = RGB(20, 160, 60);
constexpr TColor ChangedColour = RGB(200, 30, 120);
// Long enough for a loaded machine; a desktop that behaves is done far sooner.
constexpr int Patience = 15000;

struct TSeen {
    TEventKind Kind;
    TKey Key;
    bool Repeat;
    std::int64_t At;
};

// A form that notes every event the class library hands it.
class TWatchedForm : public TForm {
public:
    void HandleEvent(const TEvent& event) override {
        Seen.push_back({event.Kind, event.Key, event.Repeat, Application->Now()});
        TForm::HandleEvent(event);
    }
    int Count(TEventKind kind, TKey key = 0) const {
        return int(std::count_if(Seen.begin(), Seen.end(), [&](const TSeen& s) {
            return s.Kind == kind && (key == 0 || s.Key == key);
        }));
    }
    std::vector<TSeen> Seen;
};

// A rectangle of one colour that counts the clicks it gets.
class TSwatch : public TControl {
public:
    using TControl::TControl;
    void Paint(TCanvas& canvas) override { canvas.FillRect(BoundsRect(), Colour); }
    void HandleMouse(const TEvent& event) override {
        if (event.Kind == TEventKind::MouseDown)
            ++Clicks;
    }
    void SetColour(TColor colour) {
        Colour = colour;
        Invalidate();
    }
    TColor Colour = SwatchColour;
    int Clicks = 0;
};

class DesktopConformance : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Driver = MakeDesktopDriver(GetParam());
        App = std::make_unique<TApplication>(Driver->Desktop(), Driver->Fonts());
    }
    void TearDown() override {
        App.reset();
        Driver.reset();
    }

    // A main window of its own colour with a swatch in its top left corner, shown, holding
    // the keyboard.
    TWatchedForm& ShowMain() {
        App->CreateForm(Main);
        Main->SetClientSize(400, 300);
        Main->SetColor(MainColour);
        Swatch = Main->Make<TSwatch>();
        Swatch->SetBounds(10, 10, 40, 30);
        Main->Show();
        Driver->KeyboardBack(*Main);
        EXPECT_TRUE(RunUntil([&] {
            return Main->Count(TEventKind::FocusGained) >= 1 &&
                   Driver->ShownPixel(*Main, 200, 150) == MainColour;
        })) << "the main window never showed with the keyboard";
        return *Main;
    }

    // Runs the event loop until done() holds or the desktop's clock has gone on too long.
    bool RunUntil(const std::function<bool()>& done, int limitMs = Patience) {
        std::int64_t deadline = App->Now() + limitMs;
        while (!done()) {
            std::int64_t left = deadline - App->Now();
            if (left <= 0)
                return false;
            App->HandleMessage(int(std::min<std::int64_t>(left, 20)));
        }
        return true;
    }
    void RunFor(int ms) {
        std::int64_t until = App->Now() + ms;
        RunUntil([&] { return App->Now() >= until; }, ms + 1);
    }

    // Runs a step from inside the event loop, as a handler would, once the loop is running.
    void Soon(std::function<void()> step) {
        TTimer* timer = Main->MakeTimer();
        timer->SetInterval(10);
        timer->OnTimer = [timer, step](TObject*) {
            timer->SetEnabled(false);
            step();
        };
        timer->SetEnabled(true);
    }

    // A box that is closed unanswered when nothing closed it in time, so that a desktop that
    // fails fails the test instead of hanging it.
    TModalResult ShowBox(TForm& box) {
        TTimer* guard = Main->MakeTimer();
        guard->SetInterval(Patience);
        guard->OnTimer = [&box, guard](TObject*) {
            guard->SetEnabled(false);
            box.SetModalResult(TModalResult::mrCancel);
        };
        guard->SetEnabled(true);
        TModalResult result = box.ShowModal();
        guard->SetEnabled(false);
        return result;
    }

    std::unique_ptr<TDesktopDriver> Driver;
    std::unique_ptr<TApplication> App;
    TWatchedForm* Main = nullptr;
    TSwatch* Swatch = nullptr;
};

TEST_P(DesktopConformance, HeldKeysRepeatAtTheDesktopsRateModifiersTooAndStopOnRelease) {
    TWatchedForm& main = ShowMain();
    TKeyRepeat rate = Driver->Desktop().KeyRepeat();
    for (TKey key : {VK_K, VK_SHIFT}) {
        SCOPED_TRACE("key " + std::to_string(key));
        main.Seen.clear();
        std::int64_t pressed = App->Now();
        Driver->Press(key);
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyDown, key) >= 4; }))
            << "a held key gave " << main.Count(TEventKind::KeyDown, key) << " presses";
        Driver->Release(key);
        std::int64_t released = App->Now();
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyUp, key) == 1; }));
        std::size_t atRelease = main.Seen.size();
        RunFor(rate.DelayMs + 3 * rate.IntervalMs);

        std::vector<TSeen> presses;
        for (const TSeen& seen : main.Seen)
            if (seen.Kind == TEventKind::KeyDown && seen.Key == key)
                presses.push_back(seen);
        EXPECT_FALSE(presses.front().Repeat);
        EXPECT_TRUE(std::all_of(presses.begin() + 1, presses.end(),
                                [](const TSeen& s) { return s.Repeat; }));
        // One repeat an interval at most: a key that the window system repeats is not also
        // repeated by the library.
        auto most = (released - pressed - rate.DelayMs) / rate.IntervalMs + 2;
        EXPECT_LE(std::int64_t(presses.size()) - 1, most);
        for (std::size_t i = atRelease; i < main.Seen.size(); ++i)
            EXPECT_NE(main.Seen[i].Kind, TEventKind::KeyDown) << "a repeat after the release";
    }
}

TEST_P(DesktopConformance, KeysTypedAheadReachABoxThatOpensLaterAndNotTheWindowBelow) {
    TWatchedForm& main = ShowMain();
    TModalResult answer = TModalResult::mrNone;
    bool done = false;
    Soon([&] {
        // Typed while the program is busy in a handler, before the box exists.
        Driver->Press(VK_RETURN);
        Driver->Release(VK_RETURN);
        TMessageBox box("Typed ahead", "Conformance");
        answer = ShowBox(box);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(answer, TModalResult::mrOk);
    EXPECT_EQ(main.Count(TEventKind::KeyDown), 0);
}

TEST_P(DesktopConformance, TheMouseOnAWindowThatABoxBlocksIsDropped) {
    ShowMain();
    Driver->Click(*Main, 20, 20);
    ASSERT_TRUE(RunUntil([&] { return Swatch->Clicks == 1; })) << "a click never arrived";
    TModalResult answer = TModalResult::mrNone;
    bool done = false;
    Soon([&] {
        TMessageBox box("Blocking", "Conformance");
        TTimer* clicker = Main->MakeTimer();
        clicker->SetInterval(50);
        clicker->OnTimer = [&](TObject*) {
            clicker->SetEnabled(false);
            // The box is in the middle of the screen, clear of the swatch; the key that
            // answers it comes after the click.
            Driver->Click(*Main, 20, 20);
            Driver->Press(VK_RETURN);
            Driver->Release(VK_RETURN);
        };
        clicker->SetEnabled(true);
        answer = ShowBox(box);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(answer, TModalResult::mrOk);
    EXPECT_EQ(Swatch->Clicks, 1);
}

TEST_P(DesktopConformance, WhatAHiddenWindowCoveredIsRepaintedByTheNextPaintAndAtOnce) {
    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "repaint at once" : "the event loop");
        if (!Main)
            ShowMain();
        auto box = std::make_unique<TForm>();
        box->SetRole(TWindowRole::MessageBox, "Covering");
        box->SetClientSize(120, 80);
        box->SetColor(BoxColour);
        box->Show();
        // Both are centred on the screen: the box covers the middle of the main window.
        ASSERT_TRUE(RunUntil([&] { return Driver->ShownPixel(*Main, 200, 150) == BoxColour; }));
        box->Hide();
        if (atOnce) {
            Main->Repaint();
            EXPECT_EQ(Driver->ShownPixel(*Main, 200, 150), MainColour);
        } else {
            EXPECT_TRUE(
                RunUntil([&] { return Driver->ShownPixel(*Main, 200, 150) == MainColour; }));
        }
    }
}

TEST_P(DesktopConformance, ReleasesMadeUpAsTheKeyboardLeavesReachNoHandlerAndRepeatsStop) {
    TWatchedForm& main = ShowMain();
    TKeyRepeat rate = Driver->Desktop().KeyRepeat();
    for (TKey key : {VK_L, VK_SHIFT}) {
        SCOPED_TRACE("key " + std::to_string(key));
        main.Seen.clear();
        Driver->Press(key);
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyDown, key) >= 2; }));
        Driver->KeyboardAway();
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::FocusLost) == 1; }));
        int presses = main.Count(TEventKind::KeyDown, key);
        RunFor(rate.DelayMs + 3 * rate.IntervalMs);
        EXPECT_EQ(main.Count(TEventKind::KeyUp), 0) << "a release the user did not make";
        EXPECT_EQ(main.Count(TEventKind::KeyDown, key), presses) << "repeats went on";
        // Let go in the other program's window, where this program sees nothing of it.
        Driver->Release(key);
        Driver->KeyboardBack(main);
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::FocusGained) >= 1; }));
    }
}

TEST_P(DesktopConformance, TimersTickInsideABoxAndTheQuitRequestClosesBoxes) {
    ShowMain();
    int ticks = 0;
    TModalResult first = TModalResult::mrOk, later = TModalResult::mrOk;
    bool done = false;
    Soon([&] {
        TMessageBox box("Ticking", "Conformance");
        TTimer* timer = Main->MakeTimer();
        timer->SetInterval(20);
        timer->OnTimer = [&](TObject*) {
            if (++ticks == 5)
                App->Terminate();
        };
        timer->SetEnabled(true);
        first = ShowBox(box);
        timer->SetEnabled(false);
        TMessageBox after("Too late", "Conformance");
        later = ShowBox(after);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(first, TModalResult::mrNone);
    EXPECT_EQ(later, TModalResult::mrNone);
}

TEST_P(DesktopConformance, ARepaintAtOnceShowsTheChangeAndLetsNoEventThrough) {
    TWatchedForm& main = ShowMain();
    ASSERT_TRUE(RunUntil([&] { return Driver->ShownPixel(main, 20, 20) == SwatchColour; }));
    Driver->Press(VK_S);
    Driver->Release(VK_S);
    Swatch->SetColour(ChangedColour);
    Swatch->Repaint();
    EXPECT_EQ(Driver->ShownPixel(main, 20, 20), ChangedColour);
    EXPECT_EQ(main.Count(TEventKind::KeyDown), 0);
    EXPECT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyDown, VK_S) == 1; }));
}

// The real desktop of the platform that the suite is built for.
#ifdef _WIN32
const char* const RealDesktop = "win32";
const char* const RealDesktopName = "Win32";
#elif defined(__EMSCRIPTEN__)
const char* const RealDesktop = "web";
const char* const RealDesktopName = "WebInChromium";
#else
const char* const RealDesktop = "sdl-xvfb";
const char* const RealDesktopName = "SdlOnXvfb";
#endif

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopConformance, testing::Values("headless", RealDesktop),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "headless" ? std::string("Headless")
                                                             : std::string(RealDesktopName);
                         });

} // namespace
