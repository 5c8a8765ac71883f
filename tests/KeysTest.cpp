// The player's keys: Esc starting, pausing and resuming; K and L steering within bounds;
// Shift jumping from the road, its repeats and doomed draws; S showing the score; the name.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <cctype>
#include <optional>
#include <utility>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// A caption that no handler writes, so that a test sees whether a key touched the line.
const std::string Marker = "(untouched)";
// The line for the name that Start() leaves when it is given none; PauseLineName tries other
// names.
const std::string PauseLine = "It seems Jeb and Abner Vorn are in a bit of trouble...";

// The modes differ in the timer that runs: Timer1 when running, neither when paused, DogTimer
// alone in the episode.
enum class TMode { Running, Paused, DogEpisode };

} // namespace

// The keys on a started program: Start() has run, Rook stands at Left 100 on the road.
class Keys : public TGameFixture {
protected:
    // Left 100 is well inside the steering bounds of 0 and 400, so K and L both work until a test
    // moves the car or blocks it.
    void SetUp() override {
        Start();
        Form1->Rook->SetLeft(100);
        Form1->Spark->SetLeft(-7);
        App->ProcessMessages();
    }
    // Puts the game into the mode the way the player (or the episode) does.
    void Enter(TMode mode) {
        // A started program still waits for its first Esc, so Enter must be called once, before
        // any other Esc: one press runs the game and a second pauses it.
        switch (mode) {
        case TMode::Running:
            Press(VK_ESCAPE);
            break;
        case TMode::Paused:
            Press(VK_ESCAPE);
            Press(VK_ESCAPE);
            break;
        case TMode::DogEpisode:
            // The dialogue of the episode: DogTimer runs and the game tick stands.
            DogStep = 1;
            // The episode is set up by hand, without its approach. Press and Release let no
            // virtual time pass, so DogTimer does not fire and the step stays at 1 while a test
            // sends keys.
            Form1->DogTimer->SetInterval(600);
            Form1->DogTimer->SetEnabled(true);
            break;
        }
        // Guards against a test that passes in the wrong mode. A failure ends Enter but not the
        // test that called it.
        ASSERT_EQ(Form1->Timer1->Enabled(), mode == TMode::Running);
    }
    // Delivers key events at the current virtual time: no tick can come in between.
    void Press(TKey key, TShiftState shift = 0, bool repeat = false) {
        Desk.PostKeyDown(key, -1, shift, repeat);
        App->ProcessMessages();
    }
    void Release(TKey key, TShiftState shift = 0) {
        Desk.PostKeyUp(key, -1, shift);
        App->ProcessMessages();
    }
};

// One key event in one mode, with the state expected right after it, before any tick.
struct TKeyCase {
    const char* Label;
    TMode Mode;
    bool Down; // a press, else a release
    TKey Key;
    TShiftState Shift;
    // Chosen so that a change shows: K would set -3, so its rows begin at 3, and L's begin at -3.
    // A row where the key is refused expects the same value back.
    std::int16_t SpeedXBefore;
    // What follows; the message is the marker when nullopt.
    std::int16_t SpeedX;
    // -12 after an ordinary jump, and 0 where the car stays on the road.
    std::int16_t SpeedY;
    std::int16_t Score;
    bool Timer1;
    // An empty string differs from nullopt: the handler cleared the line, as on resuming, rather
    // than leaving it alone.
    std::optional<std::string> Message;
    // How many random numbers with the bound 50 the key drew: one for each jump.
    int JumpDraws;
};

// GoogleTest finds this by the argument's type and prints the label in a failure, not the raw
// bytes of the struct.
void PrintTo(const TKeyCase& c, std::ostream* os) {
    *os << c.Label;
}

class KeyCases : public Keys, public ::testing::WithParamInterface<TKeyCase> {};

