#include "ui/sdl/KeyReleaseLog.h"

#include <algorithm>

void TKeyReleaseLog::Pressed(std::uintptr_t window, TKey key) {
    std::erase(FReleases, std::pair{window, key});
}

void TKeyReleaseLog::Released(std::uintptr_t window, TKey key) {
    if (key != 0 &&
        std::find(FReleases.begin(), FReleases.end(), std::pair{window, key}) == FReleases.end())
        FReleases.emplace_back(window, key);
}

bool TKeyReleaseLog::Take(std::uintptr_t window, TKey key) {
    auto found = std::find(FReleases.begin(), FReleases.end(), std::pair{window, key});
    if (found == FReleases.end())
        return false;
    FReleases.erase(found);
    return true;
}
