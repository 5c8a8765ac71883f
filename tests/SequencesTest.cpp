// The scoring, crash and car-replacement sequences: the sum shown then stored, every step one
// held frame, the wrecks, the crash box and its keys, long names cut.

#include "ForwardingDesktop.h"
#include "GameFixture.h"

#include <gmock/gmock.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The headless back end, passed through, with a look at every frame as it is presented.
class TRecordingDesktop : public TForwardingDesktop {
public:
    explicit TRecordingDesktop(THeadlessDesktop& inner)
        : TForwardingDesktop(inner), FInner(inner) {}

    std::function<void(TWindowId, const TBitmap&)> OnPresent;
    std::function<void(TWindowId)> OnShow;

    void ShowWindow(TWindowId w, int left, int top, TPlacement placement) override {
        bool shown = FInner.IsVisible(w);
        FInner.ShowWindow(w, left, top, placement);
        if (OnShow && !shown)
            OnShow(w);
    }
    void Present(TWindowId w, const TBitmap& frame, const std::vector<TRect>& changed) override {
        FInner.Present(w, frame, changed);
        if (OnPresent)
            OnPresent(w, frame);
    }

private:
    THeadlessDesktop& FInner;
};

// A sprite as the game holds it when a frame is presented, and whether the frame shows it.
struct TSprite {
    std::int16_t Left;
    std::int16_t Top;
    bool Visible;
    bool Drawn; // its whole picture is in the frame at its place

    bool operator==(const TSprite&) const = default;
};

// What one presented frame of the main window shows.
struct TShot {
    std::int64_t At;
    std::string Message;
    std::uint64_t PanelPixels; // a digest of the message line's pixels in the frame
    bool Timer1;
    std::int16_t Score;
    TSprite Rook, Purdy, DeadRook, HeadRook, HeadPurdy;
};

bool PictureAt(const TBitmap& frame, const TBitmap& picture, int left, int top) {
    if (left < 0 || top < 0 || left + picture.Width() > frame.Width() ||
        top + picture.Height() > frame.Height())
        return false;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (frame.Pixel(left + x, top + y) != picture.Pixel(x, y))
                return false;
    return true;
}

TSprite Look(const TImage& image, const TBitmap& frame) {
    return {image.Left(), image.Top(), image.Visible(),
            image.Visible() && PictureAt(frame, image.Picture(), image.Left(), image.Top())};
}

std::uint64_t PanelDigest(const TBitmap& frame) {
    std::uint64_t digest = 1469598103934665603ull;
    for (int y = 244; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            digest = (digest ^ frame.Pixel(x, y)) * 1099511628211ull;
    return digest;
}

bool SameRow(const TSprite& a, const TSprite& b) {
    return a.Visible && b.Visible && a.Left < b.Left + 60 && b.Left < a.Left + 60;
}

// The message lines in the order the frames showed them, each once per run.
std::vector<std::string> Lines(const std::vector<TShot>& shots) {
    std::vector<std::string> lines;
    for (const TShot& shot : shots)
        if (lines.empty() || lines.back() != shot.Message)
            lines.push_back(shot.Message);
    return lines;
}

const std::string DarnIt = "Darn it, Abner, we destroyed another Vantrel.";
const std::string OutWithTheOld = "Out with the old, in with the new...";
const std::string HereWeGo = "And here we go again!";
const std::string CrashLine = "****CRASH!!!****";
const std::string CrashBox = "You just destroyed yet another '69 Orlick Vantrel just to do a cool "
                             "stunt.  I hope you're happy.";

} // namespace

// The program on the recording back end. Recording starts at Record(): every frame presented
// for the main window from then on is a shot, and the state is noted whenever a box comes up.
class Sequences : public TGameFixture {
protected:
    Sequences() : Recorder(Desk) {
        RunOn(Recorder);
        Recorder.OnPresent = [this](TWindowId window, const TBitmap& frame) {
            if (FRecording && window == Main())
                Shots.push_back(Shoot(frame));
        };
        Recorder.OnShow = [this](TWindowId window) {
            if (FRecording && window != Main()) {
                BoxShownAfter.push_back(Shots.size());
                AtBox.push_back(Shoot(Desk.Frame(Main())));
            }
        };
    }
    ~Sequences() override { App.reset(); }

    void SetUp() override {
        Start();
        // Where a game tick leaves the spark, out of the way of the cars.
        Form1->Spark->SetLeft(-7);
        App->ProcessMessages();
    }

