/*
 * Draws from the game's generator, then may replace the result with one of two rare values.
 */
#include "player/BiasedRandom.h"

namespace Script {

std::int16_t TBiasedRandom::Next(std::int16_t range) {
    // The base draw is made even when it is then replaced, so its sequence advances the same with
    // or without bias.
    std::int16_t value = TRandomGenerator::Next(range);
    if (range == 20000 && FDogPer100k > 0 && FBias() % 100000 < FDogPer100k)
        return 8;
    if (range == 50 && FDoomPercent > 0 && FBias() % 100 < FDoomPercent)
        return 10;
    return value;
}

} // namespace Script
