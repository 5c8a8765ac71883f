// The name field: typing, editing and moving keys, the selection and the clipboard, the mouse,
// the 255 characters it holds whatever the way the text comes, its painting, and the input
// box built around it.

#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/forms/Edit.h"
#include "ui/runtime/Utf8.h"

#include <gmock/gmock.h>

using ::testing::IsEmpty;

// Drives a one-line edit control on a headless desktop by handing it key, text and mouse events
// directly, then checks the text, selection, caret, clipboard and painted pixels that result. The
// constructor places the control on the main form and gives it the focus, and the helpers call its
// handlers without going through the application's event queue. Tests that read pixels must
// therefore paint explicitly first. The input box test works the other way round: it queues the
// user's answer on the desktop before making the modal call.
class EditField : public TUiFixture {
protected:
    EditField() {
        MainForm();
        Field = FMain->Make<TEdit>();
        // At the form's origin, so the field's own coordinates are also the pixel coordinates of
        // the window's frame. The painting tests rely on this.
        Field->SetBounds(0, 0, 150, 24);
        FMain->SetFocusedControl(Field);
    }
    // Sends the press alone, with no release and no text event, so printable characters have to go
    // through Type.
    void Key(TKey key, TShiftState shift = 0) {
        TEvent event;
        event.Kind = TEventKind::KeyDown;
        event.Key = key;
        event.Shift = shift;
        Field->HandleKey(event);
    }
    // Passes the whole string in a single event, so a long text meets the field's limit in one
    // insertion, as a paste does.
    void Type(const std::string& text) {
        TEvent event;
        event.Kind = TEventKind::TextInput;
        event.Text = text;
        Field->HandleText(event);
    }
    TEdit* Field = nullptr;
};

TEST_F(EditField, TypingReplacesTheSelectionAndKeysEditAndMove) {
    Field->SetText("Jeb");
    Field->SelectAll();
    Type("B");
    Type("o");
    EXPECT_EQ(Field->Text(), "Bo");
    Key(VK_LEFT);
    Type("-");
    EXPECT_EQ(Field->Text(), "B-o");
    Key(VK_BACK);
    EXPECT_EQ(Field->Text(), "Bo");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Field->Text(), "o");
    Key(VK_END);
    // The field goes from "o" to "one". Two Shift+Left then mark "ne", and typing "ld" over it
    // gives "old".
    Type("ne");
    Key(VK_LEFT, ssShift);
    Key(VK_LEFT, ssShift);
    EXPECT_EQ(Field->SelText(), "ne");
    Type("ld");
    EXPECT_EQ(Field->Text(), "old");
    Key(VK_HOME);
    Key(VK_BACK); // nothing before the caret
    Key(VK_END);
    Key(VK_DELETE); // nothing after it
    EXPECT_EQ(Field->Text(), "old");
    Key(VK_A, ssCtrl);
    EXPECT_EQ(Field->SelLength(), 3u);
    // Without Shift, Right drops the selection and leaves the caret at its end, position 3.
    Key(VK_RIGHT);
    EXPECT_EQ(Field->SelLength(), 0u);
    EXPECT_EQ(Field->CaretPos(), 3u);
}

