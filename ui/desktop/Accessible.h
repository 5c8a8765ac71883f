#pragma once

#include "ui/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What a window shows in words, item by item in the order of its controls: for screen readers,
// and for input methods, which compose in a window's field. A back end that has an
// accessibility interface gives each item its role there.
enum class TAccessibleRole : std::uint8_t {
    Text,   // a line of text
    Status, // a line whose changes are read out when the reader is free (a message line)
    Button, // a push button: Text is its caption
    Field,  // a one-line text field: Text is its text, Name the prompt it answers
};

struct TAccessibleItem {
    TAccessibleRole Role = TAccessibleRole::Text;
    std::string Text;
    std::string Name;
    TRect Bounds; // in the window's client pixels
    bool Focused = false;
    bool Default = false; // the button that Enter presses
    // A field's selection, in characters; SelLength 0 is the caret alone.
    std::size_t SelStart = 0;
    std::size_t SelLength = 0;

    bool operator==(const TAccessibleItem&) const = default;
};
