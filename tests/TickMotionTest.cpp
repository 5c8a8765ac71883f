// Movement in a tick: steering short of the bounds, jump arcs and landings, the chaser's
// crossing, both cars jiggling on the road.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TickMotion : public TGameFixture {
protected:
    void Jump() {
        Desk.PostKey(VK_SHIFT);
        RunFor(0);
    }
    // Whether the window, once repainted, shows the part of the chaser that lies within it,
    // and nothing but sky in the columns from `from` up to the chaser.
    bool ShowsChaser(int from) {
        App->PaintPending();
        const TBitmap& picture = Form1->Purdy->Picture();
        const int left = Form1->Purdy->Left(), top = Form1->Purdy->Top();
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = from; x < std::min(left, 521); ++x)
                if (Screen().Pixel(x, top + y) != clGray)
                    return false;
            for (int x = std::max(left, 0); x < 521; ++x)
                if (Screen().Pixel(x, top + y) != picture.Pixel(x - left, y))
                    return false;
        }
        return true;
    }
};

struct TSidewaysCase {
    std::int16_t Start;
    TKey Key;
    std::int16_t AfterFirst;
    std::int16_t AfterSecond;
};

TEST_F(TickMotion, SidewaysMovesStopShortOfTheBoundsInsteadOfReachingThem) {
    const std::vector<TSidewaysCase> cases = {
        {4, VK_K, 1, 1},       {3, VK_K, 3, 3},       {2, VK_K, 2, 2},       {396, VK_L, 399, 399},
        {397, VK_L, 397, 397}, {399, VK_L, 399, 399}, {200, VK_K, 197, 194}, {200, VK_L, 203, 206},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.Start << " key " << char(c.Key));
        Form1->Rook->SetLeft(c.Start);
        Desk.PostKeyDown(c.Key);
        RunFor(0);
        Ticks(1);
        EXPECT_EQ(Form1->Rook->Left(), c.AfterFirst);
        Ticks(1);
        EXPECT_EQ(Form1->Rook->Left(), c.AfterSecond);
        Desk.PostKeyUp(c.Key);
        RunFor(0);
        Ticks(1);
        EXPECT_EQ(Form1->Rook->Left(), c.AfterSecond) << "stopped once released";
    }
}

struct TArcCase {
    const char* Label;
    int TicksBefore;      // ticks run before the key press: 1 leaves Top 223, 2 leaves 224
    bool Doomed;          // the jump's draw of [0, 50) is 10
    std::int16_t Highest; // Top at the top of the arc
    int FirstHighest;     // the arc is highest on this tick after the press and the next
    int Landing;          // tick after the press on which the car lands
};

