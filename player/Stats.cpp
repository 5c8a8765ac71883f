/*
 * Adds up what games did and prints the totals as one line of text. A new count must be put into
 * both the sum and the summary, or it is silently lost.
 */
#include "player/Stats.h"

#include <algorithm>
#include <cstdio>

namespace Script {

void TStats::Add(const TStats& o) {
    Games += o.Games;
    Ticks += o.Ticks;
    Rounds += o.Rounds;
    Boxes += o.Boxes;
    HeadOns += o.HeadOns;
    DoomedLandings += o.DoomedLandings;
    JumpsOver += o.JumpsOver;
    Bounces += o.Bounces;
    DogApproaches += o.DogApproaches;
    Dialogues += o.Dialogues;
    ClosedInBox += o.ClosedInBox;
    ClosedInApproach += o.ClosedInApproach;
    ClosedInDialogue += o.ClosedInDialogue;
    ClosedInSequence += o.ClosedInSequence;
    ClosedRunning += o.ClosedRunning;
    ClosedPaused += o.ClosedPaused;
    // Times are not summed: games of 90000 and 150000 ms give 150000. Adding fresh, all-zero stats
    // changes nothing.
    LongestGameMs = std::max(LongestGameMs, o.LongestGameMs);
    LongestEndingMs = std::max(LongestEndingMs, o.LongestEndingMs);
}

std::string TStats::Summary() const {
    // Room enough at the widest: about 240 bytes of words, sixteen ints of up to 11 characters and
    // two times of up to 20.
    char text[512];
    // The arguments follow the wording, not the order of the fields: doomed landings come after
    // bounces.
    std::snprintf(text, sizeof text,
                  "%d games, %d ticks, %d rounds to the end, %d boxes, %d head-ons, "
                  "%d jumps over, %d bounces, %d doomed landings, %d dog approaches, %d "
                  "dialogues; closed in a box %d, "
                  "approach %d, dialogue %d, sequence %d, running %d, paused %d; longest "
                  "game %lld ms virtual, longest ending %lld ms",
                  Games, Ticks, Rounds, Boxes, HeadOns, JumpsOver, Bounces, DoomedLandings,
                  DogApproaches, Dialogues, ClosedInBox, ClosedInApproach, ClosedInDialogue,
                  ClosedInSequence, ClosedRunning, ClosedPaused,
                  static_cast<long long>(LongestGameMs), static_cast<long long>(LongestEndingMs));
    return text;
}

} // namespace Script