TEST_F(EditField, KeysOnTheSelectionAndAtTheEndsAndWhatTheyDoToTheClipboard) {
    struct TStroke {
        TKey Key;
        TShiftState Shift = 0;
    };
    struct TCase {
        const char* Label;
        std::vector<TStroke> Strokes; // from "Jeb Duke" with the caret at the end
        std::string Text;
        std::string Selected;
        std::string Clipboard;
    };
    // From the end of "Jeb Duke" this marks "Duke" and leaves the caret at the selection's start,
    // position 4.
    const TStroke selectDuke[] = {
        {VK_LEFT, ssShift}, {VK_LEFT, ssShift}, {VK_LEFT, ssShift}, {VK_LEFT, ssShift}};
    auto afterDuke = [&](std::vector<TStroke> more) {
        std::vector<TStroke> strokes(std::begin(selectDuke), std::end(selectDuke));
        strokes.insert(strokes.end(), more.begin(), more.end());
        return strokes;
    };
    // In the last case Left must stop at position 4, so Backspace removes the space and gives
    // "JebDuke". Had it gone one further, to 3, the "b" would have gone instead.
    const TCase cases[] = {
        {"Backspace deletes the selection alone", afterDuke({{VK_BACK}}), "Jeb ", "", "Bo"},
        {"Delete deletes the selection alone and copies nothing", afterDuke({{VK_DELETE}}), "Jeb ",
         "", "Bo"},
        {"Shift+Delete cuts the selection", afterDuke({{VK_DELETE, ssShift}}), "Jeb ", "", "Duke"},
        {"Ctrl+Insert copies the selection", afterDuke({{VK_INSERT, ssCtrl}}), "Jeb Duke", "Duke",
         "Duke"},
        {"Insert alone does nothing", afterDuke({{VK_INSERT}}), "Jeb Duke", "Duke", "Bo"},
        {"Ctrl+C with nothing selected keeps the clipboard",
         {{VK_C, ssCtrl}},
         "Jeb Duke",
         "",
         "Bo"},
        {"Ctrl+X with nothing selected keeps both", {{VK_X, ssCtrl}}, "Jeb Duke", "", "Bo"},
        {"Shift+Home selects to the start", {{VK_HOME, ssShift}}, "Jeb Duke", "Jeb Duke", "Bo"},
        {"Shift+End from the start selects all",
         {{VK_HOME}, {VK_END, ssShift}},
         "Jeb Duke",
         "Jeb Duke",
         "Bo"},
        {"Right at the end stays there, and Backspace deletes the last character",
         {{VK_RIGHT}, {VK_BACK}},
         "Jeb Duk",
         "",
         "Bo"},
        {"Left on a selection goes to its start without deleting",
         afterDuke({{VK_LEFT}, {VK_BACK}}), "JebDuke", "", "Bo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // Set anew for each case, so that finding "Bo" afterwards shows the strokes left the
        // clipboard alone, and one case's copy cannot pass for the next one's.
        Desk.SetClipboardText("Bo");
        Field->SetText("Jeb Duke");
        for (const TStroke& s : c.Strokes)
            Key(s.Key, s.Shift);
        EXPECT_EQ(Field->Text(), c.Text);
        EXPECT_EQ(Field->SelText(), c.Selected);
        EXPECT_EQ(Desk.ClipboardText(), c.Clipboard);
    }
}

TEST_F(EditField, AClickPutsTheCaretAtTheNearestCharacterBoundaryAndBeyondTheTextAtTheEnd) {
    // The block font's cells are 7 pixels wide; the text starts 3 pixels into the field.
    const int cell = TBlockFontEngine::CellWidth;
    // With 7-pixel cells the boundaries lie at x = 3, 10, 17 and 24. The clicks fall at 1, 7, 19,
    // 23 and 140; 7 is nearer to 10 than to 3, so the caret goes to 1, while 19 is nearer to 17
    // and gives 2.
    const std::pair<int, std::size_t> clicks[] = {
        {1, 0}, {3 + cell - 3, 1}, {3 + 2 * cell + 2, 2}, {3 + 3 * cell - 1, 3}, {140, 3}};
    for (const auto& [x, caret] : clicks) {
        SCOPED_TRACE("x = " + std::to_string(x));
        Field->SetText("Jeb");
        // Setting the text leaves the caret at its end, which would already satisfy the clicks
        // that expect 3. Starting from 0 makes the click itself move it there.
        Key(VK_HOME);
        TEvent click;
        click.Kind = TEventKind::MouseDown;
        click.X = x;
        click.Y = 12;
        Field->HandleMouse(click);
        EXPECT_EQ(Field->CaretPos(), caret);
        EXPECT_EQ(Field->SelLength(), 0u);
    }
}

TEST_F(EditField, TheSelectionIsPaintedOnlyWhileTheFieldHasTheFocus) {
    TEdit* other = FMain->Make<TEdit>();
    // Below the 24 rows that are counted, so this field's own painting cannot add to the count.
    other->SetBounds(0, 40, 150, 24);
    Field->SetText("Jeb");
    Field->SelectAll();
    // Paints what is outstanding before reading the frame; otherwise a change of focus would be
    // judged by the old pixels.
    auto highlighted = [&] {
        App->PaintPending();
        const TBitmap& frame = Desk.Frame(Desk.MainWindow());
        int count = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 150; ++x)
                count += frame.Pixel(x, y) == clHighlight;
        return count;
    };
    EXPECT_GT(highlighted(), 0);
    FMain->SetFocusedControl(other);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(Field->SelText(), "Jeb") << "the selection itself stays";
    FMain->SetFocusedControl(Field);
    EXPECT_GT(highlighted(), 0);
}

