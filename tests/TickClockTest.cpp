// The game's clock: 2001 ticks a game, the last tick finishing in the new game or before the
// program ends, no tick while paused.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <string>

using ::testing::IsEmpty;

namespace {

const char* const FirstScore = "You scored 0.  Not bad for a first score, I suppose.";

} // namespace

class TickClock : public TGameFixture {};

TEST_F(TickClock, AWholeGameIsTwoThousandAndOneTicksAndItsLastTickGoesOnInTheNewGame) {
    // Only the last tick's chaser draw gives 4: in the new game the first chaser then starts
    // at once, from the tick that ended the old one.
    Rng.Queue(100, 0, 2000);
    Rng.Queue(100, 4);
    Rng.Queue(8, 5);
    Play();
    Desk.ExpectBox(THeadlessDesktop::Ok(FirstScore));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    const std::int64_t started = Desk.NowMs();

    for (int tick = 1; tick <= 2000; ++tick) {
        Ticks(1);
        ASSERT_EQ(Form1->Indicator->Caption(), std::to_string(2001 - tick)) << "tick " << tick;
        ASSERT_EQ(TicksLeft, 2001 - tick);
        ASSERT_EQ(Desk.NowMs(), started + 50 * tick) << "tick " << tick;
        ASSERT_EQ(Desk.Boxes().size(), 1u) << "only the name prompt before the last tick";
        ASSERT_FALSE(ChaserActive);
    }

    Ticks(1);
    EXPECT_EQ(Desk.NowMs(), started + 50 * 2001);
    EXPECT_EQ(Form1->Indicator->Caption(), "0");
    ASSERT_EQ(Desk.Boxes().size(), 3u);
    EXPECT_EQ(Desk.Boxes()[1].Caption, "tarnvel");
    EXPECT_EQ(Desk.Boxes()[2].Role, TWindowRole::QuestionBox);
    EXPECT_THAT(BoxFailures(), IsEmpty());
    // The new game, with the rest of the ending tick run on it.
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(ChaserActive);
    EXPECT_EQ(Message(), "Here comes Virgil!");
    EXPECT_EQ(Form1->Purdy->Left(), 580);

    // It waits for Esc; the chaser does not move meanwhile.
    RunFor(10000);
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_EQ(Message(), "Here comes Virgil!");
    EXPECT_EQ(Form1->Indicator->Caption(), "0");

    PressEsc();
    RunFor(0);
    Ticks(1);
    EXPECT_EQ(Form1->Indicator->Caption(), "2000");
    EXPECT_EQ(Form1->Purdy->Left(), 570);
    EXPECT_TRUE(ChaserActive);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickClock, AfterNoTheEndingTickStillFinishesAndTheProgramEnds) {
    Play();
    Desk.ExpectBox(THeadlessDesktop::Ok(FirstScore));
    Desk.ExpectBox(THeadlessDesktop::No("Play again?"));
    Desk.ExpectBox(THeadlessDesktop::Ok("Just FYI, Jeb, your highest score was 0, and your lowest "
                                        "score was 0.  Thank you for playing the Vorns of "
                                        "Tarnvel game."));
    Ticks(1);
    ASSERT_EQ(Form1->Rook->Top(), 223);
    TicksLeft = 1;
    Form1->Spark->SetLeft(50);
    Rng.ClearLog();

    Ticks(1);
    EXPECT_TRUE(App->Terminated());
    EXPECT_EQ(Desk.Boxes().size(), 4u);
    EXPECT_EQ(Form1->Indicator->Caption(), "0");
    // The rest of the tick ran after the boxes: the spark parked, the jiggle, the chaser draw.
    EXPECT_EQ(Form1->Spark->Left(), -7);
    EXPECT_EQ(Form1->Rook->Top(), 224);
    EXPECT_EQ(Rng.DrawCount(100), 1);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickClock, NoTickComesWhilePausedAndResumingWaitsAFullInterval) {
    Play();
    Ticks(3);
    EXPECT_EQ(TicksLeft, 1998);
    PressEsc();
    RunFor(5000);
    EXPECT_EQ(TicksLeft, 1998);
    EXPECT_EQ(Form1->Indicator->Caption(), "1998");
    PressEsc();
    RunFor(49);
    EXPECT_EQ(TicksLeft, 1998);
    RunFor(1);
    EXPECT_EQ(TicksLeft, 1997);
    EXPECT_EQ(Form1->Indicator->Caption(), "1997");
}
