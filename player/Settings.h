#pragma once

#include "player/Choices.h"

#include <cstdint>

namespace Script {

// Where a game's window is closed, besides at the end of its script.
enum class TCloseAt : std::uint8_t {
    ScriptEnd,  // only there
    AnyStep,    // now and then as a step of the script
    Box,        // while a box is open
    Sequence,   // during a crash, tow or new-car animation
    DogEpisode, // during the dog's approach or the dialogue
};

// How one game is set up.
struct TSettings {
    std::int64_t TimeOfDayMs = 12 * 3600 * 1000;
    int FrameHoldMs = 0;
    // The script ends at this virtual time (or when its choices run out); then the main
    // window is closed and the program must end.
    std::int64_t ScriptMs = 120000;
    TCloseAt CloseAt = TCloseAt::ScriptEnd;
    std::uint32_t RngMix = 0;
    std::uint32_t DogPer100k = 0;
    std::uint32_t DoomPercent = 0;
    // How often the player jumps when the chaser comes near, in percent of the chances.
    std::uint32_t JumpPercent = 0;
};

// A soak game's settings from its seed: most games play on for minutes of virtual time and
// run out of ticks, the others are closed somewhere on the way; a few are paced like the real
// screen.
TSettings RandomSettings(TChoices& choices);

// A fuzzer input's settings from its first bytes; its script ends where its bytes do, or at
// five minutes of virtual time.
TSettings InputSettings(TChoices& choices);

} // namespace Script
