#pragma once

#include "ui/desktop/Keys.h"

#include <cstdint>
#include <string>

// A window-system event, as a back end translates it for the class library.
using TWindowId = std::uint32_t;

enum class TEventKind : std::uint8_t {
    KeyDown,   // Key, Shift, Repeat
    KeyUp,     // Key, Shift
    TextInput, // Text: UTF-8 typed while a text field has the keyboard
    // Text: what an input method is composing for the text field with the keyboard, not yet
    // typed (empty once the composition ends, typed as TextInput or given up); Caret, Target
    Composition,
    MouseDown, // X, Y in device pixels of the client area (left button)
    MouseUp,   // X, Y
    Close,     // the user asked to close the window (system menu, caption button)
    FocusGained,
    FocusLost,
    Expose,       // the window's pixels were lost and must be presented again
    DisplayFrame, // the display showed a frame of the window, as RequestDisplayFrame asked
    ScaleChanged, // the display's scale for the window changed (moved, zoomed, set anew)
    Quit, // the system asks the program to end (an interrupt, the session ending); no window
};

struct TEvent {
    TEventKind Kind = TEventKind::Expose;
    TWindowId Window = 0;
    TKey Key = 0;
    TShiftState Shift = 0;
    bool Repeat = false;
    // Keyboard input (keys and text) is typed, not sent: the class library gives it to the
    // window that has the keyboard when it takes the event from the queue, whichever window
    // the back end names. A key event that is meant for the named window alone, and is dropped
    // while that window is blocked by a box, says so here.
    bool Directed = false;
    // Made up by the window system, not done by the user: the releases that some systems (SDL)
    // send for every held key when the keyboard leaves a window. No handler sees such an event;
    // a back end makes up none itself, as FocusLost tells the class library all it needs.
    bool MadeUp = false;
    int X = 0;
    int Y = 0;
    std::string Text;
    // Of a composition, in characters of Text: where the caret is, and how many characters
    // from there the input method is converting (0 when it does not say).
    int Caret = 0;
    int Target = 0;
};
