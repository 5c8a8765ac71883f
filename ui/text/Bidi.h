#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The Unicode bidirectional algorithm (UAX #9) for one line of text in a left-to-right
// paragraph, which every line that the class library draws is: a sentence of the program's
// own in which a name may be written right to left. The order is worked out here, once, so
// that it is the same on every platform; a platform's renderer only shapes the runs.
namespace Bidi {

// The bidirectional classes of the Unicode Character Database.
enum class TClass : std::uint8_t {
    L,   // left to right
    R,   // right to left
    AL,  // Arabic letter
    EN,  // European number
    ES,  // European number separator
    ET,  // European number terminator
    AN,  // Arabic number
    CS,  // common number separator
    NSM, // non-spacing mark
    BN,  // boundary neutral
    B,   // paragraph separator
    S,   // segment separator
    WS,  // white space
    ON,  // other neutral
    LRE, // the explicit formatting characters
    LRO,
    RLE,
    RLO,
    PDF,
    LRI,
    RLI,
    FSI,
    PDI,
};

TClass ClassOf(char32_t c);
// The character that mirrors c where the text runs right to left, or c itself.
char32_t Mirrored(char32_t c);

// The embedding level of each character of the line (even: left to right, odd: right to left)
// after the rules up to L1. A paragraph separator inside the line ends a paragraph; the next
// starts afresh. The explicit formatting characters and the boundary neutrals, which the
// algorithm sets aside, take the level of the character before them.
std::vector<std::uint8_t> Levels(std::u32string_view line);

// The characters' indices in the order in which they are shown from left to right (rule L2).
std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& levels);

// Whether the line needs the algorithm at all: false when every character is left to right or
// neutral and none is a formatting character, so that it is shown as it is stored.
bool NeedsReordering(std::u32string_view line);

} // namespace Bidi
