// SDL's events as the class library's: keys by the layout's Latin letter or else by position,
// the releases SDL makes up as the keyboard leaves, window events, the left mouse button, typed
// text and text input switched on and off, events of other windows skipped, waiting in vain.

#include "SdlFixture.h"
#include "ui/sdl/SdlKeyMap.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// Adds nothing to the dummy desktop but a name of its own for these tests.
class SdlInput : public SdlDummyDesktop {};

// One key as SDL reports it (Keycode, Scancode, Modifiers) and what must come out (Key, Shift).
// Name ends up in the test's name, so it must be unique and made of letters, digits or
// underscores.
struct TKeyCase {
    const char* Name;
    SDL_Keycode Keycode;
    SDL_Scancode Scancode;
    Uint16 Modifiers;
    TKey Key;
    TShiftState Shift;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// beside the one from the fixture.
class SdlKeys : public SdlInput, public testing::WithParamInterface<TKeyCase> {};

// SDL's key code for a key that types a character is the character's code point, so U+043B becomes
// 0x43B. It serves for the Greek letter too.
constexpr SDL_Keycode Cyrillic(char32_t c) {
    return SDL_Keycode(c);
}

// The rows set Keycode against Scancode to show which one wins. AzertyA has the letter a at the
// position of Q and must give VK_A; RussianK has 0x43B, which is no Latin letter, at the position
// of K and must give VK_K. AzertyOne types '&', so its position gives '1'. Left and right
// modifiers fall together into one virtual key and one shift flag.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeys,
    testing::Values(
        TKeyCase{"K", SDLK_k, SDL_SCANCODE_K, 0, VK_K, 0},
        TKeyCase{"L", SDLK_l, SDL_SCANCODE_L, 0, VK_L, 0},
        TKeyCase{"S", SDLK_s, SDL_SCANCODE_S, 0, VK_S, 0},
        TKeyCase{"ShiftedK", SDLK_k, SDL_SCANCODE_K, KMOD_LSHIFT | KMOD_LCTRL, VK_K,
                 ssShift | ssCtrl},
        // French layout: the layout's letter counts, not the key's position.
        TKeyCase{"AzertyA", SDLK_a, SDL_SCANCODE_Q, 0, VK_A, 0},
        TKeyCase{"AzertyQ", SDLK_q, SDL_SCANCODE_A, 0, 'Q', 0},
        TKeyCase{"AzertyOne", '&', SDL_SCANCODE_1, KMOD_RSHIFT, '1', ssShift},
        TKeyCase{"AzertyZero", 0xE0, SDL_SCANCODE_0, 0, '0', 0},
        // Russian and Greek layouts: no Latin letter, so the key's position counts.
        TKeyCase{"RussianK", Cyrillic(U'\u043B'), SDL_SCANCODE_K, 0, VK_K, 0},
        TKeyCase{"RussianS", Cyrillic(U'\u044B'), SDL_SCANCODE_S, 0, VK_S, 0},
        TKeyCase{"GreekL", Cyrillic(U'\u03BB'), SDL_SCANCODE_L, 0, VK_L, 0},
        TKeyCase{"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT, ssShift},
        TKeyCase{"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, ssShift},
        TKeyCase{"Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL, ssCtrl},
        TKeyCase{"Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, VK_MENU, ssAlt},
        TKeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE, 0},
        TKeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN, 0},
        TKeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN, 0},
        TKeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK, 0},
        TKeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, VK_TAB, 0},
        TKeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, VK_SPACE, 0},
        TKeyCase{"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, VK_DELETE, 0},
        TKeyCase{"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, VK_INSERT, 0},
        TKeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, VK_HOME, 0},
        TKeyCase{"End", SDLK_END, SDL_SCANCODE_END, 0, VK_END, 0},
        TKeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, VK_LEFT, 0},
        TKeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, 0, VK_UP, 0},
        TKeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, VK_RIGHT, 0},
        TKeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, VK_DOWN, 0}),
    [](const testing::TestParamInfo<TKeyCase>& info) { return std::string(info.param.Name); });

TEST_P(SdlKeys, ArrivesAsItsVirtualKey) {
    const TKeyCase& c = GetParam();
    TWindowId window = NewWindow();
    // A new window queues events of its own, which would otherwise be read in place of the ones
    // pushed below.
    Drain();
    // The modifiers travel inside the event, so the state of a real keyboard plays no part.
    // Presses and releases carry the same ones, which is why even the release of a Shift key is
    // expected with ssShift.
    auto push = [&](Uint32 type, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = c.Keycode;
        e.key.keysym.scancode = c.Scancode;
        e.key.keysym.mod = c.Modifiers;
        SDL_PushEvent(&e);
    };
    push(SDL_KEYDOWN, 0);
    push(SDL_KEYDOWN, 1);
    push(SDL_KEYUP, 0);
    struct {
        TEventKind Kind;
        bool Repeat;
    } expected[] = {
        {TEventKind::KeyDown, false}, {TEventKind::KeyDown, true}, {TEventKind::KeyUp, false}};
    // All three events are already queued, so a timeout of 0 is enough. A fresh TEvent each time
    // keeps values of the last one from passing for new ones.
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Window, window);
        EXPECT_EQ(event.Key, c.Key);
        EXPECT_EQ(event.Shift, c.Shift);
        EXPECT_EQ(event.Repeat, e.Repeat);
    }
    // Nothing may be left over: each SDL event gives exactly one event.
    TEvent none;
    EXPECT_FALSE(Desktop->WaitEvent(none, 0));
}