    // Nothing is pending on the screen when recording starts.
    void Record() {
        App->ProcessMessages();
        Shots.clear();
        FRecording = true;
        PresentsBefore = Desk.PresentCount(Main());
        StartedAt = Desk.NowMs();
    }

    TShot Shoot(const TBitmap& frame) {
        return {Desk.NowMs(),
                Message(),
                PanelDigest(frame),
                Form1->Timer1->Enabled(),
                Score,
                Look(*Form1->Rook, frame),
                Look(*Form1->Purdy, frame),
                Look(*Form1->DeadRook, frame),
                Look(*Form1->HeadRook, frame),
                Look(*Form1->HeadPurdy, frame)};
    }

    int Presented() const { return Desk.PresentCount(Main()) - PresentsBefore; }

    TRecordingDesktop Recorder;
    std::vector<TShot> Shots;
    std::vector<std::size_t> BoxShownAfter; // the number of main-window shots before each box
    std::vector<TShot> AtBox;               // the state when each box was presented
    int PresentsBefore = 0;
    std::int64_t StartedAt = 0;

private:
    bool FRecording = false;
};

// ---- Scorebn -------------------------------------------------------------------------------

struct TScoreCase {
    std::int16_t Score;
    std::int16_t Bonus;
    std::string Line;
    std::int16_t Stored;
};

void PrintTo(const TScoreCase& c, std::ostream* os) {
    *os << c.Score << " + " << c.Bonus;
}

class ScorebnCases : public Sequences, public ::testing::WithParamInterface<TScoreCase> {};

TEST_P(ScorebnCases, ShowsTheSumThenStoresIt) {
    const TScoreCase& c = GetParam();
    Score = c.Score;
    TicksLeft = 1234;
    SpeedX = 3;
    ChaserActive = true;
    BumpedChaser = true;
    Record();
    Form1->Scorebn(c.Bonus);
    EXPECT_EQ(Message(), c.Line);
    EXPECT_EQ(Score, c.Stored);
    // Nothing else changes: no step is painted, the clock and the game's timer stand.
    EXPECT_EQ(Presented(), 0);
    EXPECT_EQ(Desk.NowMs(), StartedAt);
    EXPECT_EQ(TicksLeft, 1234);
    EXPECT_EQ(SpeedX, 3);
    EXPECT_TRUE(ChaserActive);
    EXPECT_TRUE(BumpedChaser);
    EXPECT_FALSE(Form1->Timer1->Enabled());
}

INSTANTIATE_TEST_SUITE_P(PenaltiesAndBonuses, ScorebnCases,
                         ::testing::Values(TScoreCase{3, -5, "-2 = 3 + -5", -2},
                                           TScoreCase{0, 10, "10 = 0 + 10", 10},
                                           TScoreCase{20, 10, "30 = 20 + 10", 30},
                                           TScoreCase{-20, -5, "-25 = -20 + -5", -25},
                                           TScoreCase{-7, 10, "3 = -7 + 10", 3}));

// ---- Thingy --------------------------------------------------------------------------------

// What a car replacement must look like, step by step, from where it starts.
struct TReplacement {
    std::int16_t RookLeft;            // where the car was wrecked
    std::optional<std::int16_t> From; // the chaser's Left when it is under way
    bool PurdyVisible;                // whether the chaser is shown while it drives off
    int DriveOffSteps;
    std::int16_t PurdyEnd;
    int TowSteps;
    bool HeadPurdyVisible; // the chaser's wreck stands until the drive-off has run
};

