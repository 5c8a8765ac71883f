// Bad input where the player can type: the name prompt, and the boxes and messages that show
// the name. The program's own fonts throughout, so that what is measured and drawn is what the
// player sees.

#include "GameFixture.h"

#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Timer.h"
#include "ui/runtime/Utf8.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using ::testing::IsEmpty;

namespace {

const std::string Accent = "\xC3\xA9";              // é
const std::string Ideograph = "\xE6\xBC\xA2";       // a CJK ideograph, which the font lacks
const std::string Emoji = "\xF0\x9F\x98\x80";       // which the font lacks too
const std::string Combining = "a\xCC\x81";          // a, then a combining acute: two characters
const std::string PrivateUse = "\xEE\x80\x80";      // U+E000
const std::string LastPrivate = "\xF4\x8F\xBF\xBD"; // U+10FFFD

std::string Repeat(const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

bool IsLeadByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The characters of a well-formed text, one string each, split by lead bytes.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (char c : text) {
        if (IsLeadByte(c) || characters.empty())
            characters.emplace_back();
        characters.back() += c;
    }
    return characters;
}

// The first 255 characters of a well-formed text.
std::string First255(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsLeadByte(text[i]) && ++count == 256)
            return text.substr(0, i);
    return text;
}

std::size_t CharacterCount(const std::string& text) {
    return Characters(text).size();
}

// Control characters: C0, DEL and C1 (U+0080 to U+009F, two bytes from C2 80 to C2 9F).
bool HasControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

TEvent Key(TEventKind kind, TKey key, TShiftState shift = 0) {
    TEvent event;
    event.Kind = kind;
    event.Key = key;
    event.Shift = shift;
    return event;
}

void AddKey(TBoxAnswer& answer, TKey key, TShiftState shift = 0) {
    answer.Input.push_back(Key(TEventKind::KeyDown, key, shift));
    answer.Input.push_back(Key(TEventKind::KeyUp, key, shift));
}

enum class TWay { TypedAtOnce, TypedOneByOne, PastedCtrlV, PastedShiftInsert };

// The name the prompt gives for a text that reaches the field as `entered`: a paste that brings
// nothing leaves the selected default as it was, where typing nothing clears it.
std::string NameFrom(const std::string& entered, TWay way) {
    bool pasted = way == TWay::PastedCtrlV || way == TWay::PastedShiftInsert;
    return pasted && entered.empty() ? "Jeb" : entered;
}

const char* WayName(TWay way) {
    switch (way) {
    case TWay::TypedAtOnce:
        return "typed at once";
    case TWay::TypedOneByOne:
        return "typed one character at a time";
    case TWay::PastedCtrlV:
        return "pasted with Ctrl+V";
    case TWay::PastedShiftInsert:
        return "pasted with Shift+Insert";
    }
    return "";
}

// An answer to the name prompt that puts the text in place of the selected default, the given
// way, then presses Enter. A paste takes what is on the clipboard when the key arrives.
TBoxAnswer EnterName(THeadlessDesktop& desk, const std::string& text, TWay way) {
    TBoxAnswer answer;
    answer.Role = TWindowRole::InputBox;
    answer.Caption = "Tarnvel County Registrar";
    answer.DelayMs = 5; // so that the prompt is seen as it is first drawn
    if (text.empty() && (way == TWay::TypedAtOnce || way == TWay::TypedOneByOne)) {
        AddKey(answer, VK_DELETE);
    } else {
        switch (way) {
        case TWay::TypedAtOnce: {
            TEvent typed;
            typed.Kind = TEventKind::TextInput;
            typed.Text = text;
            answer.Input.push_back(typed);
            break;
        }
        case TWay::TypedOneByOne:
            // Byte by byte where the text is not well formed: then a character is whatever
            // the desktop sends.
            for (const std::string& c :
                 Utf8::IsValid(text) ? Characters(text) : Characters(Utf8::Sanitize(text))) {
                TEvent typed;
                typed.Kind = TEventKind::TextInput;
                typed.Text = c;
                answer.Input.push_back(typed);
            }
            break;
        case TWay::PastedCtrlV:
            desk.SetClipboardText(text);
            AddKey(answer, VK_V, ssCtrl);
            break;
        case TWay::PastedShiftInsert:
            desk.SetClipboardText(text);
            AddKey(answer, VK_INSERT, ssShift);
            break;
        }
    }
    AddKey(answer, VK_RETURN);
    return answer;
}

