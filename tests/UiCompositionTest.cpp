// Composing with an input method in the name field: the composition shown at the caret,
// underlined, with its caret and the part being converted; how it ends (typed, given up, taken
// as typed when the field loses the keyboard or the box is answered); the keys and clicks it
// keeps from the field; the caret told to the desktop for the input method's candidates.

#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/forms/Edit.h"
#include "ui/runtime/Utf8.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::IsEmpty;

namespace {

TEvent Composing(const std::string& text, int caret = -1, int target = 0) {
    TEvent event;
    event.Kind = TEventKind::Composition;
    event.Text = text;
    event.Caret = caret;
    event.Target = target;
    return event;
}

TEvent Typed(const std::string& text) {
    TEvent event;
    event.Kind = TEventKind::TextInput;
    event.Text = text;
    return event;
}

TEvent Pressed(TKey key, TShiftState shift = 0) {
    TEvent event;
    event.Kind = TEventKind::KeyDown;
    event.Key = key;
    event.Shift = shift;
    return event;
}

TEvent Clicked(int x, int y) {
    TEvent event;
    event.Kind = TEventKind::MouseDown;
    event.X = x;
    event.Y = y;
    return event;
}

// The field of 150 by 24 pixels at the main window's top left: with the block font its text
// starts at x = 3, a character is a 7-pixel cell, and a line is 16 rows from y = 4.
constexpr int TextLeft = 3;
constexpr int LineTop = 4;
constexpr int LineHeight = 16;
constexpr int Cell = TBlockFontEngine::CellWidth;

class Composition : public TUiFixture {
protected:
    Composition() {
        MainForm();
        Field = FMain->Make<TEdit>();
        Field->SetBounds(0, 0, 150, 24);
        FMain->SetFocusedControl(Field);
        Field->SetText("Jeb");
        Field->SelectAll();
    }
    void Send(const TEvent& event) {
        if (event.Kind == TEventKind::KeyDown)
            Field->HandleKey(event);
        else if (event.Kind == TEventKind::MouseDown)
            Field->HandleMouse(event);
        else
            Field->HandleText(event);
    }
    const TBitmap& Painted() {
        App->PaintPending();
        return Desk.Frame(Desk.MainWindow());
    }
    // The columns of the field's text line where the row holds that colour.
    std::vector<int> ColumnsOf(int row, TColor colour) {
        const TBitmap& frame = Painted();
        std::vector<int> columns;
        for (int x = 1; x < 149; ++x)
            if (frame.Pixel(x, row) == colour)
                columns.push_back(x);
        return columns;
    }
    // The caret: the one column that is black along the whole line.
    std::vector<int> CaretColumns() {
        const TBitmap& frame = Painted();
        std::vector<int> columns;
        for (int x = 1; x < 149; ++x) {
            bool whole = true;
            for (int y = LineTop; y < LineTop + LineHeight; ++y)
                whole = whole && frame.Pixel(x, y) == clBlack;
            if (whole)
                columns.push_back(x);
        }
        return columns;
    }
    static std::vector<int> Span(int from, int to) {
        std::vector<int> columns;
        for (int x = from; x < to; ++x)
            columns.push_back(x);
        return columns;
    }
    TEdit* Field = nullptr;
};

TEST_F(Composition, IsShownAtTheCaretUnderlinedWithItsCaretAndItsTargetThenTyped) {
    const int underline = LineTop + LineHeight - 1;
    const int middle = LineTop + LineHeight / 2;
    Send(Composing("ni", 2));
    EXPECT_EQ(Field->Text(), "") << "the composition takes the selection's place";
    EXPECT_EQ(Field->Composition(), "ni");
    // Underlined, and the caret after it crosses the underline's row too.
    EXPECT_EQ(ColumnsOf(underline, clWindowText), Span(TextLeft, TextLeft + 2 * Cell + 1));
    EXPECT_THAT(ColumnsOf(middle, clHighlight), IsEmpty()) << "nothing is selected";
    EXPECT_THAT(CaretColumns(), ::testing::ElementsAre(TextLeft + 2 * Cell));

    // The input method's caret inside the composition, and the part it converts.
    Send(Composing("nihon", 1));
    EXPECT_THAT(CaretColumns(), ::testing::ElementsAre(TextLeft + Cell));
    Send(Composing("日本語", 0, 2));
    EXPECT_EQ(ColumnsOf(middle, clHighlight),
              (std::vector<int>{TextLeft + Cell - 1, TextLeft + 2 * Cell - 1}))
        << "the target's two cells are drawn selected: highlight shows in their gaps";
    std::vector<int> underlined = Span(TextLeft + 2 * Cell, TextLeft + 3 * Cell);
    underlined.insert(underlined.begin(), TextLeft); // the caret, at the target's start
    EXPECT_EQ(ColumnsOf(underline, clWindowText), underlined)
        << "underlined where it is not the target";

    Send(Typed("日本語"));
    EXPECT_EQ(Field->Text(), "日本語");
    EXPECT_EQ(Field->Composition(), "");
    EXPECT_EQ(Field->CaretPos(), 3u);
    EXPECT_THAT(ColumnsOf(underline, clWindowText), ::testing::ElementsAre(TextLeft + 3 * Cell))
        << "no underline, only the caret";
    EXPECT_THAT(CaretColumns(), ::testing::ElementsAre(TextLeft + 3 * Cell));
}

TEST_F(Composition, EndsTypedGivenUpOrTakenAsTypedAndKeepsTheFieldsKeysAndClicks) {
    struct TCase {
        const char* Label;
        std::vector<TEvent> Events; // after "Jeb" was typed over with "Bo"
        std::string Text;
        std::string Composition;
        std::size_t Caret;
        bool TakenAsTyped = false; // then the field takes what it shows as typed
    };
    const std::vector<TCase> cases = {
        {"typed as converted", {Composing("かな"), Typed("仮名"), Composing("")}, "Bo仮名", "", 4},
        {"given up", {Composing("かな"), Composing("")}, "Bo", "", 2},
        {"a key the input method lets through edits nothing",
         {Composing("かな"), Pressed(VK_BACK), Pressed(VK_HOME), Pressed(VK_A, ssCtrl)},
         "Bo",
         "かな",
         2},
        {"a click leaves the caret with it", {Composing("かな"), Clicked(4, 12)}, "Bo", "かな", 2},
        {"inside the text", {Pressed(VK_LEFT), Composing("한"), Typed("한")}, "B한o", "", 2},
        {"cut to one line", {Composing("a\tb\nc"), Typed("ab")}, "Boab", "", 4},
        {"taken as typed", {Composing("かな", 1)}, "Boかな", "", 4, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Field->SetText("Jeb");
        Field->SelectAll();
        Send(Typed("Bo"));
        for (const TEvent& event : c.Events)
            Send(event);
        if (c.TakenAsTyped)
            Field->CommitComposition();
        EXPECT_EQ(Field->Text(), c.Text);
        EXPECT_EQ(Field->Composition(), c.Composition);
        EXPECT_EQ(Field->CaretPos(), c.Caret);
        Field->CommitComposition();
    }
}

TEST_F(Composition, NeverMakesTheFieldHoldMoreThan255Characters) {
    Field->SetText(std::string(253, 'x'));
    Send(Composing("日本語"));
    Send(Typed("日本語"));
    EXPECT_EQ(Utf8::Length(Field->Text()), TEdit::MaxLength);
    EXPECT_EQ(Field->Text().substr(253), "日本");
}

TEST_F(Composition, TheDesktopIsToldWhereTheCaretIsForTheCandidates) {
    const TWindowId window = Desk.MainWindow();
    auto told = [&] { return Desk.TextInputCaret(); };
    using TTold = std::pair<TWindowId, TRect>;
    Field->SetText("");
    EXPECT_EQ(told(), (TTold{window, {TextLeft, LineTop, 1, LineHeight}}));
    Send(Composing("nihon", 3));
    EXPECT_EQ(told(), (TTold{window, {TextLeft + 3 * Cell, LineTop, 1, LineHeight}}));
    Send(Typed("日本"));
    EXPECT_EQ(told(), (TTold{window, {TextLeft + 2 * Cell, LineTop, 1, LineHeight}}));
    // A long name scrolls: the caret, and the candidates, stay inside the field.
    Field->SetText(std::string(40, 'x'));
    Send(Composing("nihon"));
    const TRect caret = told().second;
    EXPECT_GT(caret.Left, 100);
    EXPECT_LT(caret.Right(), 150) << "inside the field's border";
    EXPECT_THAT(CaretColumns(), ::testing::ElementsAre(caret.Left));

    // Another field with the keyboard tells its own caret, and the one that lost it takes
    // what it showed as typed.
    TEdit* other = FMain->Make<TEdit>();
    other->SetBounds(0, 40, 150, 24);
    FMain->SetFocusedControl(other);
    EXPECT_EQ(Field->Text(), std::string(40, 'x') + "nihon");
    EXPECT_EQ(Field->Composition(), "");
    EXPECT_EQ(told(), (TTold{window, {TextLeft, 40 + LineTop, 1, LineHeight}}));
    Field->SetText("moved");
    EXPECT_EQ(told(), (TTold{window, {TextLeft, 40 + LineTop, 1, LineHeight}}));
}

// The desktop places the candidates in device pixels: at twice the scale, twice as far in, and
// told again as soon as the window is drawn at its new scale.
TEST_F(Composition, TheCaretIsToldInDevicePixelsAtTheWindowsScale) {
    const TWindowId window = Desk.MainWindow();
    using TTold = std::pair<TWindowId, TRect>;
    Field->SetText("");
    App->ProcessMessages();
    Desk.SetDisplayScale(2);
    TEvent rescaled;
    rescaled.Kind = TEventKind::ScaleChanged;
    rescaled.Window = window;
    Desk.Post(rescaled);
    App->ProcessMessages();
    ASSERT_EQ(FMain->Scale(), 2);
    EXPECT_EQ(Desk.TextInputCaret(),
              (TTold{window, {2 * TextLeft, 2 * LineTop, 2, 2 * LineHeight}}));
    Send(Composing("nihon", 3));
    EXPECT_EQ(Desk.TextInputCaret(),
              (TTold{window, {2 * (TextLeft + 3 * Cell), 2 * LineTop, 2, 2 * LineHeight}}));
}

TEST_F(Composition, ReachesTheNameBoxsFieldAndIsTheAnswerWhenTheBoxIsAnswered) {
    struct TCase {
        const char* Label;
        std::vector<TEvent> Input;
        std::string Expected;
    };
    const TEvent enter = Pressed(VK_RETURN), tab = Pressed(VK_TAB), space = Pressed(VK_SPACE);
    const std::vector<TCase> cases = {
        {"typed, then Enter",
         {Composing("に"), Composing("日本", 0, 2), Typed("日本"), enter},
         "日本"},
        {"still composing as the focus moves to OK", {Composing("ゆき"), tab, space}, "ゆき"},
        {"still composing as Enter answers", {Composing("한"), enter}, "한"},
        {"still composing as Esc cancels", {Composing("ゆき"), Pressed(VK_ESCAPE)}, "Jeb"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Desk.ExpectBox({TWindowRole::InputBox, "Who", "Name?", c.Input, 0});
        EXPECT_EQ(TInputBox::Execute("Who", "Name?", "Jeb"), c.Expected);
        EXPECT_EQ(Desk.TextInputWindow(), 0u) << "text input left on";
    }
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(Composition, TypedAheadOfTheBoxItGoesToTheBoxsFieldNotToTheWindowBelow) {
    Desk.PostComposition("ゆき");
    Desk.PostText("ゆき");
    Desk.ExpectBox({TWindowRole::InputBox, "Who", "Name?", {Pressed(VK_RETURN)}, 0});
    EXPECT_EQ(TInputBox::Execute("Who", "Name?", "Jeb"), "ゆき");
    EXPECT_EQ(Field->Text(), "Jeb");
    EXPECT_EQ(Field->Composition(), "");
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

} // namespace
