#include "ui/forms/KeyRepeater.h"

#include <algorithm>

void TKeyRepeater::Observe(const TEvent& event, std::int64_t now) {
    switch (event.Kind) {
    case TEventKind::KeyDown:
        if (event.Repeat)
            return;
        if (FDesktop.RepeatsKey(event.Key)) {
            FHeld.reset();
            return;
        }
        if (!FHeld || FHeld->Press.Key != event.Key) {
            TKeyRepeat rate = FDesktop.KeyRepeat();
            THeld held{event, now + std::max(rate.DelayMs, 1), std::max(rate.IntervalMs, 1)};
            held.Press.Repeat = true;
            held.Press.Directed = false;
            FHeld = held;
        } else {
            // Pressed again as the keyboard came back: the repeats go on where it is now.
            FHeld->Press.Window = event.Window;
        }
        return;
    case TEventKind::KeyUp:
        if (FHeld && FHeld->Press.Key == event.Key)
            FHeld.reset();
        return;
    case TEventKind::FocusLost:
        if (FHeld && FHeld->Press.Window == event.Window)
            FHeld.reset();
        return;
    default:
        return;
    }
}

std::optional<std::int64_t> TKeyRepeater::NextDue() const {
    if (!FHeld)
        return std::nullopt;
    return FHeld->Due;
}

std::optional<TEvent> TKeyRepeater::TakeDue(std::int64_t now) {
    if (!FHeld || FHeld->Due > now)
        return std::nullopt;
    // A repeat that comes late is one repeat, not one for every interval missed.
    FHeld->Due = now + FHeld->IntervalMs;
    return FHeld->Press;
}
