/*
 * Steps the seed on every call, even when range is 0 or less.
 */
#include "ui/runtime/RandomGenerator.h"

std::int16_t TRandomGenerator::Next(std::int16_t range) {
    FSeed = FSeed * 134775813u + 1u;
    if (range <= 0)
        return 0;
    return static_cast<std::int16_t>((std::uint64_t(FSeed) * std::uint64_t(range)) >> 32);
}
