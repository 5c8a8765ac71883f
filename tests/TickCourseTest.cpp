// How a pass of the sheriff's car runs: each course of the overlap and its outcome, hops
// along the roof, bumps carried to the next pass and the next game.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const char* const CrashBox = "You just destroyed yet another '69 Orlick Vantrel just to do a "
                             "cool stunt.  I hope you're happy.";

const std::vector<std::string> BounceRemarks = {
    "I'm glad the Comet has this here roll cage!",
    "And we just had some undercarriage work done on the Comet.",
    "Whoops!  Sorry about that, Purdy.",
    "Watch your driving, Jeb!",
    "Good thing this car is often driven by stunt doubles!",
    "What a horrendous crash!",
    "Sorry we \"scuffed your vehicle\", Purdy!",
};

} // namespace

class TickCourse : public TGameFixture {
protected:
    bool Bounced() const { return Form1->Spark->Left() != -7; }
    // Runs ticks until the chaser, which must be under way, is fewer than `gap` pixels ahead
    // of the car, and then presses the jump key.
    void JumpWhenCloserThan(int gap) {
        while (Form1->Purdy->Left() - Form1->Rook->Left() >= gap && ChaserActive)
            Ticks(1);
        ASSERT_TRUE(ChaserActive);
        ASSERT_GT(Form1->Rook->Top(), 222);
        Desk.PostKey(VK_SHIFT);
        RunFor(0);
    }
    // A chaser starts on the next tick, and the car jumps it cleanly: the pass runs to its
    // end as the chaser leaves the road.
    void CleanPass() {
        Rng.Queue(100, 4);
        Ticks(1);
        ASSERT_TRUE(ChaserActive);
        JumpWhenCloserThan(78);
        while (ChaserActive)
            Ticks(1);
    }
    // The hop along the roof: the car comes down on the chaser's roof at almost no speed.
    void SetUpHop() {
        Form1->Rook->SetLeft(100);
        Form1->Rook->SetTop(203);
        SpeedY = -1;
        Form1->Purdy->SetLeft(170);
        Form1->Purdy->SetTop(224);
        ChaserActive = true;
        Alongside = false;
        BumpedChaser = false;
    }
};

struct TCourseCase {
    const char* Label;
    bool DogAboard;
    int JumpGap;         // the jump key goes down once the chaser is closer; 0: no jump
    bool HeadOn;         // the meeting is a head-on collision
    const char* Meeting; // the message line after the meeting
    int Bounces;         // bouncing ticks; -1: every later tick of the overlap
    const char* Bounce;  // the message line after each bounce
    const char* Leaving; // the message line after the tick on which the chaser leaves
    std::int16_t Score;  // once the pass is over
    int Warnings;        // ticks showing the warning
};