TEST_F(EditField, ClipboardCopyCutAndPaste) {
    Field->SetText("Luke Duke");
    Key(VK_HOME);
    for (int i = 0; i < 4; ++i)
        Key(VK_RIGHT, ssShift);
    Key(VK_C, ssCtrl);
    EXPECT_EQ(Desk.ClipboardText(), "Luke");
    // Copying left "Luke" selected, so the cut takes the same four characters and the later paste
    // puts them at the end.
    Key(VK_X, ssCtrl);
    EXPECT_EQ(Field->Text(), " Duke");
    Key(VK_END);
    Key(VK_V, ssCtrl);
    EXPECT_EQ(Field->Text(), " DukeLuke");
}

TEST_F(EditField, APasteThatBringsNothingLeavesTheSelectionAlone) {
    // A clipboard that failed gives an empty text; one that begins with a line break gives
    // nothing for a one-line field either.
    for (const char* clipboard : {"", "\nDaisy", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(clipboard));
        Desk.SetClipboardText(clipboard);
        Field->SetText("Jeb");
        Field->SelectAll();
        Key(VK_V, ssCtrl);
        // The second paste shortcut acts on the same selection, which the first must have left
        // whole. A paste that did bring text would have replaced it.
        Key(VK_INSERT, ssShift);
        EXPECT_EQ(Field->Text(), "Jeb");
        EXPECT_EQ(Field->SelText(), "Jeb");
    }
}

