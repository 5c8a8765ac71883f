// The running commentary: each draw's remark, long names cut, which draws a tick makes and in
// what order.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using TDraws = std::vector<std::pair<std::int16_t, std::int16_t>>;

// RangeOf gives the range of the draw that picks each situation's remark, and Arrange puts the
// game into the state that brings it about, so a new situation needs a branch in both.
enum class TSituation {
    Start,    // a waiting chaser starts
    Bounce,   // the car, on the road, overlaps the chaser for a second tick
    JumpOver, // the car, high in the air, meets the chaser
    Leave,    // the chaser leaves the road with the dog aboard
};

// One tick's situation: the random draw that picks its remark, the value queued for it, and
// the remark expected in the message line.
struct TRemarkCase {
    TSituation Situation;
    bool DogAboard;
    // In the range [0, RangeOf(Situation)), or -1 where the remark is a fixed text: nothing is
    // queued then, and no draw of that range may happen.
    std::int16_t Value;
    std::string Text;
};

// The range doubles as the key by which the test finds the remark's draw in the tick's log, which
// works because the tick's other draws have the ranges 20000 and 100.
std::int16_t RangeOf(TSituation situation) {
    switch (situation) {
    case TSituation::Start:
        return 8;
    case TSituation::Bounce:
        return 7;
    case TSituation::JumpOver:
        return 6;
    case TSituation::Leave:
        return 4;
    }
    // Reached by no enumerator; it gives the function a value on the path after the switch.
    return 0;
}

} // namespace

class TickRemarks : public TGameFixture {
protected:
    // Takes the answer to the name box, so that a test can play under a name of its own. The
    // assertion leaves only this method when it fails; the calling test goes on.
    void Play(TBoxAnswer name = AcceptName()) {
        Start(std::move(name));
        PressEsc();
        RunFor(0);
        ASSERT_TRUE(Form1->Timer1->Enabled());
    }
    // The car on the road at Left 100, the chaser waiting, nothing under way.
    void Quiet() {
        // The cases share one running game, so whatever a former case may have left under way is
        // reset here. Neither the score nor the queued random values are touched: a test that
        // depends on them clears them itself.
        ChaserActive = false;
        DogAboard = false;
        // Any episode already had would suppress the tick's draw of 20000, as the case with
        // DogStep 50 shows.
        DogStep = 0;
        Alongside = false;
        BumpedChaser = false;
        SpeedX = 0;
        SpeedY = 0;
        Form1->Rook->SetLeft(100);
        Form1->Rook->SetTop(224);
        Form1->Purdy->SetLeft(580);
        Form1->Purdy->SetTop(224);
        Form1->Panel1->SetCaption("");
    }
    // The car stays at this height through the next tick (gravity brings SpeedY -1 to 0).
    void Hover(std::int16_t top) {
        Form1->Rook->SetTop(top);
        SpeedY = -1;
    }
    void Arrange(TSituation situation, bool dogAboard) {
        Quiet();
        DogAboard = dogAboard;
        switch (situation) {
        case TSituation::Start:
            // A 4 in the draw of 100 starts a waiting chaser; an unqueued draw gives 0, which does
            // not.
            Rng.Queue(100, 4);
            break;
        case TSituation::Bounce:
            // The chaser stands 20 pixels ahead of the car, near enough to overlap. Alongside says
            // that the overlap was there a tick ago; without it the tick would count as the first
            // meeting, which has other remarks.
            Form1->Purdy->SetLeft(120);
            Alongside = true;
            break;
        case TSituation::JumpOver:
            Form1->Purdy->SetLeft(120);
            Hover(100);
            break;
        case TSituation::Leave:
            ChaserActive = true;
            // The last position still on the road: the tick's move of 10 takes the chaser to -70,
            // where it leaves.
            Form1->Purdy->SetLeft(-60);
            break;
        }
    }
    // Runs one tick and gives the draws it made.
    TDraws Tick() {
        // Drops only the record of past draws. The values queued by the test beforehand stay and
        // are used up by this tick.
        Rng.ClearLog();
        Ticks(1);
        return Rng.Draws();
    }
};

