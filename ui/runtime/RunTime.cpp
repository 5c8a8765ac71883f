/*
 * Turns integers into text and hands out random integers from one process-wide generator that
 * callers can swap. Randomize reseeds whichever generator is current at that moment, so a
 * replacement has to be installed before the call that is meant to seed it.
 */
#include "ui/runtime/RunTime.h"

#include <chrono>

namespace {

TRandomGenerator& BuiltInGenerator() {
    static TRandomGenerator generator;
    return generator;
}

// Not owned, and null selects the built-in one, so a replacement must be withdrawn before it is
// destroyed.
TRandomGenerator* currentGenerator = nullptr;

std::function<std::int64_t()>& TimeOfDaySource() {
    static std::function<std::int64_t()> source;
    return source;
}

TRandomGenerator& Generator() {
    return currentGenerator ? *currentGenerator : BuiltInGenerator();
}

} // namespace

std::string IntToStr(std::int16_t value) {
    return std::to_string(value);
}

std::int16_t Random(std::int16_t range) {
    return Generator().Next(range);
}

void Randomize() {
    std::int64_t ms = 0;
    if (TimeOfDaySource())
        ms = TimeOfDaySource()();
    else
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count() %
             86400000;
    Generator().Seed(static_cast<std::uint32_t>(ms));
}

void SetRandomGenerator(TRandomGenerator* generator) {
    currentGenerator = generator;
}

void SetTimeOfDaySource(std::function<std::int64_t()> source) {
    TimeOfDaySource() = std::move(source);
}
