// The cars meeting: alongside, clear or low, the spark between them, the warning of a chaser
// ahead.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* const CrashBox = "You just destroyed yet another '69 Orlick Vantrel just to do a "
                             "cool stunt.  I hope you're happy.";
const char* const Warning = "Jeb, WATCH OUT!!";

} // namespace

// Each case sets up one tick: the car at Rook.Left 100, a chaser standing where the case puts
// it (it is not under way, so it does not move), and whether the cars overlapped last tick.
class TickEncounter : public TGameFixture {
protected:
    void Place(std::int16_t purdyLeft, bool wasAlongside) {
        Form1->Rook->SetLeft(100);
        Form1->Rook->SetTop(224);
        Form1->Purdy->SetLeft(purdyLeft);
        ChaserActive = false;
        DogAboard = false;
        Alongside = wasAlongside;
        BumpedChaser = false;
        SpeedY = 0;
        Form1->Panel1->SetCaption("");
    }
    // Keeps the car in the air at this Top through the next tick: gravity takes SpeedY from
    // -1 to 0, the top of an arc, where the car does not move.
    void Hover(std::int16_t top) {
        Form1->Rook->SetTop(top);
        SpeedY = -1;
    }
    bool Bounced() const { return Form1->Spark->Left() != -7; }
};

TEST_F(TickEncounter, CarsAreAlongsideStrictlyWithinFiftyEightPixels) {
    const std::vector<std::pair<std::int16_t, bool>> cases = {
        {42, false}, {43, true}, {60, true}, {100, true}, {140, true}, {157, true}, {158, false},
    };
    Play();
    for (const auto& [purdyLeft, alongside] : cases) {
        SCOPED_TRACE(testing::Message() << "Purdy.Left " << purdyLeft);
        Place(purdyLeft, false);
        Hover(100);
        Ticks(1);
        EXPECT_EQ(Alongside, alongside);
        // Clear above, an overlap's first tick is a jump over.
        EXPECT_EQ(Message(), alongside ? "Whooopee!!" : "");
    }
}

TEST_F(TickEncounter, TheSparkGoesHalfWayBetweenTheCarsAndStaysUntilTheNextTick) {
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {
        {141, 150}, {142, 151}, {43, 101}, {44, 102}, {157, 158},
    };
    Play();
    for (const auto& [purdyLeft, sparkLeft] : cases) {
        SCOPED_TRACE(testing::Message() << "Purdy.Left " << purdyLeft);
        Place(purdyLeft, true);
        Ticks(1);
        EXPECT_EQ(Form1->Spark->Left(), sparkLeft);
        EXPECT_EQ(Form1->Spark->Top(), 226);
        EXPECT_TRUE(BumpedChaser);
        EXPECT_EQ(SpeedY, 0) << "a car at rest stays at rest";
        EXPECT_EQ(Message(), "I'm glad the Comet has this here roll cage!");
        App->PaintPending();
        const TBitmap& spark = Form1->Spark->Picture();
        for (int y = 0; y < spark.Height(); ++y)
            for (int x = 0; x < spark.Width(); ++x)
                ASSERT_EQ(Screen().Pixel(sparkLeft + x, 226 + y), spark.Pixel(x, y));
        // The next tick parks it, the cars no longer overlapping.
        Form1->Purdy->SetLeft(300);
        Ticks(1);
        EXPECT_EQ(Form1->Spark->Left(), -7);
    }
}

struct TClearanceCase {
    std::int16_t RookTop;
    std::int16_t PurdyTop; // after this tick's jiggle
    bool Low;
};