// Checks the shots of one run of Thingy against the expected steps, for the given wreck.
void ExpectReplacement(const std::vector<TShot>& shots, const TReplacement& r,
                       TSprite TShot::*wreck) {
    const int total = r.DriveOffSteps + r.TowSteps + 35;
    ASSERT_EQ(int(shots.size()), total);
    int i = 0;
    for (int step = 1; step <= r.DriveOffSteps; ++step, ++i) {
        SCOPED_TRACE("drive-off step " + std::to_string(step));
        const TShot& s = shots[i];
        EXPECT_EQ(s.Message, DarnIt);
        EXPECT_EQ(s.Purdy.Left, *r.From - 10 * step);
        EXPECT_EQ(s.Purdy.Visible, r.PurdyVisible);
        EXPECT_EQ(s.HeadPurdy.Visible, r.HeadPurdyVisible);
        EXPECT_EQ((s.*wreck).Left, r.RookLeft);
        EXPECT_TRUE((s.*wreck).Visible);
        EXPECT_FALSE(s.Rook.Visible);
        // A chaser that is shown is seen where it is, unless it passes behind the wreck.
        if (r.PurdyVisible && s.Purdy.Left >= 0 && s.Purdy.Left <= 521 - 60 &&
            !SameRow(s.Purdy, s.*wreck)) {
            EXPECT_TRUE(s.Purdy.Drawn);
        }
    }
    if (r.DriveOffSteps > 0) {
        EXPECT_EQ(shots[i - 1].Purdy.Left, r.PurdyEnd);
    }
    for (int step = 1; step <= r.TowSteps; ++step, ++i) {
        SCOPED_TRACE("tow step " + std::to_string(step));
        const TShot& s = shots[i];
        EXPECT_EQ(s.Message, DarnIt);
        EXPECT_EQ((s.*wreck).Left, r.RookLeft - step);
        EXPECT_TRUE((s.*wreck).Visible);
        EXPECT_EQ(s.Purdy.Left, 580);
        EXPECT_TRUE(s.Purdy.Visible);
        EXPECT_FALSE(s.HeadPurdy.Visible);
        EXPECT_FALSE(s.Rook.Visible);
        if ((s.*wreck).Left >= 0) {
            EXPECT_TRUE((s.*wreck).Drawn);
        }
    }
    EXPECT_EQ((shots[i - 1].*wreck).Left, -61);
    std::int16_t left = -440;
    for (int k = 35; k >= 1; --k, ++i) {
        SCOPED_TRACE("drive-in step " + std::to_string(36 - k));
        const TShot& s = shots[i];
        left = std::int16_t(left + k);
        EXPECT_EQ(s.Message, OutWithTheOld);
        EXPECT_EQ(s.Rook.Left, left);
        EXPECT_TRUE(s.Rook.Visible);
        EXPECT_FALSE((s.*wreck).Visible);
        EXPECT_EQ((s.*wreck).Left, -61);
        if (left >= 0) {
            EXPECT_TRUE(s.Rook.Drawn);
        }
    }
    EXPECT_EQ(shots.back().Rook.Left, 190);
    for (const TShot& s : shots) {
        // The game clock stands for the whole sequence, and nothing moves up or down.
        ASSERT_FALSE(s.Timer1);
        ASSERT_EQ(s.Rook.Top, shots.front().Rook.Top);
        ASSERT_EQ(s.Purdy.Top, shots.front().Purdy.Top);
    }
    // The message line on the screen changes exactly when its text does.
    for (std::size_t j = 1; j < shots.size(); ++j)
        ASSERT_EQ(shots[j].PanelPixels == shots[j - 1].PanelPixels,
                  shots[j].Message == shots[j - 1].Message)
            << "shot " << j;
}

struct TThingyCase {
    const char* Label;
    TReplacement Expect;
};

void PrintTo(const TThingyCase& c, std::ostream* os) {
    *os << c.Label;
}

class ThingyCases : public Sequences, public ::testing::WithParamInterface<TThingyCase> {};