// A box as it was first drawn, with what the message line said at that moment.
struct TSeenBox {
    TWindowRole Role;
    std::string Text;
    TBitmap Frame;
    TRect Outer;
    std::string Message;
};

// Looks at the desktop every millisecond of virtual time while the program runs: keeps every
// message-line text it sees and each box as first drawn. A box must stay open a moment (its
// answer delayed) to be seen.
class TWatcher {
public:
    explicit TWatcher(THeadlessDesktop& desk) : FDesk(desk) {
        FTimer.SetInterval(1);
        FTimer.OnTimer = [this](TObject*) { Look(); };
        FTimer.SetEnabled(true);
    }

    const std::vector<std::string>& Messages() const { return FMessages; }
    const std::vector<TSeenBox>& Boxes() const { return FBoxes; }
    bool Saw(const std::string& message) const {
        return std::find(FMessages.begin(), FMessages.end(), message) != FMessages.end();
    }

private:
    void Look() {
        if (Form1 && Form1->Panel1 &&
            (FMessages.empty() || FMessages.back() != Form1->Panel1->Caption()))
            FMessages.push_back(Form1->Panel1->Caption());
        TWindowId window = FDesk.KeyboardWindow();
        if (window != 0 && window != FDesk.MainWindow() && !FSeen.count(window)) {
            FSeen[window] = true;
            const TShownBox& shown = FDesk.Boxes().back();
            FBoxes.push_back({shown.Role, shown.Text, FDesk.Frame(window), FDesk.OuterRect(window),
                              Form1 ? Form1->Panel1->Caption() : ""});
        }
    }

    THeadlessDesktop& FDesk;
    TTimer FTimer;
    std::map<TWindowId, bool> FSeen;
    std::vector<std::string> FMessages;
    std::vector<TSeenBox> FBoxes;
};

// What a box drew must lie inside it: no wider than half the 1024-pixel screen plus its
// margins, on the screen, and nothing but the box's colour in the margins beside the text.
void ExpectDrawnInside(const TSeenBox& box) {
    SCOPED_TRACE("box \"" + box.Text + "\"");
    const TBitmap& frame = box.Frame;
    const int margin = 12, buttonsTop = frame.Height() - margin - 25;
    EXPECT_LE(frame.Width(), 512 + 2 * margin);
    EXPECT_GE(box.Outer.Left, 0);
    EXPECT_GE(box.Outer.Top, 0);
    EXPECT_LE(box.Outer.Right(), 1024);
    EXPECT_LE(box.Outer.Bottom(), 768);
    int ink = 0;
    for (int y = 0; y < buttonsTop; ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            bool inMargin = x < margin || x >= frame.Width() - margin;
            if (frame.Pixel(x, y) != clBtnFace) {
                ASSERT_FALSE(inMargin) << "drawn in the margin at " << x << "," << y;
                ++ink;
            }
        }
    EXPECT_GT(ink, 0) << "the text was not drawn";
}

} // namespace

class BadInput : public TGameFixture {
protected:
    ~BadInput() override { Watch.reset(); }

    // A fresh program on a fresh desktop, whose name prompt gets the answer made by `answer`.
    void Restart(const std::function<TBoxAnswer(THeadlessDesktop&)>& answer) {
        Watch.reset();
        App.reset();
        InitializeVorns();
        Rng.Clear();
        Desk = THeadlessDesktop();
        RunOn(Desk);
        Watch = std::make_unique<TWatcher>(Desk);
        Start(answer(Desk));
    }

