#pragma once

#include <cstdint>

// The run time's generator of uniformly distributed integers. Tests replace it with a
// scripted one (see RunTime.h) to force a given course of the game.
class TRandomGenerator {
public:
    virtual ~TRandomGenerator() = default;
    virtual void Seed(std::uint32_t seed) { FSeed = seed; }
    // A value in [0, range); 0 when range is 0 or less.
    virtual std::int16_t Next(std::int16_t range);

private:
    // A 32-bit linear congruential generator; the high half of seed * range is uniform enough
    // for a game and costs one multiplication.
    std::uint32_t FSeed = 0;
};
