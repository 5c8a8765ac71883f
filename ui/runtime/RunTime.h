#pragma once

#include "ui/runtime/RandomGenerator.h"

#include <cstdint>
#include <functional>
#include <string>

// The run time the game relies on: decimal text, random integers and their seeding.

// Decimal text: no leading zeros, blanks or grouping; a leading minus sign when negative.
std::string IntToStr(std::int16_t value);

// A uniformly distributed integer in [0, range) from the current generator.
std::int16_t Random(std::int16_t range);
// Seeds the current generator from the time of day.
void Randomize();

// Replaces the generator (nullptr brings back the built-in one). The caller keeps ownership.
void SetRandomGenerator(TRandomGenerator* generator);
// Where Randomize takes the time of day from, in milliseconds since midnight; the
// application sets it from its back end's clock.
void SetTimeOfDaySource(std::function<std::int64_t()> source);