// A landing from a doomed jump, as the tick calls it.
TEST_P(ThingyCases, EveryStepIsOneHeldFrame) {
    const TReplacement& r = GetParam().Expect;
    PressEsc();
    App->ProcessMessages();
    Form1->Rook->SetLeft(r.RookLeft);
    Form1->Rook->SetTop(223);
    ChaserActive = r.From.has_value();
    if (r.From)
        Form1->Purdy->SetLeft(*r.From);
    DoomedJump = true;
    SpeedX = 3;
    SpeedY = -4;
    TicksLeft = 777;
    DogAboard = true;
    BumpedChaser = true;
    Alongside = true;
    Score = 12;
    Record();

    Form1->Thingy(Form1->DeadRook);

    ExpectReplacement(Shots, r, &TShot::DeadRook);
    // Each step is presented once and held for one display frame of 16 ms.
    const int steps = r.DriveOffSteps + r.TowSteps + 35;
    EXPECT_EQ(Presented(), steps);
    EXPECT_EQ(Desk.NowMs() - StartedAt, 16 * steps);

    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), HereWeGo);
    EXPECT_FALSE(ChaserActive);
    EXPECT_FALSE(DoomedJump);
    EXPECT_EQ(Form1->Purdy->Left(), 580);
    EXPECT_TRUE(Form1->Purdy->Visible());
    EXPECT_FALSE(Form1->HeadPurdy->Visible());
    EXPECT_FALSE(Form1->DeadRook->Visible());
    EXPECT_TRUE(Form1->Rook->Visible());
    EXPECT_EQ(Form1->Rook->Top(), 223);
    // No other game state changes.
    EXPECT_EQ(SpeedX, 3);
    EXPECT_EQ(SpeedY, -4);
    EXPECT_EQ(TicksLeft, 777);
    EXPECT_TRUE(DogAboard);
    EXPECT_TRUE(BumpedChaser);
    EXPECT_TRUE(Alongside);
    EXPECT_EQ(Score, 12);

    // The last line reaches the screen with the next paint of the loop, and the first tick
    // comes a full period after the sequence.
    App->ProcessMessages();
    EXPECT_THAT(Lines(Shots), ElementsAre(DarnIt, OutWithTheOld, HereWeGo));
    EXPECT_NE(Shots.back().PanelPixels, Shots[Shots.size() - 2].PanelPixels);
    std::int64_t end = Desk.NowMs();
    RunFor(49);
    EXPECT_EQ(TicksLeft, 777);
    RunUntil([] { return TicksLeft != 777; });
    EXPECT_EQ(Desk.NowMs(), end + 50);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DriveOffTowAndDriveIn, ThingyCases,
    ::testing::Values(
        //                                   rook  chaser  shown  off  end  tow  headPurdy
        TThingyCase{"no chase",            {100, {},     true,  0,   0,   161, false}},
        TThingyCase{"chaser already gone", {100, -65,    true,  1,   -75, 161, false}},
        TThingyCase{"chaser from 300",     {100, 300,    true,  37,  -70, 161, false}},
        TThingyCase{"chaser from 299",     {100, 299,    true,  36,  -61, 161, false}},
        TThingyCase{"chaser from -60",     {100, -60,    true,  1,   -70, 161, false}},
        TThingyCase{"wreck at the left",   {1,   580,    true,  65,  -70, 62,  false}},
        TThingyCase{"wreck at the right",  {399, 520,    true,  59,  -70, 460, false}}),
    [](const ::testing::TestParamInfo<TThingyCase>& info) {
        std::string name;
        for (char c : std::string(info.param.Label))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
// clang-format on

// ---- HeadOn --------------------------------------------------------------------------------

struct THeadOnCase {
    std::int16_t RookLeft;
    std::int16_t PurdyLeft;
};

void PrintTo(const THeadOnCase& c, std::ostream* os) {
    *os << "Rook at " << c.RookLeft << ", Purdy at " << c.PurdyLeft;
}

class HeadOnCases : public Sequences, public ::testing::WithParamInterface<THeadOnCase> {};

TEST_P(HeadOnCases, WrecksBounceApartThenTheBoxThenTheReplacement) {
    const THeadOnCase& c = GetParam();
    PressEsc();
    App->ProcessMessages();
    Form1->Rook->SetLeft(c.RookLeft);
    Form1->Purdy->SetLeft(c.PurdyLeft);
    ChaserActive = true;
    Score = 7;
    TicksLeft = 900;
    TBoxAnswer ok = THeadlessDesktop::Ok(CrashBox);
    ok.Caption = "tarnvel";
    ok.DelayMs = 2000; // the player reads it for a while
    Desk.ExpectBox(ok);
    Record();

    Form1->HeadOn();

    EXPECT_THAT(BoxFailures(), IsEmpty());
    ASSERT_EQ(Desk.Boxes().size(), 2u);
    EXPECT_EQ(Desk.Boxes()[1].Role, TWindowRole::MessageBox);
    ASSERT_EQ(BoxShownAfter.size(), 1u);
    ASSERT_GE(BoxShownAfter[0], 18u);

    // The bounce: 18 frames, the wrecks moving in turn, slowing from 9 pixels to 1.
    std::int16_t rookWreck = c.RookLeft, purdyWreck = c.PurdyLeft;
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE("bounce " + std::to_string(i));
        const TShot& left = Shots[2 * (i - 1)];
        const TShot& right = Shots[2 * (i - 1) + 1];
        rookWreck = std::int16_t(rookWreck - (10 - i));
        EXPECT_EQ(left.HeadRook.Left, rookWreck);
        EXPECT_EQ(left.HeadPurdy.Left, purdyWreck);
        purdyWreck = std::int16_t(purdyWreck + (10 - i));
        EXPECT_EQ(right.HeadRook.Left, rookWreck);
        EXPECT_EQ(right.HeadPurdy.Left, purdyWreck);
        for (const TShot* s : {&left, &right}) {
            EXPECT_EQ(s->Message, CrashLine);
            EXPECT_TRUE(s->HeadRook.Visible);
            EXPECT_TRUE(s->HeadPurdy.Visible);
            EXPECT_FALSE(s->Rook.Visible);
            EXPECT_FALSE(s->Purdy.Visible);
            EXPECT_TRUE(s->HeadPurdy.Drawn);
            EXPECT_FALSE(s->Timer1);
            EXPECT_EQ(s->Score, -3);
        }
    }
    // When the box comes up the wrecks stand 90 pixels further apart than the cars did, and
    // the hidden car has the player's wreck's place. The frames until then held one each.
    const TShot& atBox = AtBox[0];
    EXPECT_EQ(atBox.HeadRook.Left, c.RookLeft - 45);
    EXPECT_EQ(atBox.HeadPurdy.Left, c.PurdyLeft + 45);
    EXPECT_EQ(atBox.HeadPurdy.Left - atBox.HeadRook.Left, c.PurdyLeft - c.RookLeft + 90);
    EXPECT_EQ(atBox.Rook.Left, atBox.HeadRook.Left);
    EXPECT_FALSE(atBox.Rook.Visible);
    EXPECT_EQ(atBox.Message, "That was a nasty head-on collision, Jeb.  You'd better call Hollis.");
    EXPECT_EQ(BoxShownAfter[0], 18u);
    EXPECT_EQ(atBox.At - StartedAt, 18 * 16);

    // While the box is open the main window is painted with the comment, and no tick comes.
    std::vector<TShot> whileOpen, replacement;
    for (std::size_t i = 18; i < Shots.size(); ++i)
        (Shots[i].Message == atBox.Message ? whileOpen : replacement).push_back(Shots[i]);
    ASSERT_FALSE(whileOpen.empty());
    EXPECT_NE(whileOpen.front().PanelPixels, Shots[17].PanelPixels);
    EXPECT_EQ(TicksLeft, 900);

    // Then the car replacement with the player's wreck, the chaser driving off hidden while
    // its wreck stands.
    TReplacement r{std::int16_t(c.RookLeft - 45),
                   c.PurdyLeft,
                   false,
                   (c.PurdyLeft + 60) / 10 + 1,
                   std::int16_t(c.PurdyLeft - 10 * ((c.PurdyLeft + 60) / 10 + 1)),
                   c.RookLeft - 45 + 61,
                   true};
    ExpectReplacement(replacement, r, &TShot::HeadRook);
    EXPECT_EQ(Score, -3);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Rook->Left(), 190);
    EXPECT_FALSE(Form1->HeadRook->Visible());
    EXPECT_FALSE(Form1->HeadPurdy->Visible());
    EXPECT_EQ(Message(), HereWeGo);
}

