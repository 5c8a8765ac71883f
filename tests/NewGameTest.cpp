// A new game: the name prompt before the window and its answers, the reset to the waiting
// state, the first frame, the centred main window and its close.

#include "GameFixture.h"

#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

// The pixels of a picture drawn at (left, top) on a frame.
bool PictureAt(const TBitmap& frame, const TBitmap& picture, int left, int top) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (frame.Pixel(left + x, top + y) != picture.Pixel(x, y))
                return false;
    return true;
}

} // namespace

class NewGame : public TGameFixture {};

TEST_F(NewGame, PromptComesBeforeTheWindowAndDefaultsToJeb) {
    Start();
    ASSERT_EQ(Desk.Boxes().size(), 1u);
    EXPECT_EQ(Desk.Boxes()[0].Role, TWindowRole::InputBox);
    EXPECT_EQ(Desk.Boxes()[0].Caption, "Tarnvel County Registrar");
    EXPECT_EQ(Desk.Boxes()[0].Text, "Please enter your name below.");
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(PlayerName, "Jeb");
    EXPECT_EQ(HighScore, -12000);
    EXPECT_EQ(LowScore, 0);
    EXPECT_TRUE(Desk.IsVisible(Main()));
    EXPECT_EQ(Desk.Caption(Main()), "Vorns of Tarnvel");
    // The program's own title, which the desktop shows for it beside the window's caption.
    EXPECT_EQ(Desk.ApplicationTitle(), "Tarnvel");
}

struct TNameCase {
    const char* Label;
    TBoxAnswer Answer;
    std::string Expected;
};

TEST_F(NewGame, EveryWayOfAnsweringThePromptGivesTheName) {
    const std::string long300(300, 'x');
    std::vector<TNameCase> cases = {
        {"OK unchanged", AcceptName(), "Jeb"},
        {"Cancel by Esc", THeadlessDesktop::Escape(TWindowRole::InputBox), "Jeb"},
        {"closed", THeadlessDesktop::CloseBox(TWindowRole::InputBox), "Jeb"},
        {"typed", THeadlessDesktop::Type("Bo"), "Bo"},
        {"empty", THeadlessDesktop::Type(""), ""},
        {"255 taken whole", THeadlessDesktop::Type(std::string(255, 'n')), std::string(255, 'n')},
        {"300 cut to 255", THeadlessDesktop::Type(long300), std::string(255, 'x')},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case is a fresh program.
        App.reset();
        InitializeVorns();
        RunOn(Desk);
        Start(c.Answer);
        EXPECT_EQ(PlayerName.Str(), c.Expected);
    }
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(NewGame, ResetPutsTheGameInWaitingState) {
    Start();
    EXPECT_EQ(SpeedY, 0);
    EXPECT_FALSE(ChaserActive);
    EXPECT_FALSE(DoomedJump);
    EXPECT_FALSE(Alongside);
    EXPECT_EQ(DogStep, 0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(TicksLeft, 2001);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), "Press (ESC) to begin");
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_EQ(Form1->Rook->Left(), 72);
    EXPECT_EQ(Form1->Rook->Top(), 224);
    EXPECT_EQ(Form1->Spark->Left(), 100);
    EXPECT_EQ(Form1->Spark->Top(), 226);
    EXPECT_EQ(Form1->Biscuit->Left(), 525);
    EXPECT_EQ(Form1->Indicator->Caption(), "");
    EXPECT_FALSE(Form1->DeadRook->Visible());
    EXPECT_FALSE(Form1->HeadRook->Visible());
    EXPECT_FALSE(Form1->HeadPurdy->Visible());
    EXPECT_EQ(Form1->DogTimer->Interval(), 1000);
    EXPECT_EQ(Form1->Timer1->Interval(), 50);
    // The generator was seeded once by the reset.
    EXPECT_EQ(Rng.Seeds().size(), 1u);
}

TEST_F(NewGame, EmptyNameAsksAgainAtTheNextReset) {
    Start(THeadlessDesktop::Type(""));
    EXPECT_TRUE(PlayerName.Empty());
    HighScore = 40;
    LowScore = -20;
    Desk.ExpectBox(THeadlessDesktop::Type("Luke"));
    Form1->FormCreate(Form1);
    EXPECT_EQ(PlayerName, "Luke");
    EXPECT_EQ(HighScore, -12000);
    EXPECT_EQ(LowScore, 0);
    // With a name, a reset asks nothing and keeps the scores.
    HighScore = 40;
    Form1->FormCreate(Form1);
    EXPECT_EQ(HighScore, 40);
    EXPECT_EQ(Desk.Boxes().size(), 2u);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(NewGame, FirstFrameShowsTheCarTheSparkAndTheGreenPanel) {
    Start();
    const TBitmap& frame = Screen();
    ASSERT_EQ(frame.Width(), 521);
    ASSERT_EQ(frame.Height(), 271);
    // Gray sky, green panel along the bottom 27 rows.
    EXPECT_EQ(frame.Pixel(300, 100), clGray);
    EXPECT_EQ(frame.Pixel(0, 0), clGray);
    EXPECT_EQ(frame.Pixel(2, 245), clGreen);
    EXPECT_EQ(frame.Pixel(518, 269), clGreen);
    // The car at (72, 224), with the spark drawn over it at (100, 226).
    TBitmap car = Form1->Rook->Picture();
    TBitmap withSpark = car;
    withSpark.Draw(100 - 72, 226 - 224, Form1->Spark->Picture(), {0, 0, 60, 20});
    EXPECT_TRUE(PictureAt(frame, withSpark, 72, 224));
    // Nothing but gray where the hidden and off-screen sprites would be.
    for (int x = 133; x < 521; ++x)
        for (int y = 200; y < 244; ++y)
            ASSERT_EQ(frame.Pixel(x, y), clGray) << x << "," << y;
    // The caption: dark text pixels in the middle of the panel, none at its ends.
    int dark = 0;
    for (int x = 150; x < 370; ++x)
        for (int y = 246; y < 270; ++y)
            dark += frame.Pixel(x, y) != clGreen;
    EXPECT_GT(dark, 50);
}

TEST_F(NewGame, MainWindowIsCentredAndItsCloseEndsTheProgram) {
    Desk.SetFrameExtents({3, 20, 3, 3});
    Start();
    TRect outer = Desk.OuterRect(Main());
    EXPECT_EQ(outer.Left, (1024 - (521 + 6)) / 2);
    EXPECT_EQ(outer.Top, (768 - (271 + 23)) / 2);
    Desk.PostClose(Main());
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_TRUE(App->Terminated());
}
