#pragma once

#include <stdexcept>

// Thrown when the program finds no display to open its windows on; the message is one line.
class TNoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
