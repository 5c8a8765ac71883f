// Where keys go and which key repeats: typed input reaching a box that opens later, held
// modifiers repeated by the class library at the desktop's rate, only the key pressed last
// repeating, and the releases made up as the keyboard leaves reaching no handler.

#include "ForwardingDesktop.h"
#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Timer.h"

#include <gmock/gmock.h>

#include <deque>
#include <set>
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

TEST_F(Keyboard, TextTypedWhileAHandlerIsBusyReachesTheFieldOfTheBoxItOpens) {
    MainForm();
    TBoxAnswer waits;
    waits.Role = TWindowRole::InputBox;
    Desk.ExpectBox(waits);
    TTimer* busy = FMain->MakeTimer();
    busy->SetInterval(50);
    std::string answer;
    busy->OnTimer = [&](TObject*) {
        busy->SetEnabled(false);
        // Typed during an animation, before the box exists.
        Desk.PostText("Rosco", Desk.NowMs() + 20);
        Desk.PostKey(VK_RETURN, Desk.NowMs() + 30);
        for (int step = 0; step < 10; ++step)
            FMain->Repaint();
        answer = TInputBox::Execute("Who", "Name?", "Jeb");
    };
    busy->SetEnabled(true);
    RunUntilTime(1000);
    EXPECT_EQ(answer, "Rosco");
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

// A desktop that notes the key releases it hands over. Made to, it makes up a release of each
// key still held as the keyboard leaves, before FocusLost, as X11 does; the headless desktop
// below it makes up none.
class TReleasesSeen : public TForwardingDesktop {
public:
    TReleasesSeen(TDesktop& inner, bool makeUp) : TForwardingDesktop(inner), FMakeUp(makeUp) {}
    bool WaitEvent(TEvent& event, int timeoutMs) override {
        if (FPending.empty()) {
            TEvent next;
            if (!TForwardingDesktop::WaitEvent(next, timeoutMs))
                return false;
            if (FMakeUp && next.Kind == TEventKind::FocusLost)
                for (TKey key : FHeld) {
                    TEvent release;
                    release.Kind = TEventKind::KeyUp;
                    release.Window = next.Window;
                    release.Key = key;
                    release.MadeUp = true;
                    FPending.push_back(release);
                }
            FPending.push_back(next);
        }
        event = FPending.front();
        FPending.pop_front();
        if (event.Kind == TEventKind::KeyDown)
            FHeld.insert(event.Key);
        if (event.Kind == TEventKind::KeyUp) {
            FHeld.erase(event.Key);
            Seen.push_back(std::string(event.MadeUp ? "made-up " : "") + char(event.Key));
        }
        if (event.Kind == TEventKind::FocusLost)
            Seen.push_back("focus lost");
        return true;
    }
    std::vector<std::string> Seen;

private:
    bool FMakeUp;
    std::set<TKey> FHeld;
    std::deque<TEvent> FPending;
};

TEST_F(Keyboard, AsTheKeyboardLeavesNoHandlerSeesAReleaseWhetherTheDesktopMakesOneUpOrNot) {
    struct TCase {
        const char* Label;
        bool MakesUp;
        std::vector<std::string> Seen; // the releases handed over, and the focus lost
    };
    const TCase cases[] = {
        {"the headless desktop, which makes up none", false, {"L", "focus lost"}},
        {"a desktop that makes them up, as X11 does", true, {"L", "made-up K", "focus lost"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FKeys.clear();
        App.reset();
        FMain = nullptr;
        Desk = THeadlessDesktop();
        TReleasesSeen desktop(Desk, c.MakesUp);
        App = std::make_unique<TApplication>(desktop, Fonts);
        std::vector<std::string>& keys = WatchMainKeys();
        Desk.PostKeyDown(VK_K, 0);
        Desk.PostKeyDown(VK_L, 10);
        Desk.PostKeyUp(VK_L, 20);
        Desk.PostFocusAway(100);
        Desk.PostKeyUp(VK_K, 150); // in the other program
        Desk.PostFocusBack(200);
        RunUntilTime(1000);
        EXPECT_EQ(desktop.Seen, c.Seen);
        EXPECT_THAT(keys, ElementsAre("down K", "down L", "up L"));
        App.reset();
    }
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
            Desk.PassTime(16);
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

namespace {

struct TKeyStroke {
    int At;
    TKey Key;
    bool Down;
    bool Repeat = false; // a repeat that the window system makes
};

std::string KeyName(TKey key) {
    switch (key) {
    case VK_SHIFT:
        return "Shift";
    case VK_CONTROL:
        return "Ctrl";
    case VK_RETURN:
        return "Return";
    default:
        return std::string(1, char(key));
    }
}

} // namespace

// Every key event that reaches a form's handlers, with the virtual time it came at.
class KeyRepeats : public TUiFixture {
protected:
    void Watch(TForm& form) {
        form.OnKeyDown = [this](TObject*, TKey& key, TShiftState) {
            Seen.push_back(KeyName(key) + "@" + std::to_string(Desk.NowMs()));
        };
        form.OnKeyUp = [this](TObject*, TKey& key, TShiftState) {
            Seen.push_back("up " + KeyName(key) + "@" + std::to_string(Desk.NowMs()));
        };
    }
    void Type(const std::vector<TKeyStroke>& strokes) {
        for (const TKeyStroke& s : strokes)
            if (s.Down)
                Desk.PostKeyDown(s.Key, s.At, 0, s.Repeat);
            else
                Desk.PostKeyUp(s.Key, s.At);
    }
    std::vector<std::string> Seen;
};

TEST_F(KeyRepeats, OnlyTheKeyPressedLastRepeatsWhateverElseIsHeldOrLetGo) {
    // The headless desktop repeats no modifier (the class library does, every 33 ms after
    // 500 ms); the repeats of K are posted as the window system would make them.
    struct TCase {
        const char* Label;
        std::vector<TKeyStroke> Strokes;
        std::vector<std::string> Expected;
    };
    std::vector<TKeyStroke> kThenShift = {{0, VK_K, true}, {550, VK_SHIFT, true}};
    for (int at = 500; at <= 1100; at += 100)
        kThenShift.push_back({at, VK_K, true, true});
    kThenShift.push_back({1120, VK_SHIFT, false});
    kThenShift.push_back({1130, VK_K, false});
    const TCase cases[] = {
        {"two modifiers pressed in turn: the second one's",
         {{0, VK_SHIFT, true},
          {100, VK_CONTROL, true},
          {700, VK_CONTROL, false},
          {720, VK_SHIFT, false}},
         {"Shift@0", "Ctrl@100", "Ctrl@600", "Ctrl@633", "Ctrl@666", "Ctrl@699", "up Ctrl@700",
          "up Shift@720"}},
        {"K and Shift held, K let go: Shift goes on",
         {{0, VK_K, true}, {100, VK_SHIFT, true}, {300, VK_K, false}, {700, VK_SHIFT, false}},
         {"K@0", "Shift@100", "up K@300", "Shift@600", "Shift@633", "Shift@666", "Shift@699",
          "up Shift@700"}},
        {"K held, then Shift: the window system's repeats of K do not stop Shift's",
         kThenShift,
         {"K@0", "K@500", "Shift@550", "K@600", "K@700", "K@800", "K@900", "K@1000", "Shift@1050",
          "Shift@1083", "K@1100", "Shift@1116", "up Shift@1120", "up K@1130"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Seen.clear();
        App.reset();
        FMain = nullptr;
        Desk = THeadlessDesktop();
        App = std::make_unique<TApplication>(Desk, Fonts);
        Watch(MainForm());
        Type(c.Strokes);
        RunUntilTime(3000);
        EXPECT_EQ(Seen, c.Expected);
    }
}

TEST_F(KeyRepeats, AKeyWhoseHandlerOpensABoxAndIsLetGoInsideItDoesNotGoOnRepeating) {
    TForm& main = MainForm();
    Watch(main);
    TKeyEvent watched = main.OnKeyDown;
    main.OnKeyDown = [&](TObject* sender, TKey& key, TShiftState shift) {
        watched(sender, key, shift);
        if (key == VK_SHIFT)
            TMessageBox::Execute("Jumped");
    };
    TBoxAnswer waits;
    waits.Text = "Jumped";
    Desk.ExpectBox(waits);
    Type({{0, VK_SHIFT, true},
          {200, VK_SHIFT, false},
          {300, VK_RETURN, true},
          {310, VK_RETURN, false}});
    RunUntilTime(3000);
    // The release and the Return went to the box; Return's release came after it had closed.
    EXPECT_THAT(Seen, ElementsAre("Shift@0", "up Return@310"));
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

// A window system that tells a window nothing of the keys held as the keyboard leaves it, as
// Windows does; it says so by FocusLost alone.
class TNoReleasesAsTheKeyboardLeaves : public TForwardingDesktop {
public:
    using TForwardingDesktop::TForwardingDesktop;
    bool WaitEvent(TEvent& event, int timeoutMs) override {
        return TForwardingDesktop::WaitEvent(event, timeoutMs) && !event.MadeUp;
    }
};

TEST_F(KeyRepeats, AKeyPressedAgainInTheWindowThatGetsTheKeyboardStopsAsThatOneLosesIt) {
    TNoReleasesAsTheKeyboardLeaves desktop(Desk);
    App.reset();
    App = std::make_unique<TApplication>(desktop, Fonts);
    TForm& main = MainForm();
    Watch(main);
    TTimer* opener = main.MakeTimer();
    opener->SetInterval(100);
    opener->OnTimer = [&](TObject*) {
        opener->SetEnabled(false);
        TMessageBox::Execute("Held", "tarnvel");
    };
    opener->SetEnabled(true);
    TBoxAnswer closed = THeadlessDesktop::CloseBox(TWindowRole::MessageBox);
    closed.DelayMs = 1000;
    Desk.ExpectBox(closed);
    // Shift goes down in the box, which closes at 1100 with Shift still held; the main window
    // gets the keyboard and, as X11 does for the keys held then, Shift again; at 1300 the
    // keyboard goes to another program.
    Type({{150, VK_SHIFT, true}, {1105, VK_SHIFT, true}});
    Desk.PostFocusAway(1300);
    RunUntilTime(3000);
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.front(), "Shift@1105");
    EXPECT_GT(Seen.size(), 1u) << "Shift did not repeat in the main window";
    EXPECT_LT(std::stoi(Seen.back().substr(Seen.back().find('@') + 1)), 1300)
        << "the repeats went on after the keyboard left: " << Seen.back();
    App.reset();
}
