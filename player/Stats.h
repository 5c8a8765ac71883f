#pragma once

#include <cstdint>
#include <string>

namespace Script {

// What a game did, for the report and for making sure the rare paths are covered.
struct TStats {
    int Games = 0;
    int Ticks = 0;
    int Rounds = 0; // "Play again?" asked: the ticks ran out
    int Boxes = 0;
    int HeadOns = 0;
    int DoomedLandings = 0;
    int JumpsOver = 0; // the chaser left the road after a clean jump over it
    int Bounces = 0;   // ... after a bounce off its roof
    int DogApproaches = 0;
    int Dialogues = 0; // the dog episode played to its end
    int ClosedInBox = 0;
    int ClosedInApproach = 0;
    int ClosedInDialogue = 0;
    int ClosedInSequence = 0;
    int ClosedRunning = 0;
    int ClosedPaused = 0;
    std::int64_t LongestGameMs = 0;
    std::int64_t LongestEndingMs = 0; // from the end of the script to the program's exit

    // Sums the counts of another game or run; the longest times are the longer of the two.
    void Add(const TStats& other);
    std::string Summary() const;
};

} // namespace Script
