/*
 * Turns random numbers or input bytes into bounded choices, and records choices so that
 * TByteChoices can replay them.
 */
#include "player/Choices.h"

#include <algorithm>

namespace Script {

std::string TChoices::Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count && !Exhausted(); ++i)
        bytes += char(Below(256));
    return bytes;
}

std::uint32_t TRandomChoices::Below(std::uint32_t n) {
    return n <= 1 ? 0 : std::uint32_t(FEngine() % n);
}

std::uint32_t TByteChoices::Below(std::uint32_t n) {
    if (n <= 1)
        return 0;
    // The high byte comes first; when the data runs out midway, the value is made from the bytes
    // read so far.
    std::uint32_t value = 0;
    for (std::uint64_t span = 1; span < n && FPos < FSize; span <<= 8)
        value = (value << 8) | FData[FPos++];
    return value % n;
}

std::string TByteChoices::Bytes(std::size_t count) {
    count = std::min(count, FSize - FPos);
    std::string bytes(reinterpret_cast<const char*>(FData + FPos), count);
    FPos += count;
    return bytes;
}

std::uint32_t TRecordingChoices::Below(std::uint32_t n) {
    if (n <= 1 || Exhausted())
        return 0;
    std::uint32_t value = FInner.Below(n);
    int bytes = 0;
    // Counts the bytes TByteChoices::Below takes for n: for n = 300 it is 2, so 260 is stored as
    // 1, 4 and read back as 260.
    for (std::uint64_t span = 1; span < n; span <<= 8)
        ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
        FBytes += char((value >> (8 * i)) & 0xFF);
    return value;
}

} // namespace Script