TEST_F(EditField, AtMost255CharactersWhateverTheWayAndNeverASplitSequence) {
    // Length counts code points, not bytes. An empty Expected means that only the length, the
    // validity and the agreement between the three ways in are checked.
    struct TCase {
        const char* Label;
        std::string Input;
        std::size_t Length;
        std::string Expected;
    };
    const std::string e = "\xC3\xA9";             // é, two bytes
    const std::string cjk = "\xE6\xBC\xA2";       // 漢, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80"; // four bytes
    std::string manyE;
    for (int i = 0; i < 300; ++i)
        manyE += e;
    // This makes 400 characters. The limit of 255 is odd, so it falls between a letter and its
    // accent: 127 whole pairs and one bare letter fit.
    std::string combining;
    for (int i = 0; i < 200; ++i)
        combining += "a\xCC\x81"; // a + combining acute: two characters each
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be one character, not a control and a "b". The invalid byte turns into the three-byte
    // U+FFFD, which counts as one character, hence length 3.
    std::vector<TCase> cases = {
        {"10,000 ASCII", std::string(10000, 'a'), 255, std::string(255, 'a')},
        {"accents", manyE, 255, ""},
        {"CJK",
         [&] {
             std::string s;
             for (int i = 0; i < 256; ++i)
                 s += cjk;
             return s;
         }(),
         255, ""},
        {"emoji",
         [&] {
             // An emoji takes four bytes, or two UTF-16 units, yet counts once here: 255 of the
             // 260 must fit, not half as many.
             std::string s;
             for (int i = 0; i < 260; ++i)
                 s += emoji;
             return s;
         }(),
         255, ""},
        {"combining marks", combining, 255, ""},
        {"line break ends a paste", "Jeb\nBo Duke", 3, "Jeb"},
        {"tabs and controls are dropped",
         "J\te\x01"
         "b\x7F",
         3, "Jeb"},
        {"invalid bytes are replaced",
         "J\xFF"
         "b",
         3,
         "J\xEF\xBF\xBD"
         "b"},
        {"C1 controls are dropped",
         "J\xC2\x80"
         "e\xC2\x9F"
         "b",
         3, "Jeb"},
        {"NEL ends a paste",
         "Jeb\xC2\x85"
         "Bo",
         3, "Jeb"},
        {"a line separator ends a paste",
         "Jeb\xE2\x80\xA8"
         "Bo",
         3, "Jeb"},
        {"no-break space is kept",
         "J\xC2\xA0"
         "b",
         3,
         "J\xC2\xA0"
         "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Pasted, and typed in one go.
        Desk.SetClipboardText(c.Input);
        Field->SetText("");
        Key(VK_V, ssCtrl);
        EXPECT_EQ(Utf8::Length(Field->Text()), c.Length);
        // A cut made at a byte count could leave part of a sequence at the end, which this would
        // catch.
        EXPECT_TRUE(Utf8::IsValid(Field->Text()));
        if (!c.Expected.empty()) {
            EXPECT_EQ(Field->Text(), c.Expected);
        }
        // The pasted result is the reference for typing and setting, so the cases without an
        // Expected text are compared exactly too.
        std::string pasted = Field->Text();
        Field->SetText("");
        Type(c.Input);
        EXPECT_EQ(Field->Text(), pasted);
        Field->SetText(c.Input);
        EXPECT_EQ(Field->Text(), pasted) << "set";
        // A full field takes nothing more.
        if (c.Length == 255) {
            Type("z");
            EXPECT_EQ(Field->Text(), pasted);
        }
    }
}

TEST_F(EditField, InputBoxStartsSelectedAndReturnsTheFieldOrTheDefault) {
    struct TCase {
        const char* Label;
        TBoxAnswer Answer;
        std::string Expected;
    };
    TEvent tab;
    tab.Kind = TEventKind::KeyDown;
    tab.Key = VK_TAB;
    TEvent space = tab;
    space.Key = VK_SPACE;
    TEvent text;
    text.Kind = TEventKind::TextInput;
    text.Text = "Rosco";
    // The text replaces the selected default, then each Tab moves on from the field, first to OK
    // and then to Cancel, where Space presses the button. The typed name must be discarded.
    TBoxAnswer tabToCancel{TWindowRole::InputBox, "Who", "Name?", {text, tab, tab, space}, 0};
    TBoxAnswer tabToOk{TWindowRole::InputBox, "Who", "Name?", {text, tab, space}, 0};
    // An emptied field that is accepted returns the empty text, not the default; "Jeb" comes back
    // only when the box is cancelled or closed.
    std::vector<TCase> cases = {
        {"typed over the selection", THeadlessDesktop::Type("Rosco"), "Rosco"},
        {"emptied", THeadlessDesktop::Type(""), ""},
        {"Esc", THeadlessDesktop::Escape(TWindowRole::InputBox), "Jeb"},
        {"closed", THeadlessDesktop::CloseBox(TWindowRole::InputBox), "Jeb"},
        {"Tab Tab Space is Cancel", tabToCancel, "Jeb"},
        {"Tab Space is OK", tabToOk, "Rosco"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Must be queued before Execute, which does not return until the box has closed.
        Desk.ExpectBox(c.Answer);
        EXPECT_EQ(TInputBox::Execute("Who", "Name?", "Jeb"), c.Expected);
        EXPECT_EQ(Desk.TextInputWindow(), 0u) << "text input left on";
    }
    EXPECT_THAT(Desk.Failures(), IsEmpty());
}

TEST_F(EditField, CaretIsDrawnAndFollowsTheText) {
    Field->SetText("Jeb");
    App->PaintPending();
    const TBitmap& frame = Desk.Frame(Desk.MainWindow());
    // Caret after three 7-pixel cells of the block font, at x = 3 + 21.
    int caretX = 3 + 3 * TBlockFontEngine::CellWidth;
    EXPECT_EQ(frame.Pixel(caretX, 12), clBlack);
    // Background two pixels to the right shows that the black found is a narrow line and not a
    // filled area.
    EXPECT_EQ(frame.Pixel(caretX + 2, 12), clWindow);
    // A long text scrolls so that the caret stays inside the field.
    Field->SetText(std::string(100, 'x'));
    App->PaintPending();
    bool caretSeen = false;
    // The exact column depends on the scrolling, so the right part of the field is searched. One
    // column must be black both near the top and near the bottom, so a mark that reaches only one
    // of these rows does not count as the caret.
    for (int x = 100; x < 149; ++x)
        caretSeen |= frame.Pixel(x, 5) == clBlack && frame.Pixel(x, 18) == clBlack;
    EXPECT_TRUE(caretSeen);
}
