#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/desktop/Event.h"

#include <cstdint>
#include <optional>

// Makes up the repeats of a held key that the window system does not repeat by itself (the
// modifiers on X11), at the desktop's own delay and rate, so that every key repeats alike on
// every desktop. As on a keyboard, only the key pressed last repeats; a release of it, another
// key pressed, or the keyboard leaving its window ends the repeats.
class TKeyRepeater {
public:
    explicit TKeyRepeater(TDesktop& desktop) : FDesktop(desktop) {}

    // Sees every event that comes from the window system, before it is dispatched.
    void Observe(const TEvent& event, std::int64_t now);
    void Stop() { FHeld.reset(); }

    // When the next repeat is due, if a key is held.
    std::optional<std::int64_t> NextDue() const;
    // The repeat that is due by now, if any; the one after it comes an interval later.
    std::optional<TEvent> TakeDue(std::int64_t now);

private:
    struct THeld {
        TEvent Press;
        std::int64_t Due;
        int IntervalMs;
    };
    TDesktop& FDesktop;
    std::optional<THeld> FHeld;
};