INSTANTIATE_TEST_SUITE_P(CarsAlongside, HeadOnCases,
                         ::testing::Values(THeadOnCase{200, 250}, THeadOnCase{100, 43},
                                           THeadOnCase{300, 357}));

TEST_F(Sequences, HeadOnCommentIsCutAt255WithALongName) {
    PlayerName = std::string(255, 'n');
    Form1->Rook->SetLeft(100);
    Form1->Purdy->SetLeft(150);
    ChaserActive = true;
    Desk.ExpectBox(THeadlessDesktop::Ok(CrashBox));
    Record();
    Form1->HeadOn();
    ASSERT_EQ(AtBox.size(), 1u);
    const std::string prefix = "That was a nasty head-on collision, ";
    EXPECT_EQ(AtBox[0].Message, prefix + std::string(255 - prefix.size(), 'n'));
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(Sequences, HeadOnBoxTakesEscToo) {
    Form1->Rook->SetLeft(100);
    Form1->Purdy->SetLeft(150);
    ChaserActive = true;
    Desk.ExpectBox(THeadlessDesktop::Escape(TWindowRole::MessageBox, CrashBox));
    Form1->HeadOn();
    EXPECT_THAT(BoxFailures(), IsEmpty());
    EXPECT_EQ(Message(), HereWeGo);
    EXPECT_EQ(Form1->Rook->Left(), 190);
}
