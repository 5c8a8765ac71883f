#pragma once

#include "ui/runtime/RandomGenerator.h"

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

// A generator that gives 0 for every draw unless a value has been queued for draws of that
// range: so by default no chaser starts, no jump is doomed and no dog turns up, and a test
// forces exactly what it wants. Every draw is logged as (range, value).
class TScriptedRandom : public TRandomGenerator {
public:
    void Seed(std::uint32_t seed) override { FSeeds.push_back(seed); }
    std::int16_t Next(std::int16_t range) override;

    // The next `count` draws of this range give `value`.
    void Queue(std::int16_t range, std::int16_t value, int count = 1);
    void Clear() { FQueued.clear(); }
    std::size_t Queued(std::int16_t range) const;

    const std::vector<std::pair<std::int16_t, std::int16_t>>& Draws() const { return FDraws; }
    void ClearLog() { FDraws.clear(); }
    // How many draws of the range have been made.
    int DrawCount(std::int16_t range) const;
    const std::vector<std::uint32_t>& Seeds() const { return FSeeds; }

private:
    std::map<std::int16_t, std::deque<std::int16_t>> FQueued;
    std::vector<std::pair<std::int16_t, std::int16_t>> FDraws;
    std::vector<std::uint32_t> FSeeds;
};