TEST_F(TickEncounter, EighteenPixelsAboveTheChaserIsStillLowAgainstIt) {
    const std::vector<TClearanceCase> cases = {
        {206, 224, true},
        {205, 224, false},
        {205, 223, true},
        {204, 223, false},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Rook.Top " << c.RookTop << " Purdy.Top " << c.PurdyTop);
        // On a later tick of the overlap, low against the chaser is a bounce.
        Place(90, true);
        Hover(c.RookTop);
        Form1->Purdy->SetTop(c.PurdyTop == 224 ? 223 : 224);
        Ticks(1);
        ASSERT_EQ(Form1->Rook->Top(), c.RookTop);
        ASSERT_EQ(Form1->Purdy->Top(), c.PurdyTop);
        EXPECT_EQ(Bounced(), c.Low);
        EXPECT_EQ(BumpedChaser, c.Low);
        if (c.Low) {
            EXPECT_EQ(Form1->Spark->Left(), 125);
        }

        // At the meeting, low against the chaser is a head-on collision.
        Place(90, false);
        Hover(c.RookTop);
        Form1->Purdy->SetTop(c.PurdyTop == 224 ? 223 : 224);
        const std::int16_t score = Score;
        const std::size_t boxes = Desk.Boxes().size();
        if (c.Low)
            Desk.ExpectBox(THeadlessDesktop::Ok(CrashBox));
        Ticks(1);
        EXPECT_EQ(Desk.Boxes().size(), boxes + (c.Low ? 1 : 0));
        EXPECT_EQ(Score, score - (c.Low ? 10 : 0));
        EXPECT_EQ(Message(), c.Low ? "And here we go again!" : "Whooopee!!");
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickEncounter, ACarHeldAtTop205IsClearOrLowAsTheChaserJiggles) {
    Play();
    Place(90, true);
    Form1->Purdy->SetTop(224);
    std::vector<std::int16_t> purdyTops;
    std::vector<bool> bounces;
    for (int tick = 0; tick < 6; ++tick) {
        Hover(205);
        BumpedChaser = false;
        Ticks(1);
        ASSERT_TRUE(Alongside);
        purdyTops.push_back(Form1->Purdy->Top());
        bounces.push_back(Bounced() && BumpedChaser);
    }
    EXPECT_THAT(purdyTops, ElementsAre(223, 224, 223, 224, 223, 224));
    EXPECT_THAT(bounces, ElementsAre(true, false, true, false, true, false));
}

struct TWarningCase {
    const char* Label;
    std::int16_t PurdyLeft;
    bool InTheAir;
    bool DogAboard;
    bool Shown;
};

TEST_F(TickEncounter, TheWarningShowsForAChaserJustAheadOfACarOnTheRoad) {
    const std::vector<TWarningCase> cases = {
        {"160", 160, false, false, false},       {"161", 161, false, false, true},
        {"200", 200, false, false, true},        {"229", 229, false, false, true},
        {"230", 230, false, false, false},       {"in the air", 200, true, false, false},
        {"dog aboard", 200, false, true, false},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Place(c.PurdyLeft, false);
        DogAboard = c.DogAboard;
        if (c.InTheAir)
            Hover(200);
        Ticks(1);
        EXPECT_EQ(Message(), c.Shown ? Warning : "");
    }
}

TEST_F(TickEncounter, TheWarningReplacesARemarkOfTheSameTick) {
    Play();
    Place(200, false);
    Rng.Queue(100, 4);
    Ticks(1);
    EXPECT_TRUE(ChaserActive) << "the chaser started in this tick";
    EXPECT_EQ(Rng.DrawCount(8), 1) << "its remark was drawn";
    EXPECT_EQ(Message(), Warning);
}

TEST_F(TickEncounter, AChaserComingAtAStandingCarIsAnnouncedOnSixOrSevenTicks) {
    const std::vector<std::pair<std::int16_t, int>> cases = {
        {70, 6}, {72, 7}, {79, 7}, {80, 6}, {300, 6}, {301, 7},
    };
    Start();
    for (const auto& [rookLeft, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "Rook.Left " << rookLeft);
        Replay();
        Rng.Queue(100, 4);
        Desk.ExpectBox(THeadlessDesktop::Ok(CrashBox));
        Form1->Rook->SetLeft(rookLeft);
        const std::size_t boxes = Desk.Boxes().size();
        int warnings = 0;
        while (Desk.Boxes().size() == boxes && TicksLeft > 1900) {
            // Cleared, so that a warning seen after the tick was written by it.
            Form1->Panel1->SetCaption("");
            Ticks(1);
            warnings += Message() == Warning;
        }
        EXPECT_EQ(warnings, expected);
        EXPECT_EQ(Score, -10) << "the meeting on the road was head-on";
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}
