// The end of a game: the verdict, the question and the summary, the quit request, Yes starting
// anew with the name and the scores, a whole game of 2001 ticks to the exit.

#include "GameFixture.h"
#include "Tarnvel.h"
#include "ui/runtime/RunTime.h"

#include <gmock/gmock.h>

#include <cctype>
#include <ostream>

using ::testing::IsEmpty;

namespace {

const std::string PlayAgain = "Play again?";

std::string Summary(const std::string& name, int high, int low) {
    return "Just FYI, " + name + ", your highest score was " + std::to_string(high) +
           ", and your lowest score was " + std::to_string(low) +
           ".  Thank you for playing the Vorns of Tarnvel game.";
}

std::string FirstScore(int score) {
    return "You scored " + std::to_string(score) + ".  Not bad for a first score, I suppose.";
}

// Every box of the end of a game is titled with the executable's file name.
TBoxAnswer Titled(TBoxAnswer answer, int delayMs = 0) {
    answer.Caption = "tarnvel";
    answer.DelayMs = delayMs;
    return answer;
}

} // namespace

// A program whose game is about to end: the next tick is the last.
class TheEnd : public TGameFixture {
protected:
    // Start-up with the name prompt answered, the car placed at Left 100.
    void Begin(TBoxAnswer nameAnswer = AcceptName()) {
        Start(std::move(nameAnswer));
        Form1->Rook->SetLeft(100);
    }
    // Starts the game with one tick left; the ending tick comes 50 ms later.
    void PlayLastTick(std::int16_t score) {
        Score = score;
        TicksLeft = 1;
        PressEsc();
        App->ProcessMessages();
        ASSERT_TRUE(Form1->Timer1->Enabled());
        LastTickAt = Desk.NowMs() + 50;
    }
    std::vector<TWindowRole> Roles() const {
        std::vector<TWindowRole> roles;
        for (const TShownBox& box : Desk.Boxes())
            roles.push_back(box.Role);
        return roles;
    }
    std::int64_t LastTickAt = 0;
};

// ---- The verdicts --------------------------------------------------------------------------

struct TVerdictCase {
    const char* Label;
    bool FirstGame;
    std::int16_t High, Low; // before the game, unless it is the first
    std::int16_t Score;
    std::string Verdict;
    std::int16_t HighAfter, LowAfter;
};

void PrintTo(const TVerdictCase& c, std::ostream* os) {
    *os << c.Label;
}

class Verdicts : public TheEnd, public ::testing::WithParamInterface<TVerdictCase> {};

TEST_P(Verdicts, OneVerdictThenTheQuestionThenTheSummary) {
    const TVerdictCase& c = GetParam();
    Begin();
    if (!c.FirstGame) {
        HighScore = c.High;
        LowScore = c.Low;
    }
    // The player takes half a second over the verdict: no tick may come meanwhile.
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(c.Verdict), 500));
    Desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(Summary("Jeb", c.HighAfter, c.LowAfter))));
    PlayLastTick(c.Score);

    EXPECT_EQ(RunToEnd(), 0);

    EXPECT_TRUE(App->Terminated());
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
    EXPECT_EQ(Roles(),
              (std::vector<TWindowRole>{TWindowRole::InputBox, TWindowRole::MessageBox,
                                        TWindowRole::QuestionBox, TWindowRole::MessageBox}));
    EXPECT_EQ(HighScore, c.HighAfter);
    EXPECT_EQ(LowScore, c.LowAfter);
    EXPECT_EQ(Score, c.Score);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(TicksLeft, 0);
    EXPECT_EQ(Form1->Indicator->Caption(), "0");
}

