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
    MouseDown, // X, Y in client pixels (left button)
    MouseUp,   // X, Y
    Close,     // the user asked to close the window (system menu, caption button)
    FocusGained,
    FocusLost,
    Expose, // the window's pixels were lost and must be presented again
    Quit,   // the system asks the program to end (an interrupt, the session ending); no window
};

struct TEvent {
    TEventKind Kind = TEventKind::Expose;
    TWindowId Window = 0;
    TKey Key = 0;
    TShiftState Shift = 0;
    bool Repeat = false;
    int X = 0;
    int Y = 0;
    std::string Text;
};