    // One tick of play, then the pause: the message line names the player.
    void PauseAfterATick() {
        PressEsc();
        Ticks(1);
        PressEsc();
        App->ProcessMessages();
    }

    // A box answered by Enter or by a key, a moment after it shows so that it is seen.
    void Answer(TBoxAnswer answer) {
        answer.DelayMs = 5;
        Desk.ExpectBox(std::move(answer));
    }

    std::unique_ptr<TWatcher> Watch;
};

TEST_F(BadInput, NamesOfEveryLengthAreCutAt255CharactersHoweverTheyArrive) {
    struct TCase {
        const char* Label;
        std::string Name;
    };
    std::vector<TCase> cases;
    for (std::size_t length : {0, 1, 254, 255, 256, 10000})
        cases.push_back({"ASCII", std::string(length, 'n')});
    for (const std::string& unit : {Accent, Ideograph, Emoji, Combining})
        for (std::size_t count : {1, 127, 128, 254, 255, 256, 300})
            cases.push_back({"multi-byte", Repeat(unit, count)});
    // Mixed widths, so that the 255th character falls on each kind of sequence.
    for (std::size_t shift = 0; shift < 4; ++shift)
        cases.push_back(
            {"mixed", std::string(shift, 'x') + Repeat(Accent + Ideograph + Emoji, 90)});
    for (const TCase& c : cases)
        for (TWay way :
             {TWay::TypedAtOnce, TWay::TypedOneByOne, TWay::PastedCtrlV, TWay::PastedShiftInsert}) {
            SCOPED_TRACE(std::string(c.Label) + " of " + std::to_string(CharacterCount(c.Name)) +
                         " characters, " + WayName(way));
            Restart([&](THeadlessDesktop& desk) { return EnterName(desk, c.Name, way); });
            const std::string& name = PlayerName.Str();
            EXPECT_EQ(name, NameFrom(First255(c.Name), way));
            EXPECT_TRUE(Utf8::IsValid(name));
            EXPECT_LE(CharacterCount(name), 255u);
            EXPECT_THAT(BoxFailures(), IsEmpty());
        }
}

TEST_F(BadInput, APasteAtTheEndOfTheDefaultFillsTheFieldUpTo255) {
    Restart([](THeadlessDesktop& desk) {
        desk.SetClipboardText(Repeat(Emoji, 10000));
        TBoxAnswer answer;
        answer.Role = TWindowRole::InputBox;
        AddKey(answer, VK_END);
        AddKey(answer, VK_V, ssCtrl);
        AddKey(answer, VK_V, ssCtrl); // a full field takes nothing more
        AddKey(answer, VK_RETURN);
        return answer;
    });
    EXPECT_EQ(PlayerName.Str(), "Jeb" + Repeat(Emoji, 252));
}

TEST_F(BadInput, TheOneLineFieldKeepsNoLineBreaksTabsOrControlCharacters) {
    // A chunk of text (a paste, or what the desktop sends at once) ends at its first line
    // break; typed a character at a time, each break or control character is dropped alone.
    struct TCase {
        const char* Label;
        std::string Input;
        std::string AsOneChunk;
        std::string OneByOne;
    };
    std::string longLines;
    for (int i = 0; i < 200; ++i)
        longLines += std::string(50, 'y') + "\n";
    const std::vector<TCase> cases = {
        {"a line break", "Luke\nDuke", "Luke", "LukeDuke"},
        {"a carriage return and line feed", "Luke\r\nDuke", "Luke", "LukeDuke"},
        {"a break first", "\nLuke", "", "Luke"},
        {"long lines", longLines, std::string(50, 'y'), std::string(255, 'y')},
        {"tabs", "Bo\tDuke\t", "BoDuke", "BoDuke"},
        {"C0 controls and DEL",
         "\x01J\x02"
         "e\x1B"
         "b\x7F\x08",
         "Jeb", "Jeb"},
        {"a NUL inside", std::string("Je\0b", 4), "Jeb", "Jeb"},
        {"an escape sequence", "\x1B[31mJeb\x1B[0m", "[31mJeb[0m", "[31mJeb[0m"},
    };
    for (const TCase& c : cases)
        for (TWay way :
             {TWay::TypedAtOnce, TWay::TypedOneByOne, TWay::PastedCtrlV, TWay::PastedShiftInsert}) {
            SCOPED_TRACE(std::string(c.Label) + ", " + WayName(way));
            Restart([&](THeadlessDesktop& desk) { return EnterName(desk, c.Input, way); });
            EXPECT_EQ(PlayerName.Str(),
                      way == TWay::TypedOneByOne ? c.OneByOne : NameFrom(c.AsOneChunk, way));
            EXPECT_FALSE(HasControl(PlayerName.Str()));
        }
}

