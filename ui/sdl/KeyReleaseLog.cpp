/*
 * Keeps window and key pairs in a small list: Released records one, Pressed forgets it and Take
 * consumes it, so one logged release answers a single Take.
 */
#include "ui/sdl/KeyReleaseLog.h"

#include <algorithm>

void TKeyReleaseLog::Pressed(std::uintptr_t window, std::uint32_t code) {
    std::erase(FReleases, std::pair{window, code});
}

void TKeyReleaseLog::Released(std::uintptr_t window, std::uint32_t code) {
    // Code 0 is not logged, so Take returns false for it.
    if (code != 0 &&
        std::find(FReleases.begin(), FReleases.end(), std::pair{window, code}) == FReleases.end())
        FReleases.emplace_back(window, code);
}

bool TKeyReleaseLog::Take(std::uintptr_t window, std::uint32_t code) {
    auto found = std::find(FReleases.begin(), FReleases.end(), std::pair{window, code});
    if (found == FReleases.end())
        return false;
    FReleases.erase(found);
    return true;
}
