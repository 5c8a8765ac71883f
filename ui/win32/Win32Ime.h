#pragma once

#include "ui/desktop/Event.h"
#include "ui/graphics/Geometry.h"

#include <vector>

// A window's input method on Windows (IMM32), for the back end's window procedure: the events
// that its composition messages tell, text input on and off, and where its windows go. The
// window procedure gives these messages to nobody else, so that the system draws no
// composition of its own (the class library draws it in its field) and types nothing twice.
namespace Win32Ime {

// Whether a window has an input method: only while one of its fields takes text, so that the
// game's keys never go to one.
void Enable(void* window, bool on);
// Gives up the composition under way in the window, typing none of it.
void Cancel(void* window);
// The events of a WM_IME_COMPOSITION with these flags: what the input method typed, then what
// it composes now.
std::vector<TEvent> CompositionEvents(void* window, long long flags);
// The composition's and the candidates' windows beside the caret, in device pixels of the
// window's client area.
void PlaceAtCaret(void* window, const TRect& caret);

} // namespace Win32Ime