// The state is set after Enter, because the Esc presses in Enter write the message line themselves
// and would overwrite the marker.
TEST_P(KeyCases, KeyActsOnlyAsItsModeAllows) {
    const TKeyCase& c = GetParam();
    Enter(c.Mode);
    // Not 0, so that a jump's point (8) and the shown "Score: 7" can both be told from a fresh
    // game.
    Score = 7;
    SpeedX = c.SpeedXBefore;
    Form1->Panel1->SetCaption(Marker);
    // Drops what was drawn while entering the mode, so that the count below belongs to this key.
    Rng.ClearLog();
    c.Down ? Press(c.Key, c.Shift) : Release(c.Key, c.Shift);
    EXPECT_EQ(SpeedX, c.SpeedX);
    EXPECT_EQ(SpeedY, c.SpeedY);
    EXPECT_EQ(Score, c.Score);
    // Nothing is queued, so the jump draws 0, which makes an ordinary jump; a draw of 10 would
    // doom it.
    EXPECT_FALSE(DoomedJump);
    EXPECT_EQ(Form1->Timer1->Enabled(), c.Timer1);
    EXPECT_EQ(Message(), c.Message.value_or(Marker));
    EXPECT_EQ(Rng.DrawCount(50), c.JumpDraws);
    // The handlers never move a sprite nor touch the episode's timer.
    EXPECT_EQ(Form1->Rook->Left(), 100);
    EXPECT_EQ(Form1->Rook->Top(), 224);
    EXPECT_EQ(Form1->DogTimer->Enabled(), c.Mode == TMode::DogEpisode);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryKeyInEveryMode, KeyCases,
    ::testing::Values(
        //        label                          mode              down   key        shift    before  speedX speedY score timer1 message               draws
        TKeyCase{"running Shift jumps",          TMode::Running,    true,  VK_SHIFT,  ssShift, 3,      3,     -12,   8,    true,  "YEEEE-HAH!!!",       1},
        TKeyCase{"running K steers left",        TMode::Running,    true,  VK_K,      0,       3,      -3,    0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running K with Shift held",    TMode::Running,    true,  VK_K,      ssShift, 3,      -3,    0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running L steers right",       TMode::Running,    true,  VK_L,      0,       -3,     3,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running S shows the score",    TMode::Running,    true,  VK_S,      0,       3,      3,     0,     7,    true,  "Score: 7",           0},
        TKeyCase{"running Esc pauses",           TMode::Running,    true,  VK_ESCAPE, 0,       3,      3,     0,     7,    false, PauseLine,            0},
        TKeyCase{"running A is ignored",         TMode::Running,    true,  VK_A,      0,       3,      3,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running Left arrow ignored",   TMode::Running,    true,  VK_LEFT,   0,       3,      3,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running K release stops",      TMode::Running,    false, VK_K,      0,       -3,     0,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running L release stops",      TMode::Running,    false, VK_L,      0,       3,      0,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running Shift release",        TMode::Running,    false, VK_SHIFT,  0,       3,      3,     0,     7,    true,  std::nullopt,         0},
        TKeyCase{"running Esc release",          TMode::Running,    false, VK_ESCAPE, 0,       3,      3,     0,     7,    true,  std::nullopt,         0},

        TKeyCase{"paused Shift does nothing",    TMode::Paused,     true,  VK_SHIFT,  ssShift, 3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"paused K does nothing",        TMode::Paused,     true,  VK_K,      0,       3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"paused L does nothing",        TMode::Paused,     true,  VK_L,      0,       -3,     -3,    0,     7,    false, std::nullopt,         0},
        TKeyCase{"paused S shows the score",     TMode::Paused,     true,  VK_S,      0,       3,      3,     0,     7,    false, "Score: 7",           0},
        TKeyCase{"paused Esc resumes",           TMode::Paused,     true,  VK_ESCAPE, 0,       3,      3,     0,     7,    true,  "",                   0},
        TKeyCase{"paused A is ignored",          TMode::Paused,     true,  VK_A,      0,       3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"paused K release stops",       TMode::Paused,     false, VK_K,      0,       -3,     0,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"paused L release stops",       TMode::Paused,     false, VK_L,      0,       3,      0,     0,     7,    false, std::nullopt,         0},

        TKeyCase{"dog Shift does nothing",       TMode::DogEpisode, true,  VK_SHIFT,  ssShift, 3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog K does nothing",           TMode::DogEpisode, true,  VK_K,      0,       3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog L does nothing",           TMode::DogEpisode, true,  VK_L,      0,       -3,     -3,    0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog S shows the score",        TMode::DogEpisode, true,  VK_S,      0,       3,      3,     0,     7,    false, "Score: 7",           0},
        TKeyCase{"dog Esc does nothing",         TMode::DogEpisode, true,  VK_ESCAPE, 0,       3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog A is ignored",             TMode::DogEpisode, true,  VK_A,      0,       3,      3,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog K release stops",          TMode::DogEpisode, false, VK_K,      0,       -3,     0,     0,     7,    false, std::nullopt,         0},
        TKeyCase{"dog L release stops",          TMode::DogEpisode, false, VK_L,      0,       3,      0,     0,     7,    false, std::nullopt,         0}),
    [](const ::testing::TestParamInfo<TKeyCase>& info) { return TestName(info.param.Label); });
// clang-format on

struct TJumpHeightCase {
    // Top grows downwards, so a smaller value is a higher car.
    std::int16_t RookTop;
    bool Jumps;
};

void PrintTo(const TJumpHeightCase& c, std::ostream* os) {
    *os << "Top " << c.RookTop;
}

class ShiftHeights : public Keys, public ::testing::WithParamInterface<TJumpHeightCase> {};

// No tick runs between setting the height and the press, so the handler sees exactly this Top. A
// refused Shift must leave the fall speed, the score, the draws and the message as they were.
TEST_P(ShiftHeights, JumpsOnlyFromTheRoad) {
    const TJumpHeightCase& c = GetParam();
    Enter(TMode::Running);
    Form1->Rook->SetTop(c.RookTop);
    SpeedY = 5; // falling, when in the air
    Press(VK_SHIFT, ssShift);
    EXPECT_EQ(Score, c.Jumps ? 1 : 0);
    EXPECT_EQ(SpeedY, c.Jumps ? -12 : 5);
    EXPECT_EQ(Rng.DrawCount(50), c.Jumps ? 1 : 0);
    // The Esc that started the game cleared the line, so it is empty when no jump writes to it.
    EXPECT_EQ(Message(), c.Jumps ? "YEEEE-HAH!!!" : "");
}

// The road is at 224, and 223 still counts as on it; 222 is the first height in the air.
INSTANTIATE_TEST_SUITE_P(RoadAndAir, ShiftHeights,
                         ::testing::Values(TJumpHeightCase{224, true}, TJumpHeightCase{223, true},
                                           TJumpHeightCase{222, false}, TJumpHeightCase{150, false},
                                           TJumpHeightCase{13, false}),
                         [](const ::testing::TestParamInfo<TJumpHeightCase>& info) {
                             // Test names may hold letters and digits but no minus sign, so this
                             // works for heights of 0 and above.
                             return "Top" + std::to_string(info.param.RookTop);
                         });

// Follows a doomed jump from the draw to the landing. One draw of 10 is queued, which dooms the
// jump and starts it at -20; with the queue then empty, the repeat draws 0 and sets the ordinary
// -12 without taking the doom back.
TEST_F(Keys, DoomedDrawAndAnAutoRepeatThatDrawsAgain) {
    Enter(TMode::Running);
    Rng.ClearLog();
    Rng.Queue(50, 10);
    Press(VK_SHIFT, ssShift);
    EXPECT_TRUE(DoomedJump);
    EXPECT_EQ(SpeedY, -20);
    EXPECT_EQ(Score, 1);
    EXPECT_EQ(Message(), "YEEEE-HAH!!!");
    // The key is held: its auto-repeat comes before any tick has lifted the car, starts the
    // jump again and draws again; the doom of the first draw stays.
    Press(VK_SHIFT, ssShift, true);
    EXPECT_TRUE(DoomedJump);
    EXPECT_EQ(SpeedY, -12);
    EXPECT_EQ(Score, 2);
    EXPECT_THAT(Rng.Draws(), ElementsAre(Pair(50, 10), Pair(50, 0)));

    // Once a tick has lifted the car, repeats do nothing.
    Ticks(1);
    // At 223 or below, the repeat would still count as a jump from the road, and the checks after
    // it would test nothing.
    ASSERT_LT(Form1->Rook->Top(), 223);
    Press(VK_SHIFT, ssShift, true);
    EXPECT_EQ(Score, 2);
    EXPECT_EQ(Rng.DrawCount(50), 2);

    // Both jumps scored, though the landing wrecks the car.
    ASSERT_TRUE(RunUntil([] { return !DoomedJump; }, 5000));
    // The end of the doom marks the landing. The car then stands at Left 190, though no key has
    // steered it from 100.
    EXPECT_EQ(Score, 2);
    EXPECT_EQ(Form1->Rook->Left(), 190);
    EXPECT_EQ(Message(), "And here we go again!");
}

// No time passes between the presses, so the car is still on the road for all three. Each one
// scores and sets the speed anew: the draws 10, 3, 10 end at -20, the speed of the last.
TEST_F(Keys, EveryRepeatOnTheRoadDrawsAndScores) {
    Enter(TMode::Running);
    Rng.Queue(50, 10);
    Rng.Queue(50, 3);
    Rng.Queue(50, 10);
    for (int i = 0; i < 3; ++i)
        Press(VK_SHIFT, ssShift, i > 0);
    EXPECT_EQ(Score, 3);
    EXPECT_EQ(SpeedY, -20);
    EXPECT_TRUE(DoomedJump);
    EXPECT_EQ(Rng.DrawCount(50), 3);
}

// A steering key pressed with the car at or next to an edge.
struct TBoundCase {
    const char* Label;
    std::int16_t RookLeft;
    TKey Key;
    // Opposite to what the key sets, so that a refused key and an accepted one end differently.
    std::int16_t SpeedXBefore;
    std::int16_t SpeedX;
};

void PrintTo(const TBoundCase& c, std::ostream* os) {
    *os << c.Label;
}

class SteeringBounds : public Keys, public ::testing::WithParamInterface<TBoundCase> {};

// K needs a Left above 0 and L a Left below 400. A refused key does not stop the car; it leaves
// the old speed in place.
TEST_P(SteeringBounds, SpeedIsSetOnlyInsideTheBounds) {
    const TBoundCase& c = GetParam();
    Enter(TMode::Running);
    Form1->Rook->SetLeft(c.RookLeft);
    SpeedX = c.SpeedXBefore;
    Press(c.Key);
    EXPECT_EQ(SpeedX, c.SpeedX);
    EXPECT_EQ(Form1->Rook->Left(), c.RookLeft);
}

// Each edge is tried on both sides of its limit, and also with the key that leads away from it,
// which must work or the car would be stuck there.
INSTANTIATE_TEST_SUITE_P(LeftAndRightEdges, SteeringBounds,
                         ::testing::Values(TBoundCase{"K at 0 refused", 0, VK_K, 3, 3},
                                           TBoundCase{"K at 1", 1, VK_K, 3, -3},
                                           TBoundCase{"L at 0", 0, VK_L, -3, 3},
                                           TBoundCase{"L at 399", 399, VK_L, -3, 3},
                                           TBoundCase{"L at 400 refused", 400, VK_L, -3, -3},
                                           TBoundCase{"K at 400", 400, VK_K, 3, -3}),
                         [](const ::testing::TestParamInfo<TBoundCase>& info) {
                             // GoogleTest wants names that are unique and free of spaces, so the
                             // labels must still differ once TestName has converted them.
                             return TestName(info.param.Label);
                         });

// Alongside is the game's own flag, set directly by the test and not worked out from the two cars'
// positions.
struct TBlockCase {
    const char* Label;
    bool Alongside;
    std::int16_t RookTop;
    std::int16_t PurdyTop;
    bool Allowed;
};

void PrintTo(const TBlockCase& c, std::ostream* os) {
    *os << c.Label;
}

class SteeringBlocked : public Keys, public ::testing::WithParamInterface<TBlockCase> {};

// Steering is blocked when the cars are alongside and Rook is less than 19 above Purdy. 206
// against 224 is 18 above and blocked; 205 against 224 is 19 and free; 205 against 223 is 18 again
// and blocked. So the height counts from Purdy and not from the road.
TEST_P(SteeringBlocked, OnlyAnOverlapLowAgainstPurdyBlocks) {
    const TBlockCase& c = GetParam();
    Enter(TMode::Running);
    Form1->Rook->SetTop(c.RookTop);
    Form1->Purdy->SetBounds(130, c.PurdyTop, 60, 20);
    // Set after Enter, with no tick before the presses, so the handler sees the value given here.
    Alongside = c.Alongside;
    for (TKey key : {VK_K, VK_L}) {
        SCOPED_TRACE(key == VK_K ? "K" : "L");
        // A car already moving the other way keeps moving when blocked.
        std::int16_t before = key == VK_K ? 3 : -3;
        SpeedX = before;
        Press(key);
        // An allowed K turns 3 into -3 and an allowed L turns -3 into 3; a blocked key leaves the
        // speed alone.
        EXPECT_EQ(SpeedX, c.Allowed ? -before : before);
        // Releasing the key stops the car all the same.
        Release(key);
        EXPECT_EQ(SpeedX, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OverlapAndHeight, SteeringBlocked,
    ::testing::Values(TBlockCase{"apart on the road", false, 224, 224, true},
                      TBlockCase{"alongside on the road", true, 224, 224, false},
                      TBlockCase{"alongside both at 223", true, 223, 223, false},
                      TBlockCase{"alongside 18 above is low", true, 206, 224, false},
                      TBlockCase{"alongside 19 above is clear", true, 205, 224, true},
                      TBlockCase{"alongside 205 over 223 is low", true, 205, 223, false},
                      TBlockCase{"alongside high above", true, 150, 223, true}),
    [](const ::testing::TestParamInfo<TBlockCase>& info) { return TestName(info.param.Label); });

// The keys are not tracked as held: the last press sets the direction, and the release of either
// key stops the car.
TEST_F(Keys, HoldingLThenPressingKReversesAndReleasingLStops) {
    Enter(TMode::Running);
    Press(VK_L);
    EXPECT_EQ(SpeedX, 3);
    Press(VK_K);
    EXPECT_EQ(SpeedX, -3);
    // L comes up while K is still held: the car stops until K's next press event.
    Release(VK_L);
    EXPECT_EQ(SpeedX, 0);
    // An auto-repeat steers just as a first press does, so a held K takes over again by itself.
    Press(VK_K, 0, true);
    EXPECT_EQ(SpeedX, -3);
    Release(VK_K);
    EXPECT_EQ(SpeedX, 0);
}

// K and L presses are ignored in a pause but their releases are not. Were the release lost, SpeedX
// would still be 3 on resuming, and the ticks would carry the car away from 100 with no key down.
TEST_F(Keys, ReleaseWhilePausedKeepsTheCarFromDriftingOnResume) {
    Enter(TMode::Running);
    Press(VK_L);
    Press(VK_ESCAPE);
    Release(VK_L);
    EXPECT_EQ(SpeedX, 0);
    Press(VK_ESCAPE);
    Ticks(5);
    EXPECT_EQ(Form1->Rook->Left(), 100);
}

// S is pressed here before the game has begun, so the score shows then too. The values include
// both ends of the 16-bit range; -32768 is the one whose positive does not fit in 16 bits.
TEST_F(Keys, ScoreShowsItsSign) {
    for (std::int16_t score : {std::int16_t(-5), std::int16_t(0), std::int16_t(37),
                               std::int16_t(-32768), std::int16_t(32767)}) {
        Score = score;
        Press(VK_S);
        EXPECT_EQ(Message(), "Score: " + std::to_string(score));
    }
}

TEST_F(Keys, EscStartsPausesAndResumesTheClock) {
    EXPECT_EQ(Message(), "Press (ESC) to begin");
    Press(VK_ESCAPE);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), "");
    // The pause then comes 20 ms into a period of 50. Had the timer kept that part, the first tick
    // after the resume would come after 30 ms, and the 49 ms below would show it.
    RunFor(120); // ticks at 50 and 100 ms
    EXPECT_EQ(TicksLeft, 1999);

    Press(VK_ESCAPE);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), PauseLine);
    // Long enough for 20 ticks, none of which may come.
    RunFor(1000);
    EXPECT_EQ(TicksLeft, 1999);

    Press(VK_ESCAPE);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), "");
    // A fresh period: the next tick comes a full 50 ms after the resume.
    RunFor(49);
    EXPECT_EQ(TicksLeft, 1999);
    RunFor(1);
    EXPECT_EQ(TicksLeft, 1998);
}

