// The modal boxes: their nested loops (timers ticking, other windows blocked, nesting, the quit
// request), their answers by key and by mouse, their layout, wrapping and titles, and the
// repaint at once that lets no event through.

#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/forms/Label.h"
#include "ui/forms/Timer.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using ::testing::IsEmpty;

// Adds nothing to TUiFixture; it only gives these tests a suite name of their own.
class ModalBoxes : public TUiFixture {};

namespace {

// A box with its buttons in view.
template <class TBox> class TOpenBox : public TBox {
public:
    using TBox::TBox;
    using TDialog::FButtons;
};

// Sets only the kind and the key; the other fields keep TEvent's defaults.
TEvent KeyDown(TKey key) {
    TEvent event;
    event.Kind = TEventKind::KeyDown;
    event.Key = key;
    return event;
}

} // namespace

TEST_F(ModalBoxes, TimersTickAndOtherWindowsAreRepaintedButGetNoInput) {
    TForm& main = MainForm();
    TLabel* label = main.Make<TLabel>();
    int keys = 0, ticks = 0;
    main.OnKeyDown = [&](TObject*, TKey&, TShiftState) { ++keys; };
    TTimer* timer = main.MakeTimer();
    // Every 100 ms against an answer at 1000 gives ticks at 100, 200 and so on up to 900, hence
    // the nine expected below.
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        label->SetCaption("tick " + std::to_string(ticks));
    };
    timer->SetEnabled(true);
    int presentsBefore = Desk.PresentCount(Desk.MainWindow());
    TBoxAnswer ok = THeadlessDesktop::Ok("Hello");
    ok.DelayMs = 1000;
    ok.Caption = "tarnvel";
    Desk.ExpectBox(ok);
    // Execute is given only the text, so the box takes its title from here: the last part of the
    // path is what ok.Caption expects.
    App->SetExeName("/usr/games/tarnvel");
    // Keys for the main window while the box is open go nowhere.
    Desk.PostKey(VK_S, 500);
    // Both keys fall due in the middle of the box's 1000 ms, so its nested loop is what has to
    // hold them back from the main window.
    Desk.PostKey(VK_K, 500);
    TMessageBox::Execute("Hello");
    EXPECT_EQ(Desk.NowMs(), 1000);
    // The answer at 1000 comes before the timer due then: window events go first.
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(keys, 0);
    // Nine caption changes must present the main window more than five times; the exact number is
    // left open.
    EXPECT_GT(Desk.PresentCount(Desk.MainWindow()), presentsBefore + 5);
    EXPECT_EQ(label->Caption(), "tick 9");
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(ModalBoxes, BoxesNestAndEachAnswersItsOwnCaller) {
    MainForm();
    TTimer* timer = FMain->MakeTimer();
    timer->SetInterval(10);
    bool inner = false;
    timer->OnTimer = [&](TObject*) {
        // Switched off before asking: Ask runs a loop of its own in which this timer would go on
        // ticking, and every 10 ms it would open one more box.
        timer->SetEnabled(false);
        // Runs inside the outer box's loop, so this call has to return before Execute("Outer")
        // can.
        inner = TQuestionBox::Ask("Inner?");
    };
    timer->SetEnabled(true);
    TBoxAnswer outer = THeadlessDesktop::Ok("Outer");
    outer.DelayMs = 50; // answered after the inner one has opened and closed
    Desk.ExpectBox(outer);
    // Answers are queued in the order in which the boxes open: the outer one at 0, the inner one
    // at the timer's tick at 10.
    Desk.ExpectBox(THeadlessDesktop::Yes("Inner?"));
    TMessageBox::Execute("Outer");
    EXPECT_TRUE(inner);
    ASSERT_EQ(Desk.Boxes().size(), 2u);
    // The boxes are recorded in the order they were shown, so index 1 is the inner one.
    EXPECT_EQ(Desk.Boxes()[1].Role, TWindowRole::QuestionBox);
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

// Label names the case in a failure's trace, Answer is what the desktop plays to the box, and Yes
// is what Ask must then return.
struct TAnswerCase {
    const char* Label;
    TBoxAnswer Answer;
    bool Yes;
};

TEST_F(ModalBoxes, QuestionBoxTellsOnlyYesFromNotYes) {
    MainForm();
    TEvent enter;
    enter.Kind = TEventKind::KeyDown;
    enter.Key = VK_RETURN;
    TEvent tab = enter;
    tab.Key = VK_TAB;
    TEvent space = enter;
    space.Key = VK_SPACE;
    // The empty optionals ask for no particular caption or text. The events in the braces are the
    // input for the box, in that order, and the last number is the delay in milliseconds.
    TBoxAnswer enterAnswer{TWindowRole::QuestionBox, std::nullopt, std::nullopt, {enter}, 0};
    // Tab moves the focus from Yes to No, and Enter then presses the focused button rather than
    // the default one, so the same key that meant Yes above now means No.
    TBoxAnswer tabEnter{TWindowRole::QuestionBox, std::nullopt, std::nullopt, {tab, enter}, 0};
    TBoxAnswer tabSpace{TWindowRole::QuestionBox, std::nullopt, std::nullopt, {tab, space}, 0};
    std::vector<TAnswerCase> cases = {
        {"Y", THeadlessDesktop::Yes(), true},
        {"N", THeadlessDesktop::No(), false},
        {"Enter is the default Yes", enterAnswer, true},
        {"Esc is No", THeadlessDesktop::Escape(TWindowRole::QuestionBox), false},
        {"closing is not Yes", THeadlessDesktop::CloseBox(TWindowRole::QuestionBox), false},
        {"Tab to No, Enter", tabEnter, false},
        {"Tab to No, Space", tabSpace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // One answer is queued for the one box that each round opens, so the queue stays in step
        // with the cases.
        Desk.ExpectBox(c.Answer);
        EXPECT_EQ(TQuestionBox::Ask("Play again?"), c.Yes);
    }
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(ModalBoxes, MouseClickOnAButtonAnswers) {
    MainForm();
    // The question box's layout: find the No button by its caption through a click scan.
    TQuestionBox box("Play again?");
    bool answered = false;
    // The scan goes down one column after another from the left and stops at the first point that
    // answers. Steps of 4 pixels cannot miss a button of 75 by 25.
    for (int x = 0; x < box.ClientSize().Width && !answered; x += 4)
        for (int y = 0; y < box.ClientSize().Height && !answered; y += 4) {
            TEvent down;
            down.Kind = TEventKind::MouseDown;
            down.X = x;
            down.Y = y;
            TEvent up = down;
            up.Kind = TEventKind::MouseUp;
            // The events go straight to the box, so it needs neither to be shown nor to run its
            // modal loop. A click takes both halves, pressed and released at the same point.
            box.HandleEvent(down);
            box.HandleEvent(up);
            // mrNone means that no button has been hit yet; any other result ends both loops
            // through their conditions.
            answered = box.ModalResult() != TModalResult::mrNone;
        }
    ASSERT_TRUE(answered);
    // The first button hit from the left is Yes.
    EXPECT_EQ(box.ModalResult(), TModalResult::mrYes);
}

TEST_F(ModalBoxes, AQuitRequestClosesTheOpenBoxAndEveryLaterOneAtOnce) {
    MainForm();
    TTimer* timer = FMain->MakeTimer();
    timer->SetInterval(100);
    // Terminate is called from inside the box's nested loop, which must notice it and return
    // although nobody has answered the box.
    timer->OnTimer = [&](TObject*) { App->Terminate(); };
    timer->SetEnabled(true);
    TBoxAnswer never = THeadlessDesktop::Ok();
    // Far later than the timer's tick at 100, so a clock that reads 100 afterwards proves that the
    // quit request closed the box, not this answer.
    never.DelayMs = 100000;
    Desk.ExpectBox(never);
    TMessageBox::Execute("Waiting");
    EXPECT_EQ(Desk.NowMs(), 100);
    // No answer is queued for this box or the next. After the quit request Ask gives false and the
    // input box gives back its initial text, both without opening a window.
    EXPECT_FALSE(TQuestionBox::Ask("Play again?"));
    EXPECT_EQ(TInputBox::Execute("Caption", "Prompt", "Jeb"), "Jeb");
    EXPECT_EQ(Desk.Boxes().size(), 1u) << "a box was shown after the quit request";
    EXPECT_EQ(Desk.NowMs(), 100);
}

TEST_F(ModalBoxes, ClosingTheMainWindowDuringABoxEndsTheProgram) {
    MainForm();
    TBoxAnswer never = THeadlessDesktop::Ok();
    never.DelayMs = 100000;
    Desk.ExpectBox(never);
    // The main window gets no keys while a box is open, but a request to close it must still get
    // through. It comes at 300, long before the answer at 100000.
    Desk.PostClose(Desk.MainWindow(), 300);
    TMessageBox::Execute("Waiting");
    EXPECT_TRUE(App->Terminated());
    EXPECT_EQ(Desk.NowMs(), 300);
}

TEST_F(ModalBoxes, MessageBoxIsCentredTitledAndWrappedAtHalfTheScreen) {
    MainForm();
    App->SetExeName("/usr/games/tarnvel");
    std::string text;
    // With 7 pixels a character, 14 words take 69 characters or 483 pixels; a 15th would need 518,
    // more than 512. The 40 words therefore fill three lines of 14, 14 and 12.
    for (int i = 0; i < 40; ++i)
        text += "word ";
    TMessageBox box(text, App->ExeFileName());
    EXPECT_EQ(box.Caption(), "tarnvel");
    // Half of the 1024-pixel screen is the widest a line may be.
    EXPECT_LE(box.ClientSize().Width, 512 + 2 * 12);
    // Three lines of 16 pixels are the text alone; the margins and the button must come on top.
    EXPECT_GT(box.ClientSize().Height, 3 * 16);
    box.Show();
    // It is the outer rectangle that is centred, window frame included, not the client area.
    TRect outer = Desk.OuterRect(box.Handle());
    EXPECT_EQ(outer.Left, (1024 - outer.Width) / 2);
    EXPECT_EQ(outer.Top, (768 - outer.Height) / 2);
}

TEST_F(ModalBoxes, BoxesAreTitledWithTheExecutablesFileNameAsItIsSpelt) {
    // (path, its file name): a name beyond ASCII stays as it is spelt, whatever the system's
    // own code page is.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/games/tarnvel", "tarnvel"},
        {"/home/łucja/Gry/Tarnvel Łódź.exe", "Tarnvel Łódź.exe"},
        {"/opt/ゲーム/タルンベル", "タルンベル"},
        {"tarnvel", "tarnvel"},
    };
    // The last case has no directory, so the whole path is the name.
    for (const auto& [path, name] : cases) {
        App->SetExeName(path);
        EXPECT_EQ(App->ExeFileName(), name) << path;
    }
}

TEST_F(ModalBoxes, ALongWordIsBrokenAndNothingIsDrawnOutsideTheBox) {
    MainForm();
    // 255 characters of 7 pixels are 1785 pixels without a blank to break at, so the wrapping has
    // to cut inside the word.
    std::string word(255, 'W');
    TMessageBox box(word, "tarnvel");
    EXPECT_LE(box.ClientSize().Width, 512 + 2 * 12);
    box.Show();
    // Showing the box does not count on its pixels being there yet; pending painting is done here,
    // before the frame is read.
    App->PaintPending();
    const TBitmap& frame = Desk.Frame(box.Handle());
    // The frame holds the client area alone, so its last 11 columns lie within the 12-pixel
    // margin.
    EXPECT_EQ(frame.Width(), box.ClientSize().Width);
    // The right margin stays the box's colour: the text was wrapped inside.
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = frame.Width() - 11; x < frame.Width(); ++x)
            ASSERT_EQ(frame.Pixel(x, y), clBtnFace) << x << "," << y;
}

TEST_F(ModalBoxes, RepaintAtOncePresentsWithoutDispatching) {
    TForm& main = MainForm();
    TLabel* label = main.Make<TLabel>();
    int keys = 0;
    main.OnKeyDown = [&](TObject*, TKey&, TShiftState) { ++keys; };
    Desk.PostKey(VK_S); // pending, due now
    int before = Desk.PresentCount(Desk.MainWindow());
    // Each repaint at once now holds its picture for 16 ms, which the clock shows below.
    Desk.SetFrameHoldMs(16);
    label->SetCaption("step");
    label->Repaint();
    // No message loop has run since the caption changed, so this one present can only come from
    // Repaint itself.
    EXPECT_EQ(Desk.PresentCount(Desk.MainWindow()), before + 1);
    EXPECT_EQ(Desk.NowMs(), 16) << "the step was not held for a frame";
    EXPECT_EQ(keys, 0) << "repainting at once let an event through";
    // A step that changes nothing visible is still one frame.
    label->Repaint();
    EXPECT_EQ(Desk.PresentCount(Desk.MainWindow()), before + 2);
    // The key was held back, not lost: the first regular dispatch delivers it.
    App->ProcessMessages();
    EXPECT_EQ(keys, 1);
}

TEST_F(ModalBoxes, TheSystemsQuitRequestEndsTheProgramFromABoxToo) {
    // Before the main window is first shown, as at the name prompt.
    App->CreateForm(FMain);
    TEvent quit;
    quit.Kind = TEventKind::Quit;
    // The text "Rosco" would be typed only at 100000. The quit event at 200 comes first, so the
    // input box must return its initial "Jeb".
    TBoxAnswer never = THeadlessDesktop::Type("Rosco");
    never.DelayMs = 100000;
    Desk.ExpectBox(never);
    Desk.Post(quit, 200);
    EXPECT_EQ(TInputBox::Execute("Who", "Name?", "Jeb"), "Jeb");
    EXPECT_TRUE(App->Terminated());
    EXPECT_EQ(Desk.NowMs(), 200);
    // The program is already terminated, so Run has to return at once, without showing the main
    // window first.
    EXPECT_EQ(App->Run(), 0);
    EXPECT_FALSE(FMain->Visible()) << "the main window was shown after the quit request";
}

TEST_F(ModalBoxes, ButtonsSitInARowAMarginBelowTheTextCentredOrAtTheRightOfTheInputBox) {
    MainForm();
    constexpr int margin = 12, gap = 8;
    const int lineHeight = Fonts.LineHeight(TFontFace::System);
    // Checks what the three kinds of box share: button size, gaps, one common top and the margins
    // over and under the row. The last parameter is the y at which the text or field over the row
    // ends.
    auto checkRow = [&](const TForm& box, const std::vector<TButton*>& buttons, int above) {
        // front() needs at least one button. A failed ASSERT leaves only this lambda; the test
        // goes on after it.
        ASSERT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE("button " + buttons[i]->Caption());
            EXPECT_EQ(buttons[i]->Width(), 75);
            EXPECT_EQ(buttons[i]->Height(), 25);
            EXPECT_EQ(buttons[i]->Top(), buttons.front()->Top());
            if (i > 0) {
                // Left edges are 75 + 8 = 83 pixels apart.
                EXPECT_EQ(buttons[i]->Left(), buttons[i - 1]->Left() + 75 + gap);
            }
        }
        const int top = buttons.front()->Top();
        EXPECT_GE(top - above, margin) << "the row is too close to what is above it";
        // Up to 4 pixels more than the margin are allowed, while anything less than the margin
        // fails.
        EXPECT_LE(top - above, margin + 4);
        EXPECT_EQ(box.ClientSize().Height, top + 25 + margin);
    };
    for (int lines : {1, 3}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        // Words of 40 characters: one to a line at half the screen's 512 pixels.
        std::string text;
        // Each word has a letter of its own. Two of them with a blank would take 81 * 7 = 567
        // pixels, more than 512, so the number of words is the number of lines.
        for (int i = 0; i < lines; ++i)
            text += (i ? " " : "") + std::string(40, char('a' + i));
        const int textBottom = margin + lines * lineHeight;
        {
            TOpenBox<TMessageBox> box(text, "tarnvel");
            checkRow(box, box.FButtons, textBottom);
            const TButton* ok = box.FButtons.front();
            // Compares the space left and right of the button. An odd remainder cannot be halved
            // evenly, so a difference of 1 is accepted.
            EXPECT_LE(std::abs(ok->Left() - (box.ClientSize().Width - ok->Left() - 75)), 1)
                << "not centred";
            // 40 * 7 + 24 = 304 pixels: the width follows the longest line, not the half screen
            // that limits it.
            EXPECT_EQ(box.ClientSize().Width, 40 * TBlockFontEngine::CellWidth + 2 * margin);
        }
        {
            TOpenBox<TQuestionBox> box(text);
            checkRow(box, box.FButtons, textBottom);
            const int left = box.FButtons.front()->Left();
            const int right = box.ClientSize().Width - box.FButtons.back()->Left() - 75;
            EXPECT_LE(std::abs(left - right), 1) << "not centred: " << left << " and " << right;
            EXPECT_EQ(box.FButtons.front()->Caption(), "Yes");
        }
        {
            TOpenBox<TInputBox> box("Who", text, "Jeb");
            const TEdit* field = box.Field();
            EXPECT_EQ(field->Left(), margin);
            EXPECT_GE(field->Top(), textBottom);
            // Here the edit field stands between text and buttons, so the row is measured from the
            // field's bottom.
            checkRow(box, box.FButtons, field->Top() + field->Height());
            EXPECT_EQ(box.ClientSize().Width - box.FButtons.back()->Left() - 75, margin)
                << "not at the right";
            EXPECT_EQ(box.FButtons.front()->Caption(), "OK");
        }
    }
    // A box is as wide as its row of buttons at least.
    TOpenBox<TQuestionBox> narrow("?");
    // 150 + 8 + 24 = 182 pixels, whereas the one-character text would need only 7 + 24 = 31.
    EXPECT_EQ(narrow.ClientSize().Width, 2 * 75 + gap + 2 * margin);
}