TEST_F(BadInput, MalformedUtf8IsReplacedAndNeverReachesTheGame) {
    const std::vector<std::string> inputs = {
        "J\xFF"
        "b", // a byte that is never valid
        "J\xE6\xBC"
        "b", // a sequence cut short
        "J\xC0\xAF"
        "b", // an overlong slash
        "J\xED\xA0\x80"
        "b", // a surrogate
        "J\xF5\x80\x80\x80"
        "b", // beyond U+10FFFF
        "J\x80\x80"
        "b",                      // continuation bytes alone
        std::string(300, '\xFF'), // nothing but bad bytes
    };
    for (const std::string& input : inputs)
        for (TWay way : {TWay::TypedAtOnce, TWay::PastedCtrlV}) {
            SCOPED_TRACE(WayName(way));
            Restart([&](THeadlessDesktop& desk) { return EnterName(desk, input, way); });
            const std::string& name = PlayerName.Str();
            ASSERT_TRUE(Utf8::IsValid(name)) << name;
            EXPECT_LE(CharacterCount(name), 255u);
            // What was well formed survives; the rest is replacement characters.
            std::string rest = name;
            for (std::size_t at; (at = rest.find("\xEF\xBF\xBD")) != std::string::npos;)
                rest.erase(at, 3);
            EXPECT_EQ(rest, input.size() == 300 ? "" : "Jb");
            EXPECT_NE(name.find("\xEF\xBF\xBD"), std::string::npos);
            // The pause message made of it is well formed too.
            PauseAfterATick();
            EXPECT_TRUE(Utf8::IsValid(Message()));
        }
}

// The C1 control characters U+0080 to U+009F are two bytes each (C2 80 to C2 9F): a filter of
// single bytes lets them through, into every message that names the player.
TEST_F(BadInput, TheFieldKeepsNoC1ControlCharacters) {
    for (const char* input : {"Bo\xC2\x85"
                              "Duke",
                              "Bo\xC2\x80"
                              "Duke",
                              "Bo\xC2\x9F"
                              "Duke"})
        for (TWay way : {TWay::TypedAtOnce, TWay::PastedCtrlV}) {
            SCOPED_TRACE(WayName(way));
            Restart([&](THeadlessDesktop& desk) { return EnterName(desk, input, way); });
            EXPECT_FALSE(HasControl(PlayerName.Str())) << PlayerName.Str();
        }
}

