#pragma once

#include "ui/headless/HeadlessDesktop.h"

#include <string>
#include <vector>

namespace Script {

// What must always hold while the program plays, checked against the game's state and what
// the desktop was shown; each breach is kept, with its virtual time, as a violation.
class TInvariantWatch {
public:
    explicit TInvariantWatch(THeadlessDesktop& desk) : FDesk(desk) {}

    void Violation(const std::string& what);
    const std::vector<std::string>& Violations() const { return FViolations; }

    // After every handler, however deeply nested: the texts shown and the ticks left.
    void CheckAlways();
    // Whenever no handler runs: the state between events. `quitting` once the program has
    // been asked to end.
    void CheckBetweenEvents(bool quitting);
    // At the end: the main window's caption and size, and every box's title and text.
    void CheckMainWindow();
    void CheckBoxes();

    // Violations kept at the most; the first ones tell what went wrong.
    static constexpr std::size_t MostViolations = 20;

private:
    void CheckText(const char* what, const std::string& text);

    THeadlessDesktop& FDesk;
    std::vector<std::string> FViolations;
};

} // namespace Script