TEST_F(SdlInput, ReleasesJustBeforeTheFocusGoesAreMadeUpAndOthersAreNot) {
    // SDL sends a release for every held key, then the loss of focus, as the keyboard leaves.
    TWindowId window = NewWindow();
    // A second window, whose loss of focus must not mark the releases of the first.
    TWindowId other = NewWindow();
    Drain();
    auto key = [](Uint32 type, TWindowId target, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = target;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    // Everything is queued before the first wait, because whether a release is made up depends on
    // what stands behind it. K and Shift have only releases between them and their own window's
    // loss of focus, so both are marked. L has a press of S after it, the second K meets the focus
    // loss of the other window, and the last S has nothing after it: these three stay the user's.
    key(SDL_KEYUP, window, SDLK_l, SDL_SCANCODE_L); // the user's: a press comes after it
    key(SDL_KEYDOWN, window, SDLK_s, SDL_SCANCODE_S);
    key(SDL_KEYUP, window, SDLK_k, SDL_SCANCODE_K); // made up, both, as the focus goes
    key(SDL_KEYUP, window, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    key(SDL_KEYUP, window, SDLK_k, SDL_SCANCODE_K); // the user's: another window's focus goes
    PushWindowEvent(other, SDL_WINDOWEVENT_FOCUS_LOST);
    key(SDL_KEYUP, window, SDLK_s, SDL_SCANCODE_S); // the user's: nothing follows
    // One row for each pushed event, in order. The two FocusLost rows are for different windows
    // and carry no key.
    struct {
        TEventKind Kind;
        TKey Key;
        bool MadeUp;
    } expected[] = {{TEventKind::KeyUp, VK_L, false},  {TEventKind::KeyDown, VK_S, false},
                    {TEventKind::KeyUp, VK_K, true},   {TEventKind::KeyUp, VK_SHIFT, true},
                    {TEventKind::FocusLost, 0, false}, {TEventKind::KeyUp, VK_K, false},
                    {TEventKind::FocusLost, 0, false}, {TEventKind::KeyUp, VK_S, false}};
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Key, e.Key);
        EXPECT_EQ(event.MadeUp, e.MadeUp) << "key " << e.Key;
    }
}

TEST(SdlKeyMap, MapsEveryLetterAndDigitByPositionUnderAForeignLayout) {
    // Not a Latin letter, so only the scancode can decide in the first loops. The mapping is
    // called directly and needs no desktop.
    const SDL_Keycode foreign = Cyrillic(U'\u0436');
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(SdlVirtualKey(foreign, SDL_Scancode(SDL_SCANCODE_A + i)), TKey('A' + i)) << i;
    // SDL's scancodes run from 1 to 9 with 0 after them, so '0' cannot be part of this loop and is
    // checked below.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SdlVirtualKey(foreign, SDL_Scancode(SDL_SCANCODE_1 + i)), TKey('1' + i)) << i;
    EXPECT_EQ(SdlVirtualKey(foreign, SDL_SCANCODE_0), TKey('0'));
    // The other way round: F5 is no letter's position, so the result can come only from the key
    // code.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(SdlVirtualKey(SDLK_a + i, SDL_SCANCODE_F5), TKey('A' + i)) << i;
    // With neither a letter nor a known position the answer is 0, no virtual key.
    EXPECT_EQ(SdlVirtualKey(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
}

TEST_F(SdlInput, SkipsKeysWithoutACodeAndEventsOfOtherWindows) {
    TWindowId window = NewWindow();
    TWindowId gone = NewWindow();
    // Destroyed before the drain, so that what SDL queues about it is dropped as well. The number
    // in gone then names a window that the desktop no longer has.
    Desktop->DestroyWindow(gone);
    Drain();
    auto push = [](TWindowId target, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = target;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    // Three events that must not arrive: a key without a virtual key, then a key and a close for
    // the destroyed window. L is pushed last to show that the queue is still read past them.
    push(window, SDLK_MUTE, SDL_SCANCODE_MUTE);
    push(gone, SDLK_k, SDL_SCANCODE_K);
    PushWindowEvent(gone, SDL_WINDOWEVENT_CLOSE);
    push(window, SDLK_l, SDL_SCANCODE_L);
    TEvent event;
    // A single call with no time to wait must pass over all three and return L, rather than give
    // up at the first it skips.
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Key, VK_L);
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
}

TEST_F(SdlInput, TranslatesWindowEvents) {
    NewWindow(); // the first window: a quit is for none of them
    TWindowId second = NewWindow();
    Drain();
    PushWindowEvent(second, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(second, SDL_WINDOWEVENT_FOCUS_LOST);
    // A move has no row in the table below: it must be skipped, and the close after it must come
    // next.
    PushWindowEvent(second, SDL_WINDOWEVENT_MOVED);
    PushWindowEvent(second, SDL_WINDOWEVENT_CLOSE);
    // SDL's quit names no window, so Window is expected to be 0 although two windows are open.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    struct {
        TEventKind Kind;
        TWindowId Window;
    } expected[] = {{TEventKind::FocusGained, second},
                    {TEventKind::FocusLost, second},
                    {TEventKind::Close, second},
                    {TEventKind::Quit, 0}};
    for (const auto& e : expected) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, e.Kind);
        EXPECT_EQ(event.Window, e.Window);
    }
    TEvent none;
    EXPECT_FALSE(Desktop->WaitEvent(none, 0));
}

