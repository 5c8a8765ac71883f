/*
 * Splits a line into clusters, joins neighbours of equal level and renderer into runs, then puts
 * the runs in display order.
 */
#include "ui/text/TextRuns.h"

#include "ui/text/Bidi.h"
#include "ui/text/Graphemes.h"

namespace {

bool DrawnBySystem(std::u32string_view cluster, bool rightToLeft,
                   const std::function<bool(char32_t)>& hasGlyph) {
    for (char32_t c : cluster)
        if (c == U'\uFE0F' || !hasGlyph(c))
            return true;
    return rightToLeft && cluster.size() > 1;
}

} // namespace

std::vector<TTextRun> VisualRuns(std::u32string_view line,
                                 const std::function<bool(char32_t)>& hasGlyph) {
    const std::vector<std::uint8_t> levels = Bidi::Levels(line);
    std::vector<TTextRun> runs;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = Graphemes::ClusterEnd(line, start);
        // The first character's level stands for the whole cluster, so marks cannot be split from
        // their letter.
        const std::uint8_t level = levels[start];
        const bool system = DrawnBySystem(line.substr(start, end - start), level % 2, hasGlyph);
        if (!runs.empty() && runs.back().Level == level && runs.back().System == system)
            runs.back().Count += end - start;
        else
            runs.push_back({start, end - start, level, system});
        start = end;
    }
    // Only whole runs are reordered here; the characters inside a right-to-left run keep their
    // stored order, and whoever draws the run must lay it out in that direction.
    std::vector<std::uint8_t> runLevels;
    for (const TTextRun& run : runs)
        runLevels.push_back(run.Level);
    std::vector<TTextRun> shown;
    for (std::size_t i : Bidi::VisualOrder(runLevels))
        shown.push_back(runs[i]);
    return shown;
}