TEST_F(TickMotion, JumpArcsRiseStallForATickAndLandOnTheirTick) {
    const std::vector<TArcCase> cases = {
        {"-12 from 223", 1, false, 146, 12, 25},
        {"-12 from 224", 2, false, 145, 12, 25},
        {"-20 from 223", 1, true, 14, 20, 41},
        {"-20 from 224", 2, true, 13, 20, 41},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Replay();
        Ticks(c.TicksBefore);
        const std::int16_t pressedAt = Form1->Rook->Top();
        ASSERT_EQ(pressedAt, c.TicksBefore == 1 ? 223 : 224);
        if (c.Doomed)
            Rng.Queue(50, 10);
        Jump();
        ASSERT_EQ(SpeedY, c.Doomed ? -20 : -12);

        std::vector<std::int16_t> tops;
        for (int tick = 1; tick < c.Landing; ++tick) {
            Ticks(1);
            tops.push_back(Form1->Rook->Top());
            ASSERT_LT(tops.back(), 223) << "still in the air on tick " << tick;
            ASSERT_FALSE(Form1->DeadRook->Visible());
        }
        const int peak = c.FirstHighest - 1;
        EXPECT_EQ(*std::min_element(tops.begin(), tops.end()), c.Highest);
        EXPECT_EQ(tops[peak], c.Highest);
        EXPECT_EQ(tops[peak + 1], c.Highest);
        for (int i = 1; i < int(tops.size()); ++i) {
            if (i <= peak) {
                EXPECT_LT(tops[i], tops[i - 1]) << "rising on tick " << i + 1;
            } else if (i > peak + 1) {
                EXPECT_GT(tops[i], tops[i - 1]) << "falling on tick " << i + 1;
            }
        }
        EXPECT_EQ(Message(), "YEEEE-HAH!!!");

        Ticks(1);
        EXPECT_EQ(Form1->Rook->Top(), 223);
        EXPECT_EQ(SpeedY, 0);
        if (c.Doomed) {
            // The landing wrecked the car: the wreck was towed off and a new car drove in.
            EXPECT_EQ(Form1->DeadRook->Left(), -61);
            EXPECT_FALSE(Form1->DeadRook->Visible());
            EXPECT_EQ(Form1->Rook->Left(), 190);
            EXPECT_FALSE(DoomedJump);
            EXPECT_EQ(Message(), "And here we go again!");
        } else {
            EXPECT_EQ(Form1->Rook->Left(), 72);
            EXPECT_EQ(Message(), "");
        }
        EXPECT_TRUE(Form1->Timer1->Enabled());
        Ticks(1);
        EXPECT_EQ(Form1->Rook->Top(), 224) << "back to the road jiggle";
        EXPECT_EQ(Score, 1);
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

struct TLandingCase {
    const char* Shown; // written to the message line during the jump; nullptr: S pressed
    const char* After; // the message line after the landing
};

TEST_F(TickMotion, LandingClearsOnlyTheExactJumpCry) {
    const std::vector<TLandingCase> cases = {
        {"YEEEE-HAH!!!", ""},           {"YEEEE-HAH!!! ", "YEEEE-HAH!!! "},
        {"YEEEE-HAH!!", "YEEEE-HAH!!"}, {"yeeee-hah!!!", "yeeee-hah!!!"},
        {"Whooopee!!", "Whooopee!!"},   {nullptr, "Score: 1"},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown ? c.Shown : "S key");
        Score = 0;
        Jump();
        Ticks(10);
        if (c.Shown) {
            Form1->Panel1->SetCaption(c.Shown);
        } else {
            Desk.PostKey(VK_S);
            RunFor(0);
        }
        Ticks(14);
        ASSERT_LT(Form1->Rook->Top(), 223);
        Ticks(1);
        ASSERT_EQ(Form1->Rook->Top(), 223);
        EXPECT_EQ(Message(), c.After);
    }
}

TEST_F(TickMotion, TheChaserCrossesInSixtyFiveMovesAndTheNextMayStartAsItLeaves) {
    // A chaser starts on the first tick and another on the tick the first one leaves.
    Rng.Queue(100, 4);
    Rng.Queue(100, 0, 64);
    Rng.Queue(100, 4);
    Rng.Queue(8, 1);
    Rng.Queue(8, 6);
    Play();

    Ticks(1);
    EXPECT_TRUE(ChaserActive);
    EXPECT_EQ(Form1->Purdy->Left(), 580) << "the first move comes with the next tick";
    EXPECT_EQ(Message(), "Quick, Abner, call Uncle Amos on the CB!");

    std::vector<int> lefts;
    for (int move = 1; move <= 64; ++move) {
        // The car jumps the chaser cleanly, so the pass runs to its end.
        if (Form1->Rook->Top() > 222 && SpeedY == 0 &&
            Form1->Purdy->Left() - Form1->Rook->Left() < 78 &&
            Form1->Purdy->Left() > Form1->Rook->Left())
            Desk.PostKey(VK_SHIFT);
        Ticks(1);
        ASSERT_EQ(Form1->Purdy->Left(), 580 - 10 * move) << "move " << move;
        ASSERT_TRUE(ChaserActive);
        // Its sixth move, to 520, brings it into the window, which is 521 pixels wide.
        if (move >= 4 && move <= 10) {
            EXPECT_EQ(Form1->Purdy->Left() < 521, move >= 6);
            EXPECT_TRUE(ShowsChaser(460)) << "move " << move;
        }
    }
    EXPECT_EQ(Form1->Purdy->Left(), -60) << "-60 is still on the road";
    EXPECT_EQ(Score, 1);

    // The 65th move takes it to -70: it leaves, is parked, scores, and the next one starts.
    Ticks(1);
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_TRUE(ChaserActive);
    EXPECT_EQ(Score, 11);
    EXPECT_EQ(Message(), "Wonder where he's goin'...");
    Ticks(1);
    EXPECT_EQ(Form1->Purdy->Left(), 570);
    EXPECT_EQ(Rng.DrawCount(8), 2);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickMotion, BothCarsJiggleOnTheRoadOnEveryTickTheChaserEvenWhenWaiting) {
    Play();
    std::vector<std::int16_t> rook, purdy;
    for (int tick = 0; tick < 4; ++tick) {
        Ticks(1);
        rook.push_back(Form1->Rook->Top());
        purdy.push_back(Form1->Purdy->Top());
    }
    EXPECT_THAT(rook, ElementsAre(223, 224, 223, 224));
    EXPECT_THAT(purdy, ElementsAre(223, 224, 223, 224));
    EXPECT_FALSE(ChaserActive);

    // The chaser's jiggle takes any other Top back to 224; the car in the air is left alone.
    Form1->Purdy->SetTop(100);
    Form1->Rook->SetTop(100);
    SpeedY = -1;
    Ticks(1);
    EXPECT_EQ(Form1->Purdy->Top(), 224);
    EXPECT_EQ(Form1->Rook->Top(), 100);
}
