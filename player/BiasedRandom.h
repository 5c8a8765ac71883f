#pragma once

#include "ui/runtime/RandomGenerator.h"

#include <cstdint>
#include <random>

namespace Script {

// The game's own generator, seeded by the game at every new game, that can be made to draw
// the rare values more often: the dog's trigger (8 of 20000) and the doomed jump (10 of 50).
class TBiasedRandom : public TRandomGenerator {
public:
    TBiasedRandom(std::uint32_t mix, std::uint32_t dogPer100k, std::uint32_t doomPercent)
        : FMix(mix), FDogPer100k(dogPer100k), FDoomPercent(doomPercent), FBias(mix | 1) {}

    // The seed from the time of day is mixed with the game's own, so that games that start at
    // the same virtual time still differ.
    void Seed(std::uint32_t seed) override { TRandomGenerator::Seed(seed ^ FMix); }
    std::int16_t Next(std::int16_t range) override;

private:
    std::uint32_t FMix;
    std::uint32_t FDogPer100k;
    std::uint32_t FDoomPercent;
    std::minstd_rand FBias;
};

} // namespace Script