const std::string Well25 = "Well, Jeb, you scored 25.  That's not as good as your high score and "
                           "not as bad as your low score.  But keep tryin'.";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, Verdicts,
    ::testing::Values(
        TVerdictCase{"first game scoring 0",   true,  0,  0,  0,   FirstScore(0),   0,   0},
        TVerdictCase{"first game negative",    true,  0,  0,  -15, FirstScore(-15), -15, -15},
        TVerdictCase{"first game positive",    true,  0,  0,  42,  FirstScore(42),  42,  42},
        TVerdictCase{"new high",               false, 25, -5, 30,
                     "Congratulations, Cousin Jeb!  You scored 30, which is better than your old "
                     "high score of 25.", 30, -5},
        TVerdictCase{"new low",                false, 25, -5, -10,
                     "Terrible work!  Jeb, you did so bad that you scored -10, which is worse than "
                     "your old low score of -5.", 25, -10},
        TVerdictCase{"new high over one score", false, 5, 5, 6,
                     "Congratulations, Cousin Jeb!  You scored 6, which is better than your old "
                     "high score of 5.", 6, 5},
        TVerdictCase{"new low under one score", false, 5, 5, 4,
                     "Terrible work!  Jeb, you did so bad that you scored 4, which is worse than "
                     "your old low score of 5.", 5, 4},
        TVerdictCase{"equal to the high",      false, 25, -5, 25,  Well25, 25, -5},
        TVerdictCase{"equal to the low",       false, 25, -5, -5,
                     "Well, Jeb, you scored -5.  That's not as good as your high score and not as "
                     "bad as your low score.  But keep tryin'.", 25, -5},
        TVerdictCase{"between",                false, 25, -5, 10,
                     "Well, Jeb, you scored 10.  That's not as good as your high score and not as "
                     "bad as your low score.  But keep tryin'.", 25, -5},
        TVerdictCase{"equal to both",          false, 7,  7,  7,
                     "Well, Jeb, you scored 7.  That's not as good as your high score and not as "
                     "bad as your low score.  But keep tryin'.", 7, 7}),
    [](const ::testing::TestParamInfo<TVerdictCase>& info) { return TestName(info.param.Label); });
// clang-format on

TEST_F(TheEnd, VerdictAndSummaryWithALongNameAreCutAt255) {
    const std::string name(255, 'n');
    Begin(THeadlessDesktop::Type(name));
    ASSERT_EQ(PlayerName.Str(), name);
    HighScore = 25;
    LowScore = -5;
    const std::string congratulations = "Congratulations, Cousin ";
    const std::string justFyi = "Just FYI, ";
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(congratulations + name.substr(0, 255 - 24))));
    Desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(justFyi + name.substr(0, 255 - 10))));
    PlayLastTick(30);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
}

// ---- The answers to "Play again?" ----------------------------------------------------------

struct TNotYesCase {
    const char* Label;
    TBoxAnswer Answer;
};

void PrintTo(const TNotYesCase& c, std::ostream* os) {
    *os << c.Label;
}

class NotYes : public TheEnd, public ::testing::WithParamInterface<TNotYesCase> {};

TEST_P(NotYes, LeadsToTheSummaryAndTheQuitRequest) {
    Begin();
    HighScore = 25;
    LowScore = -5;
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok()));
    Desk.ExpectBox(Titled(GetParam().Answer));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(
        "Just FYI, Jeb, your highest score was 30, and your lowest score was -5.  Thank you for "
        "playing the Vorns of Tarnvel game.")));
    PlayLastTick(30);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_TRUE(App->Terminated());
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
    EXPECT_EQ(Desk.Boxes().size(), 4u);
    // No new game was set up.
    EXPECT_EQ(TicksLeft, 0);
    EXPECT_EQ(Score, 30);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfDeclining, NotYes,
    ::testing::Values(
        TNotYesCase{"No", THeadlessDesktop::No(PlayAgain)},
        TNotYesCase{"Esc", THeadlessDesktop::Escape(TWindowRole::QuestionBox, PlayAgain)},
        TNotYesCase{"closed", THeadlessDesktop::CloseBox(TWindowRole::QuestionBox, PlayAgain)}),
    [](const ::testing::TestParamInfo<TNotYesCase>& info) { return TestName(info.param.Label); });

TEST_F(TheEnd, YesStartsANewGameKeepingTheNameAndTheScores) {
    Begin();
    HighScore = 25;
    LowScore = -5;
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok()));
    Desk.ExpectBox(Titled(THeadlessDesktop::Yes(PlayAgain)));
    PlayLastTick(30);
    Ticks(1);

    EXPECT_FALSE(App->Terminated());
    EXPECT_EQ(Desk.Boxes().size(), 3u); // no name prompt
    EXPECT_EQ(PlayerName, "Jeb");
    EXPECT_EQ(HighScore, 30);
    EXPECT_EQ(LowScore, -5);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_EQ(Form1->Indicator->Caption(), "0");
    EXPECT_EQ(Message(), "Press (ESC) to begin");
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_EQ(Form1->Rook->Left(), 100);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    RunFor(1000);
    EXPECT_EQ(TicksLeft, 2001);

    // The next game is judged against the kept scores.
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(Well25)));
    Desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(Summary("Jeb", 30, -5))));
    PlayLastTick(25);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
}

