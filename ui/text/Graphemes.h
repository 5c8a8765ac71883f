#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Characters as a reader sees them (UAX #29's extended grapheme clusters): a letter with its
// marks, a syllable of Hangul, an emoji with its modifiers and the pictographs that a zero
// width joiner joins to it, a flag of two regional indicators. A cluster is drawn by one font
// and never split across renderers.
namespace Graphemes {

// The grapheme cluster break property of the Unicode Character Database.
enum class TBreak : std::uint8_t {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    RegionalIndicator,
    Prepend,
    SpacingMark,
    L, // the Hangul jamo and syllables
    V,
    T,
    LV,
    LVT,
};

TBreak BreakOf(char32_t c);
bool IsExtendedPictographic(char32_t c);
// Whether the character is shown as an emoji without asking for it (Emoji_Presentation).
bool IsEmojiPresentation(char32_t c);

// Where the cluster that starts at `start` ends (one past its last character).
std::size_t ClusterEnd(std::u32string_view text, std::size_t start);

} // namespace Graphemes
