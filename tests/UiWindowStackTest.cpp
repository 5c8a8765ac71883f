// Which window has the keyboard on a desktop that is its own window manager (the headless
// desktop, the web page): the box shown last, else the main window; boxes above the main window.

#include "ui/desktop/WindowStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// None of the ids is 0, since the last case expects 0 from KeyboardWindow once no window is left
// to take the keyboard.
constexpr TWindowId Main = 1, Prompt = 2, Crash = 3;

// One scenario: Steps runs on a stack where all three windows are created and none is shown.
// Keyboard and FromTheTop are what the stack must answer afterwards. FromTheTop holds shown
// windows alone, front first, so a created window that was never shown must not appear in it.
struct TStackCase {
    const char* Name;
    std::function<void(TWindowStack&)> Steps;
    TWindowId Keyboard;
    std::vector<TWindowId> FromTheTop;

    // GoogleTest finds this by argument-dependent lookup and prints the name when a case fails,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const TStackCase& c, std::ostream* out) { *out << c.Name; }
};

class WindowStackTest : public ::testing::TestWithParam<TStackCase> {};

TEST_P(WindowStackTest, GivesTheKeyboardToTheNewestBoxElseTheMainWindow) {
    TWindowStack stack;
    // Creating is not showing. The case without steps expects Main to have the keyboard while the
    // list from the top is still empty.
    stack.Created(Main, TWindowRole::Main);
    stack.Created(Prompt, TWindowRole::InputBox);
    stack.Created(Crash, TWindowRole::MessageBox);
    GetParam().Steps(stack);
    EXPECT_EQ(stack.KeyboardWindow(), GetParam().Keyboard);
    EXPECT_EQ(stack.FromTheTop(), GetParam().FromTheTop);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WindowStackTest,
    ::testing::Values(TStackCase{"NothingShownTheMainWindow", [](TWindowStack&) {}, Main, {}},
                      TStackCase{"ABoxBeforeTheMainWindowIsShown",
                                 [](TWindowStack& s) { s.Shown(Prompt); },
                                 Prompt,
                                 {Prompt}},
                      TStackCase{"TheMainWindowShownAfterABoxStaysBelowIt",
                                 [](TWindowStack& s) {
                                     // The box comes first on purpose: if the order of the calls
                                     // alone decided, Main would end on top and take the keyboard.
                                     s.Shown(Prompt);
                                     s.Shown(Main);
                                 },
                                 Prompt,
                                 {Prompt, Main}},
                      TStackCase{"TheNewestOfTwoBoxes",
                                 [](TWindowStack& s) {
                                     s.Shown(Main);
                                     s.Shown(Prompt);
                                     s.Shown(Crash);
                                 },
                                 Crash,
                                 {Crash, Prompt, Main}},
                      TStackCase{"ABoxHiddenGivesItToTheOneBelow",
                                 [](TWindowStack& s) {
                                     s.Shown(Main);
                                     s.Shown(Prompt);
                                     s.Shown(Crash);
                                     // Crash still exists but is hidden, so it leaves the list,
                                     // and the keyboard falls to Prompt, the newest box still
                                     // shown, rather than straight to Main.
                                     s.Hidden(Crash);
                                 },
                                 Prompt,
                                 {Prompt, Main}},
                      TStackCase{"ABoxShownAgainComesToTheTop",
                                 [](TWindowStack& s) {
                                     s.Shown(Prompt);
                                     s.Shown(Crash);
                                     // Prompt is shown twice with no Hidden between. It must move
                                     // to the front and not be listed twice: {Prompt, Crash}.
                                     s.Shown(Prompt);
                                 },
                                 Prompt,
                                 {Prompt, Crash}},
                      TStackCase{"ABoxDestroyedWhileShown",
                                 [](TWindowStack& s) {
                                     s.Shown(Main);
                                     s.Shown(Crash);
                                     // Destroyed must also take a shown window off the list, as no
                                     // Hidden comes before it. Prompt exists but was never shown,
                                     // so Main gets the keyboard.
                                     s.Destroyed(Crash);
                                 },
                                 Main,
                                 {Main}},
                      TStackCase{"TheMainWindowDestroyedLeavesNone",
                                 [](TWindowStack& s) {
                                     s.Shown(Main);
                                     // Both boxes still exist here, but a box that is not shown
                                     // never stands in for the main window, so the answer is 0.
                                     s.Destroyed(Main);
                                 },
                                 0,
                                 {}}),
    [](const ::testing::TestParamInfo<TStackCase>& info) { return std::string(info.param.Name); });

} // namespace
