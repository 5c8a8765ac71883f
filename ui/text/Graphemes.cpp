/*
 * Finds where one user-perceived character ends, by walking forward from its first code point and
 * testing each neighbouring pair against the break rules in order. The property lookups are binary
 * searches in the sorted tables. Rules that need more than the pair rely on state carried along
 * the walk: the joiner flags and the count of regional indicators.
 */
#include "ui/text/Graphemes.h"

#include "ui/text/CharacterData.h"

namespace Graphemes {

TBreak BreakOf(char32_t c) {
    return TBreak(RangedProperty(GraphemeBreakRanges, GraphemeBreakRangeCount, c));
}

bool IsExtendedPictographic(char32_t c) {
    return InRanges(ExtendedPictographicRanges, ExtendedPictographicRangeCount, c);
}

bool IsEmojiPresentation(char32_t c) {
    return InRanges(EmojiPresentationRanges, EmojiPresentationRangeCount, c);
}

std::size_t ClusterEnd(std::u32string_view text, std::size_t start) {
    using B = TBreak;
    // A start at or past the end gives the text's size; otherwise the result is at least start +
    // 1, so a caller stepping from cluster to cluster advances.
    if (start >= text.size())
        return text.size();
    B before = BreakOf(text[start]);
    // GB11: a pictograph, then marks, then a joiner, joins the next pictograph.
    bool pictograph = IsExtendedPictographic(text[start]);
    bool joined = false;
    // GB12 and GB13: regional indicators pair up.
    int indicators = before == B::RegionalIndicator ? 1 : 0;
    std::size_t i = start + 1;
    for (; i < text.size(); ++i) {
        const B after = BreakOf(text[i]);
        const bool isPictograph = IsExtendedPictographic(text[i]);
        bool keep;
        if (before == B::CR && after == B::LF)
            keep = true; // GB3
        else if (before == B::Control || before == B::CR || before == B::LF)
            keep = false; // GB4
        else if (after == B::Control || after == B::CR || after == B::LF)
            keep = false; // GB5
        else if (before == B::L &&
                 (after == B::L || after == B::V || after == B::LV || after == B::LVT))
            keep = true; // GB6
        else if ((before == B::LV || before == B::V) && (after == B::V || after == B::T))
            keep = true; // GB7
        else if ((before == B::LVT || before == B::T) && after == B::T)
            keep = true; // GB8
        else if (after == B::Extend || after == B::ZWJ || after == B::SpacingMark)
            keep = true; // GB9, GB9a
        else if (before == B::Prepend)
            keep = true; // GB9b
        else if (joined && isPictograph)
            keep = true; // GB11
        else if (before == B::RegionalIndicator && after == B::RegionalIndicator)
            keep = indicators % 2 == 1; // GB12, GB13
        else
            keep = false; // GB999
        if (!keep)
            break;
        // True for just the next step: only a pictograph directly after the joiner is kept by
        // GB11.
        joined = pictograph && after == B::ZWJ;
        // Extend marks leave the flag alone, so a pictograph, U+FE0F, a joiner and a pictograph
        // stay one cluster.
        if (after != B::Extend)
            pictograph = isPictograph;
        // Of four indicators in a row, the second is kept at count 1 and the third breaks at count
        // 2, giving two pairs.
        indicators = after == B::RegionalIndicator ? indicators + 1 : 0;
        before = after;
    }
    return i;
}

} // namespace Graphemes
