// What a window shows in words, for screen readers: its controls described in their order,
// told to the desktop with the frame that shows a change and only when something changed.

#include "ForwardingDesktop.h"
#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/forms/Image.h"
#include "ui/forms/Label.h"
#include "ui/forms/Panel.h"
#include "ui/forms/Timer.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using ::testing::IsEmpty;

namespace {

// Counts the descriptions that reach the headless desktop.
class TCountingDesktop : public TForwardingDesktop {
public:
    using TForwardingDesktop::TForwardingDesktop;
    void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) override {
        ++Descriptions;
        TForwardingDesktop::Describe(window, items);
    }
    int Descriptions = 0;
};

// The roles and texts of a description, as one line each, for readable failures.
std::vector<std::string> Lines(const std::vector<TAccessibleItem>& items) {
    static const char* const Roles[] = {"text", "status", "button", "field"};
    std::vector<std::string> lines;
    for (const TAccessibleItem& item : items) {
        std::string line = std::string(Roles[int(item.Role)]) + " \"" + item.Text + "\"";
        if (!item.Name.empty())
            line += " named \"" + item.Name + "\"";
        if (item.Default)
            line += " default";
        if (item.Focused)
            line += " focused";
        if (item.Role == TAccessibleRole::Field)
            line +=
                " selected " + std::to_string(item.SelStart) + "+" + std::to_string(item.SelLength);
        lines.push_back(line);
    }
    return lines;
}

class Described : public ::testing::Test {
protected:
    Described() : Counting(Desk), App(Counting, Fonts) { ReportErrorsInBoxes(App); }

    // A main window as the game's: a picture, a counter label that starts empty, a message
    // line, and a label that is hidden.
    void MakeMain() {
        App.CreateForm(Main);
        Main->SetClientSize(300, 120);
        Picture = Main->Make<TImage>();
        Picture->SetPicture(TBitmap(20, 10, clRed));
        Counter = Main->Make<TLabel>();
        Counter->SetBounds(8, 8, 4, 16);
        Line = Main->Make<TPanel>();
        Line->AlignBottom(27);
        Line->SetCaption("Press (ESC) to begin");
        Hidden = Main->Make<TLabel>();
        Hidden->SetCaption("not shown");
        Hidden->Hide();
        Main->Show();
    }

    // Runs a step inside the event loop while a box is up: the box is the newest window shown.
    void WhileTheBoxIsUp(std::function<void(TWindowId box)> step) {
        TTimer* timer = Main->MakeTimer();
        timer->SetInterval(10);
        timer->OnTimer = [this, timer, step](TObject*) {
            timer->SetEnabled(false);
            step(Desk.KeyboardWindow());
        };
        timer->SetEnabled(true);
    }

    THeadlessDesktop Desk;
    TCountingDesktop Counting;
    TBlockFontEngine Fonts;
    TApplication App;
    TForm* Main = nullptr;
    TImage* Picture = nullptr;
    TLabel* Counter = nullptr;
    TPanel* Line = nullptr;
    TLabel* Hidden = nullptr;
};

TEST_F(Described, TheMainWindowsTextsComeWithTheFrameThatShowsThemAndOnlyThen) {
    MakeMain();
    const TWindowId main = Main->Handle();
    // An empty label shows no words, a picture and a hidden label none either; the message
    // line is there while empty too.
    EXPECT_THAT(Lines(Desk.Description(main)),
                ::testing::ElementsAre("status \"Press (ESC) to begin\""));
    EXPECT_EQ(Desk.Description(main)[0].Bounds, (TRect{0, 93, 300, 27}));

    Counter->SetCaption("2001");
    Line->SetCaption("");
    // Not ahead of the pixels: nothing is painted yet.
    EXPECT_THAT(Lines(Desk.Description(main)),
                ::testing::ElementsAre("status \"Press (ESC) to begin\""));
    App.ProcessMessages();
    EXPECT_THAT(Lines(Desk.Description(main)),
                ::testing::ElementsAre("text \"2001\"", "status \"\""));
    EXPECT_EQ(Desk.PresentsWhenDescribed(main), Desk.PresentCount(main));

    // What changes only pixels, or sets what is already there, tells nothing new.
    const int told = Counting.Descriptions;
    Picture->SetLeft(40);
    Counter->SetCaption("2001");
    App.ProcessMessages();
    Main->Repaint();
    EXPECT_EQ(Counting.Descriptions, told);
    // A repaint at once, as an animation's step, tells the change with its frame.
    Counter->SetCaption("2000");
    Main->Repaint();
    EXPECT_EQ(Counting.Descriptions, told + 1);
    EXPECT_THAT(Lines(Desk.Description(main)),
                ::testing::ElementsAre("text \"2000\"", "status \"\""));
}

TEST_F(Described, TheInputBoxIsItsPromptAFieldNamedByItAndItsButtonsInStepWithTyping) {
    MakeMain();
    Desk.LeaveBoxesToInput(true);
    std::vector<std::string> shown, typed;
    WhileTheBoxIsUp([&](TWindowId box) {
        shown = Lines(Desk.Description(box));
        Desk.PostText("Zed");
        Desk.PostKeyDown(VK_LEFT, -1, ssShift);
        Desk.PostKeyUp(VK_LEFT);
        Desk.PostKey(VK_TAB);
        WhileTheBoxIsUp([&](TWindowId box) {
            typed = Lines(Desk.Description(box));
            Desk.PostKey(VK_RETURN);
        });
    });
    EXPECT_EQ(TInputBox::Execute("Registrar", "Please enter your name below.", "Jeb"), "Zed");
    EXPECT_THAT(shown,
                ::testing::ElementsAre(
                    "text \"Please enter your name below.\"",
                    "field \"Jeb\" named \"Please enter your name below.\" focused selected 0+3",
                    "button \"OK\" default", "button \"Cancel\""));
    // The caret at 3, Shift+Left selects the d; Tab takes the focus to OK.
    EXPECT_THAT(typed, ::testing::ElementsAre(
                           "text \"Please enter your name below.\"",
                           "field \"Zed\" named \"Please enter your name below.\" selected 2+1",
                           "button \"OK\" default focused", "button \"Cancel\""));
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(Described, AQuestionBoxIsItsTextAndItsTwoButtons) {
    MakeMain();
    std::vector<std::string> shown;
    WhileTheBoxIsUp([&](TWindowId box) { shown = Lines(Desk.Description(box)); });
    TBoxAnswer yes = THeadlessDesktop::Yes("Play again?");
    yes.DelayMs = 100;
    Desk.ExpectBox(yes);
    EXPECT_TRUE(TQuestionBox::Ask("Play again?"));
    EXPECT_THAT(shown, ::testing::ElementsAre("text \"Play again?\"",
                                              "button \"Yes\" default focused", "button \"No\""));
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

} // namespace
