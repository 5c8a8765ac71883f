// When the dog may turn up: its draw is made only while the player's car is on the road.

#include "GameFixture.h"

#include <ostream>

namespace {

struct TTriggerCase {
    const char* Label;
    std::int16_t RookTop;
    int Draws;
};

void PrintTo(const TTriggerCase& c, std::ostream* os) {
    *os << c.Label;
}

} // namespace

class DogTrigger : public TGameFixture, public ::testing::WithParamInterface<TTriggerCase> {};

// The dog is looked for only while the player's car is on the road; a car in the air makes
// no draw for it, so the draws that follow in the tick keep their places.
TEST_P(DogTrigger, IsDrawnOnlyWhileTheCarIsOnTheRoad) {
    const TTriggerCase& c = GetParam();
    Play();
    Form1->Rook->SetTop(c.RookTop);
    SpeedY = 0;
    Rng.ClearLog();
    Ticks(1);
    EXPECT_EQ(Rng.DrawCount(20000), c.Draws);
    EXPECT_EQ(Rng.DrawCount(100), 1); // the chaser's draw comes on every tick all the same
}

INSTANTIATE_TEST_SUITE_P(Heights, DogTrigger,
                         ::testing::Values(TTriggerCase{"just in the air", 222, 0},
                                           TTriggerCase{"on the road, raised", 223, 1},
                                           TTriggerCase{"on the road", 224, 1}),
                         [](const auto& info) { return TestName(info.param.Label); });