TEST_F(BadInput, CharactersNoFontHasAreDrawnAsPlaceholdersInTheWindow) {
    // The window as it is with an ordinary name, paused after one tick.
    Restart([](THeadlessDesktop& desk) { return EnterName(desk, "Jeb", TWay::TypedAtOnce); });
    PauseAfterATick();
    const TBitmap reference = Screen();
    const int panelTop = 271 - 27;
    auto panel = [&](const TBitmap& frame) {
        std::vector<TColor> pixels;
        for (int y = panelTop; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                pixels.push_back(frame.Pixel(x, y));
        return pixels;
    };
    auto paused = [&](const std::string& name) {
        SCOPED_TRACE(name);
        Restart([&](THeadlessDesktop& desk) { return EnterName(desk, name, TWay::TypedAtOnce); });
        PauseAfterATick();
        EXPECT_EQ(Message(), First255("It seems " + name +
                                      " and Abner Vorn are in a bit of "
                                      "trouble..."));
        const TBitmap& frame = Screen();
        EXPECT_EQ(frame.Width(), 521);
        EXPECT_EQ(frame.Height(), 271);
        // Above the panel, the window is exactly as with any other name.
        for (int y = 0; y < panelTop; ++y)
            for (int x = 0; x < frame.Width(); ++x)
                EXPECT_EQ(frame.Pixel(x, y), reference.Pixel(x, y)) << x << "," << y;
        return panel(frame);
    };
    // Two characters that neither the tables nor the system's fonts have are drawn as the same
    // placeholder, which is not nothing.
    auto privateUse = paused("X" + PrivateUse + "Y");
    auto lastPrivate = paused("X" + LastPrivate + "Y");
    auto blank = paused("X Y");
    EXPECT_EQ(privateUse, lastPrivate);
    EXPECT_NE(privateUse, blank);
    // Whole names the tables lack, some wider than the window.
    for (const std::string& name :
         {Repeat(Ideograph, 4), Repeat(Emoji, 255), Repeat(PrivateUse, 255), Repeat(Combining, 128),
          Repeat("\xCC\x81", 255)}) {
        auto pixels = paused(name);
        EXPECT_NE(pixels, blank);
    }
}

TEST_F(BadInput, AMessageBoxBreaksA255CharacterWordAndDrawsNothingOutsideIt) {
    Restart([](THeadlessDesktop& desk) { return EnterName(desk, "Jeb", TWay::TypedAtOnce); });
    for (const std::string& text :
         {std::string(255, 'W'), std::string(255, 'i'), Repeat(Ideograph, 255), Repeat(Emoji, 255),
          Repeat(Combining, 128), "Well, " + std::string(249, 'M'), std::string(254, 'W') + " W"}) {
        Answer(THeadlessDesktop::Ok(text));
        TMessageBox::Execute(text);
        ASSERT_FALSE(Watch->Boxes().empty());
        const TSeenBox& box = Watch->Boxes().back();
        ASSERT_EQ(box.Text, text);
        ExpectDrawnInside(box);
        // Broken into lines: the box is as many lines tall as the word is wide.
        int lines = Fonts.TextWidth(TFontFace::System, text) / 512 + 1;
        EXPECT_GE(box.Frame.Height(), 12 + lines * Fonts.LineHeight(TFontFace::System) + 25);
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

// The game's messages made with long or awkward names: every one is the whole text cut after
// its 255th character, never inside a character, and every box stays on the screen.
struct TNameCase {
    const char* Label;
    std::string Typed;
};

void PrintTo(const TNameCase& c, std::ostream* os) {
    *os << c.Label;
}

class NameInMessages : public BadInput, public ::testing::WithParamInterface<TNameCase> {};

INSTANTIATE_TEST_SUITE_P(
    Names, NameInMessages,
    ::testing::Values(TNameCase{"Short", "Bo"}, TNameCase{"Ascii255", std::string(255, 'W')},
                      TNameCase{"Ascii10000", std::string(10000, 'W')},
                      TNameCase{"Accents", Repeat(Accent, 255)},
                      TNameCase{"Ideographs", Repeat(Ideograph, 300)},
                      TNameCase{"Emoji", Repeat(Emoji, 256)},
                      TNameCase{"CombiningMarks", Repeat(Combining, 200)},
                      TNameCase{"Mixed", "Jeb " + Repeat(Accent + Emoji + " " + Ideograph, 80)}),
    [](const ::testing::TestParamInfo<TNameCase>& info) { return info.param.Label; });

TEST_P(NameInMessages, EveryMessageIsCutAt255CharactersAndStaysWellFormed) {
    const std::string typed = GetParam().Typed;
    Restart([&](THeadlessDesktop& desk) { return EnterName(desk, typed, TWay::TypedAtOnce); });
    const std::string n = First255(typed);
    ASSERT_EQ(PlayerName.Str(), n);
    auto expectMessage = [&](const std::string& full) {
        EXPECT_EQ(Message(), First255(full));
        EXPECT_TRUE(Utf8::IsValid(Message()));
    };

    PauseAfterATick();
    expectMessage("It seems " + n + " and Abner Vorn are in a bit of trouble...");

    // A chaser starts with the remark that names the player, warns, and meets us head-on.
    PressEsc();
    Rng.Queue(100, 4);
    Rng.Queue(8, 2);
    Ticks(1);
    expectMessage("Look out, " + n + ", here comes another one!");
    ASSERT_TRUE(RunUntil([&] { return Message() == First255(n + ", WATCH OUT!!"); }, 5000));
    Answer(THeadlessDesktop::Ok());
    ASSERT_TRUE(RunUntil([&] { return Form1->Timer1->Enabled() && !ChaserActive; }, 20000));
    ASSERT_FALSE(Watch->Boxes().empty());
    EXPECT_EQ(Watch->Boxes().back().Message, First255("That was a nasty head-on collision, " + n +
                                                      ".  You'd better call Hollis."));

    // The other starting remark with the name.
    Rng.Queue(100, 4);
    Rng.Queue(8, 4);
    Ticks(1);
    expectMessage("We've got trouble up ahead, " + n + "... Never mind, it's just Purdy.");

    // A bounce off the chaser's roof, set up with the cars already overlapping.
    Form1->Purdy->SetLeft(std::int16_t(Form1->Rook->Left() + 40));
    Alongside = true;
    Rng.Queue(7, 3);
    Ticks(1);
    ASSERT_TRUE(BumpedChaser);
    expectMessage("Watch your driving, " + n + "!");
    ChaserActive = BumpedChaser = Alongside = false;
    Form1->Purdy->SetLeft(580);

    // The dog: its first line names the player.
    Rng.Queue(20000, 8);
    Ticks(1);
    EXPECT_TRUE(Watch->Saw(First255(n + ",look up ahead!")));
    ASSERT_TRUE(RunUntil([&] { return Form1->Timer1->Enabled(); }, 60000));

    // Four ends of a game, each with its verdict, then the summary.
    struct TEnd {
        std::int16_t Score;
        std::string Verdict;
    };
    const std::vector<TEnd> ends = {
        {5, "You scored 5.  Not bad for a first score, I suppose."},
        {10, "Congratulations, Cousin " + n +
                 "!  You scored 10, which is better than your old high score of 5."},
        {-3, "Terrible work!  " + n +
                 ", you did so bad that you scored -3, which is worse than your old low score "
                 "of 5."},
        {7, "Well, " + n +
                ", you scored 7.  That's not as good as your high score and not as bad as your "
                "low score.  But keep tryin'."},
    };
    for (std::size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(ends[i].Verdict);
        if (!Form1->Timer1->Enabled())
            PressEsc();
        App->ProcessMessages();
        TicksLeft = 1;
        Score = ends[i].Score;
        Answer(THeadlessDesktop::Ok(First255(ends[i].Verdict)));
        if (i + 1 < ends.size()) {
            Answer(THeadlessDesktop::Yes("Play again?"));
        } else {
            Answer(THeadlessDesktop::No("Play again?"));
            Answer(
                THeadlessDesktop::Ok(First255("Just FYI, " + n +
                                              ", your highest score was 10, and your lowest score "
                                              "was -3.  Thank you for playing the Vorns of "
                                              "Tarnvel game.")));
        }
        Ticks(1);
    }
    EXPECT_TRUE(App->Terminated());
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
    for (const TSeenBox& box : Watch->Boxes()) {
        EXPECT_TRUE(Utf8::IsValid(box.Text));
        EXPECT_LE(CharacterCount(box.Text), 255u);
        ExpectDrawnInside(box);
    }
    for (const std::string& message : Watch->Messages()) {
        EXPECT_TRUE(Utf8::IsValid(message));
        EXPECT_LE(CharacterCount(message), 255u);
    }
}
