#pragma once

#include "ui/runtime/ShortString.h"

#include <cstdint>

// The commentary tables of the message line. Each takes the value of its random draw; every
// value of the draw picks a remark.
TShortString LeavingRemark(std::int16_t value);                            // [0, 4)
TShortString StartingRemark(std::int16_t value, const TShortString& name); // [0, 8)
TShortString BounceRemark(std::int16_t value, const TShortString& name);   // [0, 7)
TShortString JumpOverRemark(std::int16_t value);                           // [0, 6)