TEST_F(TickRemarks, EveryValueOfEachDrawPicksItsRemark) {
    using S = TSituation;
    const std::vector<TRemarkCase> cases = {
        {S::Leave, true, 0, "I'd sure hate being stuck in a car with a dead dog."},
        {S::Leave, true, 1, "Well, hope he's grateful."},
        {S::Leave, true, 2, "Nice to do a kind turn to Purdy once in a while..."},
        {S::Leave, true, 3, "Hope he doesn't crash and lose Biscuit in a lake or somethin'."},
        {S::Start, false, 0, "Looks like Purdy's tryin' to cut us off!"},
        {S::Start, false, 1, "Quick, Abner, call Uncle Amos on the CB!"},
        {S::Start, false, 2, "Look out, Jeb, here comes another one!"},
        {S::Start, false, 3, "We'll have to cut him off by taking another shortcut!"},
        {S::Start, false, 4, "We've got trouble up ahead, Jeb... Never mind, it's just Purdy."},
        {S::Start, false, 5, "Here comes Virgil!"},
        {S::Start, false, 6, "Wonder where he's goin'..."},
        {S::Start, false, 7, "He's headed straight for the farm!"},
        {S::Start, true, -1, "Here he comes now! "},
        {S::Bounce, false, 0, "I'm glad the Comet has this here roll cage!"},
        {S::Bounce, false, 1, "And we just had some undercarriage work done on the Comet."},
        {S::Bounce, false, 2, "Whoops!  Sorry about that, Purdy."},
        {S::Bounce, false, 3, "Watch your driving, Jeb!"},
        {S::Bounce, false, 4, "Good thing this car is often driven by stunt doubles!"},
        {S::Bounce, false, 5, "What a horrendous crash!"},
        {S::Bounce, false, 6, "Sorry we \"scuffed your vehicle\", Purdy!"},
        {S::Bounce, true, -1, "Catch, Purdy!"},
        {S::JumpOver, false, 0, "Whooopee!!"},
        {S::JumpOver, false, 1, "Sorry, Purdy, we're on our way to foil a heist!"},
        {S::JumpOver, false, 2, "Ha ha!"},
        {S::JumpOver, false, 3, "Look out below!"},
        {S::JumpOver, false, 4, "Da da daa daa dadadada daa daa daaa daa!"},
        {S::JumpOver, false, 5, "Da da daa daa dadadada daa daa daaa daa!"},
        {S::JumpOver, true, -1, "Here! Catch Biscuit!"},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Arrange(c.Situation, c.DogAboard);
        const std::int16_t range = RangeOf(c.Situation);
        // Queued after Arrange, which for Start has queued the 4 that starts the chaser. The two
        // do not get in each other's way, as each value is queued for its own range.
        if (c.Value >= 0)
            Rng.Queue(range, c.Value);
        const TDraws draws = Tick();
        EXPECT_EQ(Message(), c.Text);
        int remarkDraws = 0;
        // Other draws of the tick are passed over here; their number and order are checked by the
        // test of whole ticks below.
        for (const auto& [r, v] : draws)
            if (r == range) {
                ++remarkDraws;
                EXPECT_EQ(v, c.Value);
            }
        // With the dog aboard these remarks are fixed texts and draw nothing.
        EXPECT_EQ(remarkDraws, c.Value >= 0 ? 1 : 0);
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(TickRemarks, RemarksWithALongNameAreCutAfterTheir255thCharacter) {
    // Short enough to be kept whole as a name, long enough to push each remark below past 255.
    // "Watch your driving, " takes 20 characters, so the cut leaves 235 of the 250 letters; the
    // warning keeps the whole name and ", WAT".
    const std::string name(250, 'N');
    struct TLongCase {
        TSituation Situation;
        std::int16_t Value; // -1: no remark, the warning
        std::string Full;
    };
    const std::vector<TLongCase> cases = {
        {TSituation::Start, 2, "Look out, " + name + ", here comes another one!"},
        {TSituation::Start, 4,
         "We've got trouble up ahead, " + name + "... Never mind, it's just Purdy."},
        {TSituation::Bounce, 3, "Watch your driving, " + name + "!"},
        {TSituation::Start, -1, name + ", WATCH OUT!!"},
    };
    Play(THeadlessDesktop::Type(name));
    ASSERT_EQ(PlayerName.Str(), name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Full);
        // Guards the case itself: a text of 255 characters or fewer would pass without being cut.
        ASSERT_GT(c.Full.size(), 255u);
        Arrange(c.Situation, false);
        if (c.Value >= 0) {
            Rng.Queue(RangeOf(c.Situation), c.Value);
        } else {
            // A standing chaser just ahead of the car.
            Rng.Clear();
            // Arrange queued a 4 that would start a chaser, and its remark would take the
            // warning's place, hence the clearing. The chaser then stands 100 pixels ahead of the
            // car at 100.
            Form1->Purdy->SetLeft(200);
        }
        Tick();
        EXPECT_EQ(Message().size(), 255u);
        EXPECT_EQ(Message(), c.Full.substr(0, 255));
    }
    // The remark that comes whole is shown whole.
    Arrange(TSituation::Start, false);
    Rng.Queue(8, 2);
    PlayerName = "Bo";
    Tick();
    EXPECT_EQ(Message(), "Look out, Bo, here comes another one!");
}

struct TDrawCase {
    const char* Label;
    // Runs after Quiet and the clearing of the queue, so it sets only what differs from a quiet
    // road.
    std::function<void()> Arrange;
    // Range and value of each draw, in the order made; a value not queued comes out as 0.
    TDraws Draws;
    const char* Message; // nullptr: not checked
};

TEST_F(TickRemarks, EachTickDrawsOnlyWhereItsStepsSayAndInTheirOrder) {
    Play();
    // The draw of 20000 comes only with the chaser waiting, the car on the road and DogStep at 0;
    // the first four cases take these conditions away one by one. The draw of 100 is made in each
    // case, even when its result can start nothing.
    const std::vector<TDrawCase> cases = {
        {"chaser waiting, car on the road", [&] {}, {{20000, 0}, {100, 0}}, ""},
        {"chaser under way",
         [&] {
             ChaserActive = true;
             Form1->Purdy->SetLeft(400);
         },
         {{100, 0}},
         nullptr},
        {"car in the air", [&] { Hover(150); }, {{100, 0}}, ""},
        {"dog episode had in this game", [&] { DogStep = 50; }, {{100, 0}}, ""},
        {"a chaser starts",
         [&] {
             Rng.Queue(100, 4);
             Rng.Queue(8, 3);
         },
         {{20000, 0}, {100, 4}, {8, 3}},
         "We'll have to cut him off by taking another shortcut!"},
        {"a chaser starts with the dog aboard",
         [&] {
             DogAboard = true;
             Rng.Queue(100, 4);
         },
         {{20000, 0}, {100, 4}},
         "Here he comes now! "},
        {"a 4 while the chaser is under way",
         [&] {
             ChaserActive = true;
             Form1->Purdy->SetLeft(400);
             Rng.Queue(100, 4);
         },
         {{100, 4}},
         ""},
        {"the chaser leaves without the dog",
         [&] {
             // Leaving the road is worth 10 points, and the message spells out the sum from the
             // score before it, so this case needs a score of 0 at its start.
             ChaserActive = true;
             Form1->Purdy->SetLeft(-60);
         },
         {{100, 0}},
         "10 = 0 + 10"},
        {"the chaser leaves with the dog and the next one starts",
         [&] {
             // Three steps in one tick: the leaving chaser's remark is drawn first, then the 4
             // starts the next chaser, whose remark replaces the first in the message line.
             ChaserActive = true;
             DogAboard = true;
             Form1->Purdy->SetLeft(-60);
             Rng.Queue(4, 2);
             Rng.Queue(100, 4);
             Rng.Queue(8, 1);
         },
         {{4, 2}, {100, 4}, {8, 1}},
         "Quick, Abner, call Uncle Amos on the CB!"},
        {"a bounce",
         [&] {
             ChaserActive = true;
             // The chaser is moving here, so the tick takes it from 130 to 120, the place where
             // Arrange stands it.
             Form1->Purdy->SetLeft(130);
             Alongside = true;
             Rng.Queue(7, 5);
         },
         {{100, 0}, {7, 5}},
         "What a horrendous crash!"},
        {"a bounce with the dog aboard",
         [&] {
             ChaserActive = true;
             DogAboard = true;
             Form1->Purdy->SetLeft(130);
             Alongside = true;
         },
         {{100, 0}},
         "Catch, Purdy!"},
        {"a jump over",
         [&] {
             ChaserActive = true;
             Form1->Purdy->SetLeft(130);
             Hover(100);
             Rng.Queue(6, 4);
         },
         {{100, 0}, {6, 4}},
         "Da da daa daa dadadada daa daa daaa daa!"},
        {"a meeting on the road with the dog aboard",
         [&] {
             ChaserActive = true;
             DogAboard = true;
             // Alongside stays false, so this is the first tick of the meeting and the dog is
             // handed over with another text than in the bounce above.
             Form1->Purdy->SetLeft(130);
         },
         {{100, 0}},
         "Here's Biscuit!"},
        {"a standing chaser met on the road with the dog aboard",
         [&] {
             // ChaserActive stays false: a chaser that merely stands there is met all the same,
             // but it counts as waiting, so the draw of 20000 is made too.
             DogAboard = true;
             Form1->Purdy->SetLeft(120);
         },
         {{20000, 0}, {100, 0}},
         "Here's Biscuit!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Quiet();
        // Must come before the case's own Arrange, which queues values; leftovers from a former
        // case would otherwise turn up in this tick's draws.
        Rng.Clear();
        c.Arrange();
        const TDraws draws = Tick();
        EXPECT_THAT(draws, ElementsAreArray(c.Draws));
        if (c.Message) {
            EXPECT_EQ(Message(), c.Message);
        }
        // Points won in this case must not show up in the sum that a later case expects.
        Score = 0;
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}