TEST_F(TheEnd, YesWithAnEmptyNameAsksAgainAndForgetsTheScores) {
    Begin(THeadlessDesktop::Type(""));
    ASSERT_TRUE(PlayerName.Empty());

    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(FirstScore(12))));
    Desk.ExpectBox(Titled(THeadlessDesktop::Yes(PlayAgain)));
    TBoxAnswer prompt = THeadlessDesktop::Type("");
    prompt.Caption = "Tarnvel County Registrar";
    Desk.ExpectBox(prompt);
    PlayLastTick(12);
    Ticks(1);
    EXPECT_EQ(Desk.Boxes().size(), 4u);
    EXPECT_EQ(Desk.Boxes().back().Role, TWindowRole::InputBox);
    EXPECT_TRUE(PlayerName.Empty());
    EXPECT_EQ(HighScore, -12000);
    EXPECT_EQ(LowScore, 0);

    // So the next game is a first game again, however it goes.
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(FirstScore(-40))));
    Desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(Summary("", -40, -40))));
    PlayLastTick(-40);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.AnswersLeft(), 0u);
}

// A steering key released while a box has the keyboard never reaches the game, so the car
// keeps its speed into the next game.
TEST_F(TheEnd, ReleaseDuringTheVerdictIsLostToTheGame) {
    Begin();
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(FirstScore(0)), 100));
    Desk.ExpectBox(Titled(THeadlessDesktop::Yes(PlayAgain)));
    PlayLastTick(0);
    Desk.PostKeyDown(VK_L);
    App->ProcessMessages();
    Desk.PostKeyUp(VK_L, LastTickAt + 50);
    Ticks(1);
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_EQ(SpeedX, 3);
    EXPECT_EQ(Form1->Rook->Left(), 103); // moved by the ending tick

    PressEsc();
    Ticks(1);
    EXPECT_EQ(Form1->Rook->Left(), 106);
    Desk.PostKeyUp(VK_L);
    App->ProcessMessages();
    EXPECT_EQ(SpeedX, 0);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

// ---- After the quit request ----------------------------------------------------------------

// The ending tick goes on after "No": here it meets the sheriff head-on. The crash runs to its
// end, its box closes at once unseen, and the program then ends.
TEST_F(TheEnd, HeadOnAfterNoRunsToItsEndWithoutItsBox) {
    Begin();
    HighScore = 50;
    LowScore = -5;
    Form1->Rook->SetTop(224);
    Form1->Purdy->SetLeft(165);
    ChaserActive = true;
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok()));
    Desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
    Desk.ExpectBox(Titled(THeadlessDesktop::Ok(Summary("Jeb", 50, -5))));
    PlayLastTick(20);

    EXPECT_EQ(RunToEnd(), 0);

    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Desk.Boxes().size(), 4u); // the crash box never came up
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(Form1->Rook->Left(), 190);
    EXPECT_TRUE(Form1->Rook->Visible());
    EXPECT_EQ(Form1->HeadRook->Left(), -61);
    EXPECT_FALSE(Form1->HeadRook->Visible());
    EXPECT_FALSE(Form1->HeadPurdy->Visible());
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_EQ(Message(), "And here we go again!");
    // Every step was held: 18 of the bounce, 22 of the chaser driving off from 155, 116 of
    // towing from 55, 35 of the new car.
    EXPECT_EQ(Desk.NowMs(), LastTickAt + 16 * (18 + 22 + 116 + 35));
}

// ---- A whole run of the program ------------------------------------------------------------

TEST(TheWholeProgram, PlaysOneGameOf2001TicksAndExitsWithZero) {
    THeadlessDesktop desk;
    TGlyphFontEngine fonts;
    TScriptedRandom rng;
    InitializeVorns();
    SetRandomGenerator(&rng);
    int code = -1;
    {
        TApplication app(desk, fonts);
        desk.ExpectBox(THeadlessDesktop::Type("Bo"));
        desk.ExpectBox(Titled(THeadlessDesktop::Ok(FirstScore(0))));
        desk.ExpectBox(Titled(THeadlessDesktop::No(PlayAgain)));
        desk.ExpectBox(Titled(THeadlessDesktop::Ok(Summary("Bo", 0, 0))));
        desk.PostKey(VK_ESCAPE, 1000);
        code = Tarnvel(app);
        EXPECT_TRUE(app.Terminated());
        EXPECT_EQ(TicksLeft, 0);
        EXPECT_EQ(Form1->Indicator->Caption(), "0");
    }
    SetRandomGenerator(nullptr);
    InitializeVorns();
    EXPECT_EQ(code, 0);
    EXPECT_THAT(desk.Failures(), IsEmpty());
    EXPECT_EQ(desk.AnswersLeft(), 0u);
    EXPECT_EQ(desk.NowMs(), 1000 + 2001 * 50);
}
