#pragma once

#include <cstddef>
#include <cstdint>

// The character properties that text is laid out by, from the Unicode Character Database
// (tools/make_character_data.py writes CharacterData.cpp).

// A property of every code point in ranges: entry i is (first << 5) | value, the value of the
// code points from first up to the next entry's first; sorted.
extern const std::uint32_t BidiClassRanges[]; // Bidi::TClass
extern const std::size_t BidiClassRangeCount;
extern const std::uint32_t GraphemeBreakRanges[]; // Graphemes::TBreak
extern const std::size_t GraphemeBreakRangeCount;

// Two characters: a character and the one that mirrors it in right-to-left text, sorted by
// the first; or the first and last of a range of characters, sorted.
struct TCharacterPair {
    char32_t First;
    char32_t Second;
};
extern const TCharacterPair BidiMirrors[];
extern const std::size_t BidiMirrorCount;
// The characters that are pictographs, and those that are shown as emoji by default.
extern const TCharacterPair ExtendedPictographicRanges[];
extern const std::size_t ExtendedPictographicRangeCount;
extern const TCharacterPair EmojiPresentationRanges[];
extern const std::size_t EmojiPresentationRangeCount;

// A paired bracket: the opening bracket of its pair (canonical equivalents share one), and
// whether it opens; sorted by Character.
struct TBidiBracket {
    char32_t Character;
    char32_t Opening;
    bool Opens;
};
extern const TBidiBracket BidiBrackets[];
extern const std::size_t BidiBracketCount;

// The value of a ranged property (above) at a code point.
inline std::uint8_t RangedProperty(const std::uint32_t* ranges, std::size_t count, char32_t c) {
    std::size_t low = 0, high = count;
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if ((ranges[middle] >> 5) <= c)
            low = middle;
        else
            high = middle;
    }
    return std::uint8_t(ranges[low] & 0x1F);
}

// Whether a code point lies in one of the sorted ranges.
inline bool InRanges(const TCharacterPair* ranges, std::size_t count, char32_t c) {
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (ranges[middle].Second < c)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count && ranges[low].First <= c;
}