struct TPauseNameCase {
    std::string Name;
    std::string Line;
};

// Prints the length, since a name may be 240 characters long.
void PrintTo(const TPauseNameCase& c, std::ostream* os) {
    *os << "name of " << c.Name.size() << " characters";
}

// Built on TGameFixture and not on Keys, whose SetUp would have started the program already, with
// no name typed.
class PauseLineName : public TGameFixture, public ::testing::WithParamInterface<TPauseNameCase> {};

// Types the name at the prompt, then starts and pauses the game with two Esc presses, since the
// pause line is where the name shows.
TEST_P(PauseLineName, NamesThePlayerAndIsCutAt255) {
    Start(THeadlessDesktop::Type(GetParam().Name));
    Desk.PostKey(VK_ESCAPE);
    Desk.PostKey(VK_ESCAPE);
    App->ProcessMessages();
    EXPECT_EQ(Message(), GetParam().Line);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

// The last case fixes the cut: "It seems " is 9 characters, the name 240 and " and A" 6, which
// makes 255. An empty name is not replaced, so two spaces stand side by side.
INSTANTIATE_TEST_SUITE_P(
    Names, PauseLineName,
    ::testing::Values(
        TPauseNameCase{"Luke", "It seems Luke and Abner Vorn are in a bit of trouble..."},
        TPauseNameCase{"", "It seems  and Abner Vorn are in a bit of trouble..."},
        TPauseNameCase{std::string(240, 'n'), "It seems " + std::string(240, 'n') + " and A"}));

// The real episode, brought on by the tick's trigger: Esc is refused during the approach and
// the dialogue, S still works, and the episode itself starts the game again.
TEST_F(Keys, EscDoesNothingDuringTheDogEpisode) {
    Press(VK_ESCAPE);
    // The next draw with the bound 20000 gives 8, which brings the episode on in the first tick.
    Rng.Queue(20000, 8);
    std::int64_t start = Desk.NowMs();
    // Comes while the approach lets events through from inside the first tick.
    Desk.PostKey(VK_ESCAPE, start + 300);
    // A step of 1 or more means that the approach is over and the dialogue has begun, so the Esc
    // posted above has been dealt with by now.
    ASSERT_TRUE(RunUntil([] { return DogStep >= 1; }, 5000));
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->DogTimer->Enabled());
    EXPECT_EQ(TicksLeft, 2000);

    // In the dialogue.
    RunFor(700);
    // Makes sure that the keys below arrive in the middle of the dialogue, neither before its
    // second step nor near its end.
    ASSERT_GE(DogStep, 2);
    ASSERT_LT(DogStep, 4);
    std::string line = Message();
    Press(VK_ESCAPE);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), line);
    Score = -3;
    Press(VK_S);
    EXPECT_EQ(Message(), "Score: -3");
    // SpeedX is 0 before the press, so a K that got through would show as -3.
    Press(VK_K);
    EXPECT_EQ(SpeedX, 0);

    // Nobody presses Esc here: reaching step 50 stops DogTimer and starts Timer1 again. The count
    // is still 2000, as it was when the dialogue began, so the episode costs the player no ticks.
    ASSERT_TRUE(RunUntil([] { return DogStep == 50; }, 60000));
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_FALSE(Form1->DogTimer->Enabled());
    EXPECT_EQ(TicksLeft, 2000);
}