TEST_F(TickCourse, EachCourseOfTheOverlapHasItsOutcome) {
    const std::vector<TCourseCase> cases = {
        {"clear above throughout", false, 78, false, "Whooopee!!", 0, nullptr, "11 = 1 + 10", 11,
         7},
        {"clear above, then low against", false, 288, false, "Whooopee!!", 1,
         "I'm glad the Comet has this here roll cage!", "-4 = 1 + -5", -4, 0},
        {"low against at the meeting", false, 0, true, nullptr, 0, nullptr, nullptr, -10, 7},
        {"dog aboard, on the road", true, 0, false, "Here's Biscuit!", -1, "Catch, Purdy!",
         "Well, hope he's grateful.", 0, 0},
        {"dog aboard, clear above", true, 78, false, "Here! Catch Biscuit!", 0, nullptr,
         "Well, hope he's grateful.", 1, 0},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Replay();
        Rng.Clear();
        Rng.Queue(100, 4);
        Rng.Queue(4, 1);
        if (c.HeadOn)
            Desk.ExpectBox(THeadlessDesktop::Ok(CrashBox));
        DogAboard = c.DogAboard;
        Ticks(1);
        ASSERT_TRUE(ChaserActive);
        EXPECT_EQ(Message(),
                  c.DogAboard ? "Here he comes now! " : "Looks like Purdy's tryin' to cut us off!");

        const std::size_t boxes = Desk.Boxes().size();
        bool jumped = c.JumpGap == 0;
        int overlapping = 0, bounces = 0, warnings = 0;
        std::string meeting;
        while (ChaserActive && TicksLeft > 1900) {
            if (!jumped && Form1->Purdy->Left() - Form1->Rook->Left() < c.JumpGap) {
                Desk.PostKey(VK_SHIFT);
                RunFor(0);
                jumped = true;
            }
            const bool was = Alongside;
            // Cleared, so that what the line shows after the tick was written by it.
            Form1->Panel1->SetCaption("");
            Ticks(1);
            warnings += Message() == "Jeb, WATCH OUT!!";
            if (Desk.Boxes().size() > boxes)
                break;
            if (Alongside && !was)
                meeting = Message();
            if (Alongside && was)
                ++overlapping;
            if (Bounced()) {
                ++bounces;
                EXPECT_EQ(Message(), c.Bounce);
                if (c.DogAboard) {
                    EXPECT_EQ(SpeedY, 0);
                }
            }
        }
        EXPECT_EQ(warnings, c.Warnings);
        if (c.HeadOn) {
            ASSERT_EQ(Desk.Boxes().size(), boxes + 1);
            EXPECT_EQ(Message(), "And here we go again!");
            EXPECT_FALSE(ChaserActive);
            EXPECT_EQ(Form1->Purdy->Left(), 580);
            // The wreck ended the pass: nothing is scored for it afterwards.
            Ticks(80);
            EXPECT_EQ(Score, -10);
            EXPECT_FALSE(BumpedChaser);
            continue;
        }
        EXPECT_EQ(meeting, c.Meeting);
        EXPECT_GT(overlapping, 8);
        EXPECT_EQ(bounces, c.Bounces < 0 ? overlapping : c.Bounces);
        EXPECT_EQ(Message(), c.Leaving);
        EXPECT_EQ(Form1->Purdy->Left(), 580);
        EXPECT_EQ(Score, c.Score);
        EXPECT_FALSE(DogAboard);
        EXPECT_FALSE(BumpedChaser);
        EXPECT_EQ(Desk.Boxes().size(), boxes);
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickCourse, ACarOnTheRoofHopsAlongItWithANewRemarkAndSparkOnEachBounce) {
    for (std::int16_t value : {0, 1, 2, 3, 4, 5, 6, 0, 1})
        Rng.Queue(7, value);
    Play();
    SetUpHop();
    std::vector<int> bounceTicks;
    std::vector<int> sparks;
    std::vector<std::string> remarks;
    for (int tick = 1; tick <= 13; ++tick) {
        Ticks(1);
        if (tick == 2) {
            EXPECT_TRUE(Alongside);
            EXPECT_EQ(Message(), "Whooopee!!") << "clear above at the meeting";
        }
        if (Bounced()) {
            bounceTicks.push_back(tick);
            sparks.push_back(Form1->Spark->Left());
            remarks.push_back(Message());
            EXPECT_GE(Form1->Rook->Top() + 18, Form1->Purdy->Top());
        }
        EXPECT_EQ(BumpedChaser, tick >= 3);
    }
    EXPECT_FALSE(Alongside);
    EXPECT_THAT(bounceTicks, ElementsAre(3, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_THAT(sparks, ElementsAre(150, 140, 135, 130, 125, 120, 115, 110, 105));
    std::vector<std::string> expected(BounceRemarks);
    expected.push_back(BounceRemarks[0]);
    expected.push_back(BounceRemarks[1]);
    EXPECT_THAT(remarks, ElementsAreArray(expected));

    while (ChaserActive)
        Ticks(1);
    EXPECT_EQ(Message(), "-5 = 0 + -5");
    EXPECT_EQ(Score, -5);
    EXPECT_FALSE(BumpedChaser);
}

TEST_F(TickCourse, AWreckEndsABumpedPassUnscoredAndTheBumpCountsAtTheNextPass) {
    Play();
    SetUpHop();
    DoomedJump = true;
    // The car slides off the roof's end and lands while the chaser is still on the road.
    for (int tick = 1; tick < 18; ++tick) {
        Ticks(1);
        ASSERT_TRUE(ChaserActive) << tick;
    }
    EXPECT_TRUE(BumpedChaser);
    Ticks(1);
    EXPECT_FALSE(ChaserActive) << "the wreck sent the chaser away";
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_EQ(Message(), "And here we go again!");
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(BumpedChaser);
    Ticks(80);
    EXPECT_EQ(Score, 0) << "the wrecked pass is not scored";

    // The next pass has no bounce, yet costs 5; the one after it is a plain +10.
    CleanPass();
    EXPECT_EQ(Message(), "-4 = 1 + -5");
    EXPECT_EQ(Score, -4);
    EXPECT_FALSE(BumpedChaser);
    Ticks(30);
    CleanPass();
    EXPECT_EQ(Message(), "7 = -3 + 10");
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickCourse, ABumpCarriesIntoTheNextGame) {
    Play();
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    SetUpHop();
    // The game ends in the middle of the hop.
    TicksLeft = 6;
    Ticks(6);
    EXPECT_EQ(Desk.Boxes().size(), 3u);
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_FALSE(ChaserActive);
    EXPECT_TRUE(BumpedChaser);

    PressEsc();
    RunFor(0);
    CleanPass();
    EXPECT_EQ(Message(), "-4 = 1 + -5");
    EXPECT_FALSE(BumpedChaser);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickCourse, ACarriedBumpWithTheDogAboardIsMerelyCleared) {
    Play();
    BumpedChaser = true;
    DogAboard = true;
    CleanPass();
    EXPECT_EQ(Message(), "I'd sure hate being stuck in a car with a dead dog.");
    EXPECT_EQ(Score, 1);
    EXPECT_FALSE(BumpedChaser);
    EXPECT_FALSE(DogAboard);
}
