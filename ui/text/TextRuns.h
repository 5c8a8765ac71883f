#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// A line split into the runs that one renderer draws in one direction, in the order they are
// shown from left to right: runs of characters the class library's own glyphs have, and runs
// that the system's fonts must draw. A character is never split from its marks, nor an emoji
// from what joins or modifies it (Graphemes.h); the order is the bidirectional algorithm's
// (Bidi.h), so a right-to-left name reads right to left inside a left-to-right sentence.
struct TTextRun {
    // The characters [First, First + Count) of the line, whole clusters, in stored order.
    std::size_t First = 0;
    std::size_t Count = 0;
    std::uint8_t Level = 0; // odd: right to left
    bool System = false;    // drawn by the system's fonts

    bool RightToLeft() const { return Level % 2 == 1; }
    bool operator==(const TTextRun&) const = default;
};

// hasGlyph tells whether the class library's glyphs draw a character (including characters
// that take no room and draw nothing). A cluster goes to the system when its glyphs lack one
// of its characters, when it asks for an emoji's colour form (U+FE0F), or when it has marks
// and runs right to left, where glyphs made to follow their letter from the left would sit
// on the wrong side of it.
std::vector<TTextRun> VisualRuns(std::u32string_view line,
                                 const std::function<bool(char32_t)>& hasGlyph);
