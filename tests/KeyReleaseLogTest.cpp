// The log of the releases that the window system sent, by which the SDL back end tells them
// from the ones SDL makes up as the keyboard leaves a window.

#include "ui/sdl/KeyReleaseLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uintptr_t Window = 7;
constexpr std::uintptr_t Other = 8;
constexpr std::uint32_t L = 46;
constexpr std::uint32_t K = 45;

struct TStep {
    char Kind; // 'p' pressed, 'r' released, 't' taken (with the answer expected)
    std::uintptr_t Window;
    std::uint32_t Code;
    bool Taken = false;
};

TEST(KeyReleaseLogTest, EachReleaseIsTakenOnceForItsWindowAndKeyAndAPressDropsIt) {
    const struct {
        std::string Name;
        std::vector<TStep> Steps;
    } cases[] = {
        {"a release is taken once",
         {{'r', Window, L}, {'t', Window, L, true}, {'t', Window, L, false}}},
        {"nothing sent, nothing taken", {{'t', Window, L, false}}},
        {"another key's release is not this key's",
         {{'r', Window, K}, {'t', Window, L, false}, {'t', Window, K, true}}},
        {"another window's release is not this window's",
         {{'r', Other, L}, {'t', Window, L, false}, {'t', Other, L, true}}},
        {"a press after the release drops it",
         {{'r', Window, L}, {'p', Window, L}, {'t', Window, L, false}}},
        {"a press of another key leaves it",
         {{'r', Window, L}, {'p', Window, K}, {'t', Window, L, true}}},
        {"two releases of one key without a press between are one",
         {{'r', Window, L}, {'r', Window, L}, {'t', Window, L, true}, {'t', Window, L, false}}},
        {"code 0 is no key and never logged", {{'r', Window, 0}, {'t', Window, 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKeyReleaseLog log;
        for (const TStep& step : c.Steps) {
            if (step.Kind == 'p')
                log.Pressed(step.Window, step.Code);
            else if (step.Kind == 'r')
                log.Released(step.Window, step.Code);
            else
                EXPECT_EQ(log.Take(step.Window, step.Code), step.Taken);
        }
    }
}

} // namespace
