#pragma once

// The pieces of input a script is made of, drawn from its choices.

#include "player/Choices.h"
#include "ui/desktop/Event.h"
#include "ui/desktop/Keys.h"

#include <string>
#include <vector>

namespace Script {

// Names of every kind: empty, long, multi-byte, with control characters, malformed.
std::string RandomName(TChoices& choices);

// Every key the game knows, weighted towards them, and others it must ignore.
TKey RandomKey(TChoices& choices);

// Mostly none, else any mix of Shift, Ctrl and Alt.
TShiftState RandomShift(TChoices& choices);

// A press and release of the left button somewhere in or near a window.
std::vector<TEvent> RandomClick(TChoices& choices);

TEvent KeyEvent(TEventKind kind, TKey key, TShiftState shift = 0, bool repeat = false);
TEvent TextEvent(std::string text);

} // namespace Script
