/*
 * Builds the keys, clicks and texts that a script feeds to the game, each from numbers drawn from
 * a TChoices. The order of the draws matters: the same choices give the same input, and a draw
 * added or moved changes what a recorded script plays. Once the choices run out the draws give 0,
 * so names come out empty and shifts clear.
 */
#include "player/RandomInput.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Script {

namespace {

const char* const NamePieces[] = {
    "\xC3\xA9",         // é
    "\xE6\xBC\xA2",     // a CJK ideograph
    "\xF0\x9F\x98\x80", // an emoji
    "a\xCC\x81",        // a with a combining acute
    "\xF4\x8F\xBF\xBF", // the last code point, which no font has
    "\t",
    "\n",
    "\r\n",
    "\x01",
    "\x7F",
    "\xFF",     // never valid
    "\xE6\xBC", // a sequence cut short
    " ",
};

char RandomLetter(TChoices& choices) {
    return char('a' + choices.Below(26));
}

std::string RandomWord(TChoices& choices) {
    std::string name;
    for (std::uint32_t i = choices.Between(1, 12); i > 0; --i)
        name += RandomLetter(choices);
    return name;
}

// The lengths lie on both sides of the 255 characters that TInvariantWatch allows in a text: 255
// letters fit, 256 do not.
std::string LongRun(TChoices& choices) {
    static const std::size_t lengths[] = {254, 255, 256, 300, 1000, 10000};
    // The letter is drawn before the length, as the scripts recorded so far have it.
    const char letter = RandomLetter(choices);
    return std::string(choices.OneOf(lengths), letter);
}

// A piece may take several bytes: 255 copies of the first one are 255 characters but 510 bytes.
std::string RepeatedPiece(TChoices& choices) {
    static const std::size_t counts[] = {1, 2, 12, 100, 254, 255, 256, 300};
    std::string piece = choices.OneOf(NamePieces), name;
    for (std::size_t i = choices.OneOf(counts); i > 0; --i)
        name += piece;
    return name;
}

std::string MixedPieces(TChoices& choices) {
    std::string name;
    for (std::uint32_t i = choices.Between(1, 40); i > 0; --i)
        name += choices.Percent(50) ? std::string(1, RandomLetter(choices))
                                    : std::string(choices.OneOf(NamePieces));
    return name;
}

} // namespace

std::string RandomName(TChoices& choices) {
    switch (choices.Below(8)) {
    case 0:
        return "";
    case 1:
        return std::string(1, char('A' + choices.Below(26)));
    case 2:
        return RandomWord(choices);
    case 3:
        return LongRun(choices);
    case 4:
        return RepeatedPiece(choices);
    case 5:
        return MixedPieces(choices);
    case 6:
        // The length, 0 to 299, is drawn first; fewer bytes come back when the script runs out.
        return choices.Bytes(choices.Below(300));
    default:
        return "Luke";
    }
}

TKey RandomKey(TChoices& choices) {
    // Each entry is equally likely, so repeats act as weights: VK_SHIFT fills 5 of the 34 places.
    static const TKey keys[] = {
        VK_ESCAPE, VK_ESCAPE, VK_ESCAPE, VK_SHIFT, VK_SHIFT, VK_SHIFT,   VK_SHIFT, VK_SHIFT,
        VK_K,      VK_K,      VK_K,      VK_L,     VK_L,     VK_L,       VK_S,     VK_S,
        VK_RETURN, VK_SPACE,  VK_Y,      VK_N,     VK_TAB,   VK_CONTROL, VK_MENU,  VK_A,
        VK_V,      VK_DELETE, VK_BACK,   VK_LEFT,  VK_RIGHT, '0',        'Q',      112, // F1
        0,         0xFFFF,
    };
    return choices.OneOf(keys);
}

TShiftState RandomShift(TChoices& choices) {
    // The second draw can give 0 too, so about 82.5% have no shift: 80% plus an eighth of the
    // other 20%.
    return choices.Percent(80) ? TShiftState(0) : TShiftState(choices.Below(8));
}

std::vector<TEvent> RandomClick(TChoices& choices) {
    TEvent down;
    down.Kind = TEventKind::MouseDown;
    // X runs from -20 to 579 and Y from -20 to 299, so a click can miss a 521 by 271 window on any
    // side.
    down.X = int(choices.Below(600)) - 20;
    down.Y = int(choices.Below(320)) - 20;
    TEvent up = down;
    up.Kind = TEventKind::MouseUp;
    // About 30% of the releases get a place of their own, which makes the click a drag.
    if (choices.Percent(30)) {
        up.X = int(choices.Below(600)) - 20;
        up.Y = int(choices.Below(320)) - 20;
    }
    return {down, up};
}

TEvent KeyEvent(TEventKind kind, TKey key, TShiftState shift, bool repeat) {
    TEvent event;
    event.Kind = kind;
    event.Key = key;
    event.Shift = shift;
    event.Repeat = repeat;
    return event;
}

TEvent TextEvent(std::string text) {
    TEvent event;
    event.Kind = TEventKind::TextInput;
    event.Text = std::move(text);
    return event;
}

} // namespace Script