TEST_F(SdlInput, TranslatesTheLeftMouseButtonAndTypedText) {
    TWindowId window = NewWindow();
    Drain();
    auto click = [&](Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    // The right button goes first, so the first event read shows that it was skipped: it must be
    // the left press at 12, 34 and not 1, 1. The release has another position, to show that it
    // brings its own.
    click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1);
    click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34);
    click(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 13, 35);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window;
    // SDL keeps typed text in a fixed array inside the event. These are three bytes of UTF-8 for
    // two characters, which must arrive unchanged.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "J\xC3\xA9");
    SDL_PushEvent(&text);

    TEvent event;
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::MouseDown);
    EXPECT_EQ(event.X, 12);
    EXPECT_EQ(event.Y, 34);
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::MouseUp);
    EXPECT_EQ(event.X, 13);
    EXPECT_EQ(event.Y, 35);
    ASSERT_TRUE(Desktop->WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, TEventKind::TextInput);
    EXPECT_EQ(event.Window, window);
    EXPECT_EQ(event.Text, "J\xC3\xA9");
}

TEST_F(SdlInput, CompositionsArriveWithTheirCaretAndTargetAndLongOnesWhole) {
    TWindowId window = NewWindow();
    Drain();
    // 3 bytes and 40 more make 43, too many for the array in SDL_TEXTEDITING. SDL sends such text
    // as SDL_TEXTEDITING_EXT, with a pointer in place of the array.
    const std::string longText = "\xE3\x81\xAB" + std::string(40, 'x'); // past SDL's 32 bytes
    SDL_Event shortEdit{};
    shortEdit.type = SDL_TEXTEDITING;
    shortEdit.edit.windowID = window;
    std::snprintf(shortEdit.edit.text, sizeof shortEdit.edit.text, "%s",
                  "\xE6\x97\xA5\xE6\x9C\xAC");
    // SDL counts in characters here, not bytes: the text is 6 bytes long, but its two characters
    // make a length of 2, expected as Target 2 with the caret at 0.
    shortEdit.edit.start = 0;
    shortEdit.edit.length = 2;
    SDL_PushEvent(&shortEdit);
    SDL_Event longEdit{};
    longEdit.type = SDL_TEXTEDITING_EXT;
    longEdit.editExt.windowID = window;
    // By SDL's convention whoever takes this event from the queue frees the text with SDL_free, so
    // it has to come from SDL's own allocator.
    longEdit.editExt.text = SDL_strdup(longText.c_str());
    longEdit.editExt.start = 5;
    longEdit.editExt.length = -1; // no target
    SDL_PushEvent(&longEdit);
    // The copy keeps the type and the window. Empty text is how a composition ends, so it must
    // arrive as an event too and not be dropped as having nothing in it.
    SDL_Event ended = shortEdit;
    ended.edit.text[0] = '\0';
    ended.edit.start = ended.edit.length = 0;
    SDL_PushEvent(&ended);

    // The text is a std::string because the long one is put together at run time.
    struct TExpected {
        std::string Text;
        int Caret;
        int Target;
    };
    for (const TExpected& expected : {TExpected{"\xE6\x97\xA5\xE6\x9C\xAC", 0, 2},
                                      TExpected{longText, 5, -1}, TExpected{"", 0, 0}}) {
        TEvent event;
        ASSERT_TRUE(Desktop->WaitEvent(event, 0));
        EXPECT_EQ(event.Kind, TEventKind::Composition);
        EXPECT_EQ(event.Window, window);
        EXPECT_EQ(event.Text, expected.Text);
        EXPECT_EQ(event.Caret, expected.Caret);
        EXPECT_EQ(event.Target, expected.Target);
    }
}

TEST_F(SdlInput, ReturnsFalseWhenNoEventComesInTime) {
    NewWindow();
    Drain();
    TEvent event;
    // With 0 the call only looks at the queue; with 30 it has to wait and still come back with
    // false.
    EXPECT_FALSE(Desktop->WaitEvent(event, 0));
    EXPECT_FALSE(Desktop->WaitEvent(event, 30));
}

TEST_F(SdlInput, TurnsTextInputOnAndOff) {
    TWindowId window = NewWindow();
    Desktop->StartTextInput(window);
    // SDL itself is asked, so this checks the effect on the library and not what the desktop
    // remembers.
    EXPECT_TRUE(SDL_IsTextInputActive());
    Desktop->StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace
