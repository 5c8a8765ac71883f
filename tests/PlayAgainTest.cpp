// Playing again: nothing of the last game's jump carries into the next one.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <vector>

using ::testing::IsEmpty;

class PlayAgain : public TGameFixture {};

// The game ends while the car is high in the air on a doomed jump, and the player plays
// again: the new game drops the car from where it hangs, at rest, and lands it whole.
TEST_F(PlayAgain, ADoomedJumpInTheAirAtTheEndIsForgottenByTheNextGame) {
    Start();
    Form1->Rook->SetLeft(100);
    TicksLeft = 9;
    PressEsc();
    RunFor(0);
    Rng.Queue(50, 10);
    Desk.PostKey(VK_SHIFT);
    RunFor(0);
    ASSERT_TRUE(DoomedJump);
    ASSERT_EQ(SpeedY, -20);
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 1.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    ASSERT_TRUE(RunUntil([] { return TicksLeft == 2001; }));
    ASSERT_LT(Form1->Rook->Top(), 100) << "the game should end with the car high in the air";

    PressEsc();
    std::vector<std::int16_t> tops{Form1->Rook->Top()};
    for (int tick = 0; tick < 30 && SpeedY != 0; ++tick) {
        Ticks(1);
        tops.push_back(Form1->Rook->Top());
    }
    for (std::size_t i = 1; i < tops.size(); ++i)
        EXPECT_GT(tops[i], tops[i - 1]) << "the car rose again on tick " << i;
    EXPECT_EQ(tops.back(), 223);
    EXPECT_EQ(SpeedY, 0);
    EXPECT_TRUE(Form1->Rook->Visible());
    EXPECT_FALSE(Form1->DeadRook->Visible());
    EXPECT_EQ(Form1->Rook->Left(), 100);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
}
