#include "UiFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/forms/Edit.h"
#include "ui/runtime/Utf8.h"

#include <gmock/gmock.h>

using ::testing::IsEmpty;

class EditField : public TUiFixture {
protected:
    EditField() {
        MainForm();
        Field = FMain->Make<TEdit>();
        Field->SetBounds(0, 0, 150, 24);
        FMain->SetFocusedControl(Field);
    }
    void Key(TKey key, TShiftState shift = 0) {
        TEvent event;
        event.Kind = TEventKind::KeyDown;
        event.Key = key;
        event.Shift = shift;
        Field->HandleKey(event);
    }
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
    Key(VK_RIGHT);
    EXPECT_EQ(Field->SelLength(), 0u);
    EXPECT_EQ(Field->CaretPos(), 3u);
}

TEST_F(EditField, ClipboardCopyCutAndPaste) {
    Field->SetText("Luke Duke");
    Key(VK_HOME);
    for (int i = 0; i < 4; ++i)
        Key(VK_RIGHT, ssShift);
    Key(VK_C, ssCtrl);
    EXPECT_EQ(Desk.ClipboardText(), "Luke");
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
        Key(VK_INSERT, ssShift);
        EXPECT_EQ(Field->Text(), "Jeb");
        EXPECT_EQ(Field->SelText(), "Jeb");
    }
}

TEST_F(EditField, AtMost255CharactersWhateverTheWayAndNeverASplitSequence) {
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
    std::string combining;
    for (int i = 0; i < 200; ++i)
        combining += "a\xCC\x81"; // a + combining acute: two characters each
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
        EXPECT_TRUE(Utf8::IsValid(Field->Text()));
        if (!c.Expected.empty()) {
            EXPECT_EQ(Field->Text(), c.Expected);
        }
        std::string pasted = Field->Text();
        Field->SetText("");
        Type(c.Input);
        EXPECT_EQ(Field->Text(), pasted);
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
    TBoxAnswer tabToCancel{TWindowRole::InputBox, "Who", "Name?", {text, tab, tab, space}, 0};
    TBoxAnswer tabToOk{TWindowRole::InputBox, "Who", "Name?", {text, tab, space}, 0};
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
    EXPECT_EQ(frame.Pixel(caretX + 2, 12), clWindow);
    // A long text scrolls so that the caret stays inside the field.
    Field->SetText(std::string(100, 'x'));
    App->PaintPending();
    bool caretSeen = false;
    for (int x = 100; x < 149; ++x)
        caretSeen |= frame.Pixel(x, 5) == clBlack && frame.Pixel(x, 18) == clBlack;
    EXPECT_TRUE(caretSeen);
}
