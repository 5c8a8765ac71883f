// What the class library and the game rely on from a desktop, stated once and checked on every
// back end with that platform's own input: windows shown where the library puts them; held keys
// repeat at the desktop's rate, modifiers too; keys go to the window that had the keyboard as
// they were typed and clicks to the window under the pointer; keys typed ahead reach a box that
// opens later; blocked windows get no input; text typed into a field arrives while text input
// is on and not after; the clipboard keeps what is copied; what a hidden or destroyed window
// covered is repainted, also by a repaint at once, and what another program's window covered
// when the window system says it is lost; releases made up as the keyboard leaves reach no
// handler; timers tick inside boxes; the quit request closes boxes; a repaint at once lets no
// event through and holds a display frame, yet pixels lost and a close asked for between its
// steps are answered. Waits are for conditions, with generous limits on the desktop's own clock.

#include "DesktopDriver.h"

#include "ui/dialogs/InputBox.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/Control.h"
#include "ui/forms/Edit.h"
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
    // The events seen, one a line with the time they came, for a failure to show.
    std::string Story() const {
        std::string story;
        for (const TSeen& s : Seen)
            story += "\n  " + std::to_string(s.At) + " ms: kind " + std::to_string(int(s.Kind)) +
                     " key " + std::to_string(s.Key) + (s.Repeat ? " repeat" : "");
        return story;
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
        // Where the library put it, to the pixel: its corners are its own.
        EXPECT_EQ(Driver->ShownPixel(*Main, 0, 0), MainColour);
        EXPECT_EQ(Driver->ShownPixel(*Main, 399, 299), MainColour);
        return *Main;
    }

    // A window beside the main one that takes no part in any modal loop, with a swatch of its
    // own in its top left corner; centred over the main window's middle.
    std::unique_ptr<TWatchedForm> ShowBeside() {
        auto beside = std::make_unique<TWatchedForm>();
        beside->SetRole(TWindowRole::MessageBox, "Beside");
        beside->SetClientSize(120, 80);
        beside->SetColor(BoxColour);
        BesideSwatch = beside->Make<TSwatch>();
        BesideSwatch->SetBounds(10, 10, 40, 30);
        beside->Show();
        return beside;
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

    // Closes whichever box is open once the desktop's clock has gone on too long, so that a
    // desktop that fails fails the test instead of hanging it.
    TTimer* GuardBoxes() {
        TTimer* guard = Main->MakeTimer();
        guard->SetInterval(Patience);
        guard->OnTimer = [this](TObject*) {
            if (TForm* box = App->ActiveModal())
                box->SetModalResult(TModalResult::mrCancel);
        };
        guard->SetEnabled(true);
        return guard;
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
    TSwatch* BesideSwatch = nullptr;
};

TEST_P(DesktopConformance, HeldKeysRepeatAtTheDesktopsRateModifiersTooAndStopOnRelease) {
    TWatchedForm& main = ShowMain();
    TKeyRepeat rate = Driver->Desktop().KeyRepeat();
    for (TKey key : {VK_K, VK_SHIFT}) {
        SCOPED_TRACE("key " + std::to_string(key));
        main.Seen.clear();
        std::int64_t pressed = App->Now();
        Driver->Press(key);
        // Held for the delay and ten intervals at least, and until it has repeated.
        const std::int64_t held = rate.DelayMs + 10 * rate.IntervalMs;
        ASSERT_TRUE(RunUntil([&] {
            return main.Count(TEventKind::KeyDown, key) >= 4 && App->Now() - pressed >= held;
        })) << "a held key gave "
            << main.Count(TEventKind::KeyDown, key) << " presses";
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
                                [](const TSeen& s) { return s.Repeat; }))
            << "pressed at " << pressed << ", released at " << released << main.Story();
        // One repeat an interval at most, 11 in the delay and ten intervals (and one for the
        // moments the clocks are read): a key that the window system repeats is not also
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

TEST_P(DesktopConformance, KeysGoToTheWindowThatHasTheKeyboardAndClicksToTheOneUnderThePointer) {
    TWatchedForm& main = ShowMain();
    std::unique_ptr<TWatchedForm> beside = ShowBeside();
    Driver->KeyboardBack(*beside);
    ASSERT_TRUE(RunUntil([&] { return beside->Count(TEventKind::FocusGained) >= 1; }));
    Driver->Press(VK_K);
    Driver->Release(VK_K);
    ASSERT_TRUE(RunUntil([&] { return beside->Count(TEventKind::KeyUp, VK_K) == 1; }));
    EXPECT_EQ(main.Count(TEventKind::KeyDown, VK_K), 0);

    ASSERT_TRUE(RunUntil([&] { return Driver->ShownPixel(*beside, 20, 20) == SwatchColour; }));
    // The window beside first: a click on the main window may raise it over the other.
    Driver->Click(*beside, 20, 20);
    ASSERT_TRUE(RunUntil([&] { return BesideSwatch->Clicks == 1; }))
        << "no click reached the window beside";
    Driver->Click(main, 20, 20);
    ASSERT_TRUE(RunUntil([&] { return Swatch->Clicks == 1; }))
        << "no click reached the main window";
    EXPECT_EQ(BesideSwatch->Clicks, 1);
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

TEST_P(DesktopConformance, TextTypedIntoAnInputBoxReachesItsFieldAndNoneComesOnceItHasClosed) {
    TWatchedForm& main = ShowMain();
    std::string answer;
    bool done = false;
    Soon([&] {
        TTimer* guard = GuardBoxes();
        TTimer* typist = Main->MakeTimer();
        typist->SetInterval(50);
        typist->OnTimer = [&](TObject*) {
            typist->SetEnabled(false);
            for (TKey key : {VK_K, TKey('O'), VK_RETURN}) {
                Driver->Press(key);
                Driver->Release(key);
            }
        };
        typist->SetEnabled(true);
        answer = TInputBox::Execute("Conformance", "Name?", "Jeb");
        guard->SetEnabled(false);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(answer, "ko");
    // The keyboard back in the main window, as a window manager gives it once the box goes.
    Driver->KeyboardBack(main);
    main.Seen.clear();
    Driver->Press(VK_S);
    Driver->Release(VK_S);
    ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyUp, VK_S) == 1; }));
    RunFor(100);
    EXPECT_EQ(main.Count(TEventKind::TextInput), 0) << "text input was left on";
}

TEST_P(DesktopConformance, WhatTheNameFieldCopiesItPastesBack) {
    TWatchedForm& main = ShowMain();
    TEdit* field = main.Make<TEdit>();
    field->SetBounds(100, 10, 200, 24);
    main.SetFocusedControl(field);
    auto key = [&](TKey k, TShiftState shift = 0) {
        TEvent event;
        event.Kind = TEventKind::KeyDown;
        event.Key = k;
        event.Shift = shift;
        field->HandleKey(event);
    };
    field->SetText("Jeb Duke");
    field->SelectAll();
    key(VK_C, ssCtrl);
    key(VK_END);
    key(VK_V, ssCtrl);
    EXPECT_EQ(field->Text(), "Jeb DukeJeb Duke");
    main.SetFocusedControl(nullptr);
}

TEST_P(DesktopConformance, WhatAHiddenWindowCoveredIsRepaintedByTheNextPaintAndAtOnce) {
    enum TGone { HiddenRepaintAtOnce, HiddenEventLoop, Destroyed };
    for (TGone gone : {HiddenRepaintAtOnce, HiddenEventLoop, Destroyed}) {
        const bool atOnce = gone == HiddenRepaintAtOnce;
        SCOPED_TRACE(atOnce              ? "repaint at once"
                     : gone == Destroyed ? "destroyed"
                                         : "the event loop");
        if (!Main)
            ShowMain();
        auto box = std::make_unique<TForm>();
        box->SetRole(TWindowRole::MessageBox, "Covering");
        box->SetClientSize(120, 80);
        box->SetColor(BoxColour);
        box->Show();
        // Both are centred on the screen: the box covers the middle of the main window.
        ASSERT_TRUE(RunUntil([&] { return Driver->ShownPixel(*Main, 200, 150) == BoxColour; }));
        if (gone == Destroyed)
            box.reset();
        else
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

TEST_P(DesktopConformance, WhatAnotherProgramsWindowCoveredIsPaintedAgain) {
    TWatchedForm& main = ShowMain();
    ASSERT_TRUE(RunUntil([&] { return Driver->ShownPixel(main, 20, 20) == SwatchColour; }));
    // Over the swatch and some of the window around it.
    Driver->CoverAndUncover(main, {0, 0, 120, 100});
    EXPECT_TRUE(RunUntil([&] {
        return Driver->ShownPixel(main, 20, 20) == SwatchColour &&
               Driver->ShownPixel(main, 100, 80) == MainColour;
    })) << "the window system's loss of the pixels was not repaired";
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

TEST_P(DesktopConformance, AReleaseJustBeforeTheKeyboardLeavesReachesTheHandler) {
    TWatchedForm& main = ShowMain();
    for (TKey key : {VK_L, VK_SHIFT}) {
        SCOPED_TRACE("key " + std::to_string(key));
        main.Seen.clear();
        Driver->Press(key);
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyDown, key) >= 1; }));
        // Both are with the program before it reads either, as when a box opens at once.
        if (!Driver->ReleaseAsTheKeyboardLeaves(key)) {
            Driver->Release(key);
            GTEST_SKIP() << "the driver cannot let go of a key just before the keyboard leaves";
        }
        ASSERT_TRUE(RunUntil([&] { return main.Count(TEventKind::FocusLost) == 1; }));
        EXPECT_EQ(main.Count(TEventKind::KeyUp, key), 1) << "the user's release was dropped";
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
    // Each step is held for a display frame: ten take 3 ms each at the least, as at 300 Hz.
    std::int64_t start = App->Now();
    for (int step = 0; step < 10; ++step) {
        Swatch->SetColour(step % 2 ? SwatchColour : ChangedColour);
        Swatch->Repaint();
    }
    EXPECT_GE(App->Now() - start, 30) << "the steps were not held";
}

TEST_P(DesktopConformance, PixelsLostBetweenTheStepsOfARepaintAtOnceComeBackAndKeysWait) {
    TWatchedForm& main = ShowMain();
    // Nothing is left to paint: only the lost pixels can bring the whole window back.
    App->ProcessMessages();
    Driver->Press(VK_S);
    Driver->Release(VK_S);
    const TSize client = main.ClientSize();
    if (!Driver->CoverAndUncover(main, {0, 0, client.Width, client.Height}))
        GTEST_SKIP() << "this desktop never loses a window's pixels";
    ASSERT_NE(Driver->ShownPixel(main, 200, 150), MainColour) << "the pixels were not lost";
    // Steps of an animation, each repainted at once, until the lost pixels are shown again.
    std::int64_t deadline = App->Now() + Patience;
    bool restored = false;
    for (int step = 0; !restored && App->Now() < deadline; ++step) {
        Swatch->SetColour(step % 2 ? SwatchColour : ChangedColour);
        Swatch->Repaint();
        restored = Driver->ShownPixel(main, 200, 150) == MainColour;
    }
    EXPECT_TRUE(restored) << "the lost pixels did not come back between the steps";
    EXPECT_EQ(main.Count(TEventKind::KeyDown), 0) << "a key reached the window between the steps";
    EXPECT_TRUE(RunUntil([&] { return main.Count(TEventKind::KeyDown, VK_S) == 1; }));
}

TEST_P(DesktopConformance, ACloseAskedForBetweenTheStepsOfARepaintAtOnceIsObeyedAtOnce) {
    TWatchedForm& main = ShowMain();
    Driver->Press(VK_S);
    Driver->Release(VK_S);
    if (!Driver->AskToClose(main))
        GTEST_SKIP() << "this desktop has no close command";
    std::int64_t deadline = App->Now() + Patience;
    for (int step = 0; main.Visible() && App->Now() < deadline; ++step) {
        Swatch->SetColour(step % 2 ? SwatchColour : ChangedColour);
        Swatch->Repaint();
    }
    EXPECT_FALSE(main.Visible()) << "the steps went on as if no close had been asked for";
    EXPECT_TRUE(App->Terminated());
    EXPECT_EQ(main.Count(TEventKind::KeyDown), 0) << "a key reached the window between the steps";
}

// The real desktop of the platform that the suite is built for.
#if defined(TARNVEL_TEMPLATE_DESKTOP)
const char* const RealDesktop = "template";
const char* const RealDesktopName = "Template";
#elif defined(_WIN32)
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
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__) && !defined(TARNVEL_TEMPLATE_DESKTOP)
// The same back end through SDL's Wayland driver, on sway.
INSTANTIATE_TEST_SUITE_P(Wayland, DesktopConformance, testing::Values("sdl-sway"),
                         [](const testing::TestParamInfo<std::string>&) {
                             return std::string("SdlOnSway");
                         });
#endif

} // namespace