TEST_F(ModalBoxes, OnANarrowScreenOrOneOfNoKnownSizeTextIsStillWrappedAt100Pixels) {
    const std::string word(40, 'W');
    // Half of these widths would be 60 and 0 pixels, too little to wrap at, so the lower limit of
    // 100 must take over in both.
    for (int screenWidth : {120, 0}) {
        SCOPED_TRACE("a screen " + std::to_string(screenWidth) + " pixels wide");
        // The application is built on Desk, so it has to go before Desk is replaced. FMain is
        // cleared with it, before MainForm() is called for the new application.
        App.reset();
        FMain = nullptr;
        Desk = THeadlessDesktop({screenWidth, 200});
        App = std::make_unique<TApplication>(Desk, Fonts);
        MainForm();
        TMessageBox box(word, "tarnvel");
        // The long word is broken into lines of 14 cells of 7 pixels: 98 of the 100.
        EXPECT_EQ(box.ClientSize().Width, 14 * TBlockFontEngine::CellWidth + 2 * 12);
    }
}

TEST_F(ModalBoxes, EnterEscSpaceAndClosingEachAnswerAMessageBoxAtOnce) {
    MainForm();
    const std::pair<const char*, TEvent> answers[] = {
        {"Enter", KeyDown(VK_RETURN)},
        {"Esc", KeyDown(VK_ESCAPE)},
        {"Space", KeyDown(VK_SPACE)},
        {"closed",
         [] {
             TEvent close;
             close.Kind = TEventKind::Close;
             return close;
         }()},
    };
    for (const auto& [label, input] : answers) {
        SCOPED_TRACE(label);
        // Expects the text "Crash!" with any caption and gives the one input 100 ms after the box
        // opens.
        Desk.ExpectBox(TBoxAnswer{TWindowRole::MessageBox, std::nullopt, "Crash!", {input}, 100});
        TMessageBox box("Crash!", "tarnvel");
        // Closes a box that the answer left open.
        TTimer* guard = FMain->MakeTimer();
        // Ten times the answer's delay: if the input does not close the box, the modal loop still
        // ends at 1000 ms and the time check below fails, instead of the test hanging.
        guard->SetInterval(1000);
        guard->OnTimer = [&](TObject*) { box.SetModalResult(TModalResult::mrCancel); };
        guard->SetEnabled(true);
        // The clock runs on from one round to the next, so the answer is timed from here rather
        // than from zero.
        std::int64_t shown = Desk.NowMs();
        box.ShowModal();
        // The timer belongs to the main form and outlives this round, while its handler refers to
        // the box that is about to be destroyed; it must not tick again.
        guard->SetEnabled(false);
        EXPECT_EQ(Desk.NowMs(), shown + 100) << "the box was not answered";
    }
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(ModalBoxes, AfterTabTheFocusedButtonIsFramedWithItsFocusRectangle) {
    MainForm();
    TOpenBox<TQuestionBox> box("Play again?");
    box.Show();
    App->PaintPending();
    const TButton* yes = box.FButtons[0];
    const TButton* no = box.FButtons[1];
    const TBitmap& frame = Desk.Frame(box.Handle());
    // Samples the button's top edge, 10 pixels in from the left, where the frame's colour shows.
    auto framed = [&](const TButton* b) { return frame.Pixel(b->Left() + 10, b->Top()); };
    // Samples a point 4 pixels inside the corner, which is black only while the focus rectangle is
    // drawn.
    auto focusDot = [&](const TButton* b) { return frame.Pixel(b->Left() + 4, b->Top() + 4); };
    // At first Yes is both the default and the focused button, so it has the black frame and the
    // focus rectangle, and No has neither.
    EXPECT_EQ(framed(yes), clBlack);
    EXPECT_EQ(focusDot(yes), clBlack);
    EXPECT_EQ(framed(no), clBtnShadow);
    EXPECT_NE(focusDot(no), clBlack);
    box.HandleEvent(KeyDown(VK_TAB));
    // The Tab changes the focus, but the pixels follow only with this painting. The reference
    // taken above then reads the new picture.
    App->PaintPending();
    EXPECT_EQ(framed(no), clBlack);
    EXPECT_EQ(focusDot(no), clBlack);
    EXPECT_NE(focusDot(yes), clBlack);
    // The default keeps the frame that marks it.
    EXPECT_EQ(framed(yes), clBlack);
}
