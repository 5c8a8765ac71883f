// The dog's episode: the approach, the dialogue line by line, the dog in the trunk and handed
// to the sheriff, once a game, and the program closed or quit at each step of it.

#include "ForwardingDesktop.h"
#include "GameFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const std::string CallOut = "Jeb,look up ahead!";
const std::string WhatIsThat = "What IS that?";
const std::string ItsBiscuit = "It's Biscuit!";
const std::string Paused = "It seems Jeb and Abner Vorn are in a bit of trouble...";

// A line of the message line, at a time after "It's Biscuit!", with DogStep as the tick that
// wrote it left it.
struct TLine {
    std::int64_t At;
    std::int16_t Step;
    std::string Text;
    friend bool operator==(const TLine&, const TLine&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TLine& line) {
        return out << line.At << " ms, step " << line.Step << ": \"" << line.Text << "\"";
    }
};

const std::vector<TLine> Script = {
    {1800, 4, "Purdy's ol' dog?!  You sure, Abner?"},
    {4200, 8, "That's the one!"},
    {6000, 11, "Looks like he got hit pretty bad."},
    {9600, 17, "That's for sure.  He's long gone."},
    {12600, 22, "Poor ol' dog."},
    {15000, 26, "Poor PURDY."},
    {17400, 30, "You think we should tell him?"},
    {21000, 36, "Yeah.  You get him on the CB.  I'll put Biscuit in the trunk."},
    {25800, 44, "Alright, cousin.  Let's go!"},
    {28800, 49, ""},
};

// What the main window showed at one present.
struct TShown {
    std::int64_t At;
    std::string Caption;
    std::int16_t DogLeft;
    bool DogVisible;
};

// Sits between the program and the headless desktop and passes everything on; it keeps what
// the main window showed at each present and counts the event loop's requests for events.
// The headless desktop's clock stands still while the loop only polls, so a loop that never
// waits would run for ever there: after many polls on a standing clock this one throws.
class TWatchingDesktop : public TForwardingDesktop {
public:
    explicit TWatchingDesktop(THeadlessDesktop& inner) : TForwardingDesktop(inner), FInner(inner) {}

    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override {
        FInner.Present(window, frame, changed);
        if (window == FInner.MainWindow() && Form1)
            Shown.push_back({FInner.NowMs(), Form1->Panel1->Caption(), Form1->Biscuit->Left(),
                             Form1->Biscuit->Visible()});
    }
    bool WaitEvent(TEvent& event, int timeoutMs) override {
        std::int64_t before = FInner.NowMs();
        ++Calls;
        bool got = FInner.WaitEvent(event, timeoutMs);
        std::int64_t moved = FInner.NowMs() - before;
        if (moved > 0) {
            ++Waits;
            WaitedMs += moved;
            FCallsOnStandingClock = 0;
        } else if (++FCallsOnStandingClock > 100000) {
            throw THeadlessStall{"the event loop asks for events again and again, never waiting"};
        }
        return got;
    }

    std::vector<TShown> Shown;
    long Calls = 0;
    // The calls in which the clock moved on: the loop slept until the next event or timer.
    long Waits = 0;
    std::int64_t WaitedMs = 0;

private:
    THeadlessDesktop& FInner;
    long FCallsOnStandingClock = 0;
};

// One tick of DogTimer: the state when it came and after its handler.
struct TDogTick {
    std::int64_t At;
    std::string CaptionBefore;
    std::int16_t DogLeftBefore;
    std::int16_t Step;
    std::string Caption;
    std::int16_t DogLeft;
    bool DogVisible;
    std::int16_t RookLeft;
    std::int16_t RookTop;
};

// One game tick, with what the event loop did while it ran.
struct TGameTick {
    std::int64_t At;
    std::int64_t EndedAt;
    std::int16_t TicksLeft;
    std::string Caption;
    std::int16_t RookTop;
    long LoopCalls;
    long LoopWaits;
    std::int64_t WaitedMs;
};

// A tick of an episode as the player sees it, timed from the tick that brought the dog.
struct TEpisodeTick {
    std::int64_t At;
    std::int16_t Step;
    std::string Caption;
    std::int16_t DogLeft;
    bool DogVisible;
    friend bool operator==(const TEpisodeTick&, const TEpisodeTick&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TEpisodeTick& tick) {
        return out << tick.At << " ms, step " << tick.Step << ", dog " << tick.DogLeft
                   << (tick.DogVisible ? "" : " hidden") << ": \"" << tick.Caption << "\"";
    }
};

} // namespace

// The program on the watching desktop, with both timers' ticks logged.
class DogEpisode : public TGameFixture {
protected:
    DogEpisode() : Watch(Desk) { RunOn(Watch); }
    // The application goes before the desktop it runs on.
    ~DogEpisode() override { App.reset(); }

    void StartUp(TBoxAnswer name = AcceptName()) {
        Start(std::move(name));
        auto dog = Form1->DogTimer->OnTimer;
        Form1->DogTimer->OnTimer = [this, dog](TObject* sender) {
            TDogTick tick{Desk.NowMs(), Message(), Form1->Biscuit->Left(), 0, "", 0, false, 0, 0};
            dog(sender);
            tick.Step = DogStep;
            tick.Caption = Message();
            tick.DogLeft = Form1->Biscuit->Left();
            tick.DogVisible = Form1->Biscuit->Visible();
            tick.RookLeft = Form1->Rook->Left();
            tick.RookTop = Form1->Rook->Top();
            DogTicks.push_back(tick);
        };
        auto game = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = [this, game](TObject* sender) {
            TGameTick tick{Desk.NowMs(), 0, 0, "", 0, Watch.Calls, Watch.Waits, Watch.WaitedMs};
            game(sender);
            tick.EndedAt = Desk.NowMs();
            tick.TicksLeft = TicksLeft;
            tick.Caption = Message();
            tick.RookTop = Form1->Rook->Top();
            tick.LoopCalls = Watch.Calls - tick.LoopCalls;
            tick.LoopWaits = Watch.Waits - tick.LoopWaits;
            tick.WaitedMs = Watch.WaitedMs - tick.WaitedMs;
            GameTicks.push_back(tick);
        };
    }

    // Start-up with the car put at rookLeft, and Esc posted: the game runs from the next pass
    // of the loop, and its first tick comes 50 ms after that.
    void Begin(std::int16_t rookLeft = 72) {
        StartUp();
        Form1->Rook->SetLeft(rookLeft);
        PressEsc();
    }

    // The next game tick draws the dog. Returns that tick.
    TGameTick Trigger() {
        Rng.Queue(20000, 8);
        std::size_t before = GameTicks.size();
        Ticks(1);
        // The window shows what the tick left, as the next pass of the loop would.
        App->ProcessMessages();
        EXPECT_EQ(GameTicks.size(), before + 1);
        EXPECT_EQ(DogStep, 1);
        return GameTicks.empty() ? TGameTick{} : GameTicks.back();
    }

    // Runs through the dialogue up to and with the first game tick after it.
    void FinishEpisode() {
        std::size_t before = GameTicks.size();
        EXPECT_TRUE(RunUntil([&] { return GameTicks.size() > before; }, 31000));
    }

    std::vector<TDogTick> ApproachTicks(std::int64_t from = 0) const {
        std::vector<TDogTick> ticks;
        for (const TDogTick& tick : DogTicks)
            if (tick.At >= from && tick.Step == 0)
                ticks.push_back(tick);
        return ticks;
    }
    std::vector<TDogTick> DialogueTicks(std::int64_t from = 0) const {
        std::vector<TDogTick> ticks;
        for (const TDogTick& tick : DogTicks)
            if (tick.At >= from && tick.Step > 0)
                ticks.push_back(tick);
        return ticks;
    }

    // Every write of the dialogue to the message line, timed from "It's Biscuit!".
    std::vector<TLine> LinesWritten(std::int64_t biscuitAt) const {
        std::vector<TLine> lines;
        for (const TDogTick& tick : DialogueTicks(biscuitAt))
            if (tick.Caption != tick.CaptionBefore)
                lines.push_back({tick.At - biscuitAt, tick.Step, tick.Caption});
        return lines;
    }

    // The captions the window showed from..to, each with the time it was first shown.
    std::vector<std::pair<std::int64_t, std::string>> CaptionsShown(std::int64_t from,
                                                                    std::int64_t to) const {
        std::vector<std::pair<std::int64_t, std::string>> shown;
        for (const TShown& s : Watch.Shown)
            if (s.At >= from && s.At <= to && (shown.empty() || shown.back().second != s.Caption))
                shown.emplace_back(s.At, s.Caption);
        return shown;
    }
    std::vector<std::string> CaptionTexts(std::int64_t from, std::int64_t to) const {
        std::vector<std::string> texts;
        for (const auto& [at, text] : CaptionsShown(from, to))
            texts.push_back(text);
        return texts;
    }

    std::vector<TEpisodeTick> Episode(std::int64_t triggerAt) const {
        std::vector<TEpisodeTick> ticks;
        for (const TDogTick& tick : DogTicks)
            if (tick.At >= triggerAt)
                ticks.push_back(
                    {tick.At - triggerAt, tick.Step, tick.Caption, tick.DogLeft, tick.DogVisible});
        return ticks;
    }

    // What the window shows from the trigger with the car at 72, up to the empty line.
    static std::vector<std::string> EpisodeFrom72() {
        std::vector<std::string> texts = {CallOut, WhatIsThat, ItsBiscuit};
        for (const TLine& line : Script)
            texts.push_back(line.Text);
        return texts;
    }

    TWatchingDesktop Watch;
    std::vector<TDogTick> DogTicks;
    std::vector<TGameTick> GameTicks;
};

// ---- The approach, by the car's place ----

struct TApproachCase {
    std::int16_t RookLeft;
    std::size_t Ticks;
    std::int16_t DogStopsAt;
    std::size_t TicksWithWhatIsThat;
    std::int16_t WhatIsThatFrom; // the dog's Left when it first shows; 0 when it never does
};

class DogApproach : public DogEpisode, public ::testing::WithParamInterface<TApproachCase> {};

TEST_P(DogApproach, TheDogSlidesUpToTheCarAndStops) {
    const TApproachCase& c = GetParam();
    Begin(c.RookLeft);
    TGameTick trigger = Trigger();
    ASSERT_EQ(trigger.TicksLeft, 2000); // the first tick of the game

    std::vector<TDogTick> ticks = ApproachTicks();
    ASSERT_EQ(ticks.size(), c.Ticks);
    EXPECT_EQ(ticks.back().DogLeft, c.DogStopsAt);
    std::size_t firstShown = c.Ticks - c.TicksWithWhatIsThat;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        SCOPED_TRACE("tick " + std::to_string(k + 1));
        EXPECT_EQ(ticks[k].At, trigger.At + 55 * std::int64_t(k + 1));
        EXPECT_EQ(ticks[k].DogLeft, 525 - 10 * int(k + 1));
        EXPECT_EQ(ticks[k].CaptionBefore, k >= firstShown ? WhatIsThat : CallOut);
        // The car jiggles on every tick, and nothing moves it sideways.
        EXPECT_EQ(ticks[k].RookTop, k % 2 == 0 ? 223 : 224);
        EXPECT_EQ(ticks[k].RookLeft, c.RookLeft);
    }

    std::vector<std::string> expected = {CallOut, ItsBiscuit};
    if (c.WhatIsThatFrom != 0) {
        EXPECT_EQ(ticks[firstShown].DogLeftBefore, c.WhatIsThatFrom);
        expected.insert(expected.begin() + 1, WhatIsThat);
        for (const TShown& s : Watch.Shown)
            if (s.Caption == WhatIsThat) {
                EXPECT_EQ(s.DogLeft, c.WhatIsThatFrom);
                break;
            }
    }
    EXPECT_THAT(CaptionTexts(trigger.At, trigger.EndedAt), ElementsAreArray(expected));

    EXPECT_EQ(trigger.Caption, ItsBiscuit);
    EXPECT_EQ(trigger.EndedAt, ticks.back().At);
    EXPECT_EQ(Form1->Biscuit->Top(), 239);
    EXPECT_TRUE(Form1->DogTimer->Enabled());
    EXPECT_EQ(Form1->DogTimer->Interval(), 600);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Indicator->Caption(), "2000");
    // The loop slept through every period of DogTimer: the clock moved only in its waits.
    EXPECT_EQ(trigger.LoopWaits, long(c.Ticks));
    EXPECT_EQ(trigger.WaitedMs, trigger.EndedAt - trigger.At);
    EXPECT_LE(trigger.LoopCalls, 4 * long(c.Ticks) + 4);
}

INSTANTIATE_TEST_SUITE_P(CarPlaces, DogApproach,
                         ::testing::Values(
                             // Where a game starts, a replacement car stops, and the bounds.
                             TApproachCase{72, 34, 185, 11, 295},
                             TApproachCase{190, 22, 305, 4, 345},
                             TApproachCase{1, 41, 115, 14, 255}, TApproachCase{399, 1, 515, 0, 0},
                             // Around the places where "What IS that?" stops showing.
                             TApproachCase{265, 15, 375, 1, 385}, TApproachCase{266, 14, 385, 0, 0},
                             TApproachCase{271, 14, 385, 0, 0}, TApproachCase{272, 14, 385, 1, 395},
                             TApproachCase{275, 14, 385, 1, 395}, TApproachCase{276, 13, 395, 0, 0},
                             TApproachCase{300, 11, 415, 0, 0}),
                         [](const auto& info) {
                             return "CarAt" + std::to_string(info.param.RookLeft);
                         });

TEST_F(DogEpisode, WaitingLoopPassesAreBoundedByTheTicksAlsoWithKeysComing) {
    Begin();
    std::int64_t triggerAt = Desk.NowMs() + 50;
    const int keys = 12;
    for (int i = 0; i < keys; ++i)
        Desk.PostKey(i % 2 ? VK_S : VK_K, triggerAt + 17 + 150 * i);
    TGameTick trigger = Trigger();
    ASSERT_EQ(trigger.At, triggerAt);
    ASSERT_EQ(ApproachTicks().size(), 34u);
    EXPECT_EQ(Desk.PendingInput(), 0u);
    const long events = 34 + 2 * keys;
    EXPECT_EQ(trigger.WaitedMs, 34 * 55);
    EXPECT_EQ(trigger.EndedAt - trigger.At, 34 * 55);
    EXPECT_GE(trigger.LoopWaits, 34);
    EXPECT_LE(trigger.LoopWaits, events);
    EXPECT_LE(trigger.LoopCalls, 4 * events);
}

// ---- Keys during the approach ----

struct TScoreKeyCase {
    const char* Label;
    std::int16_t RookLeft;
    std::int64_t PressAt;    // after the tick that brings the dog
    std::string ReplacedBy;  // the text that takes the score's place
    std::int64_t ReplacedAt; // after the tick that brings the dog
};

class DogScoreKey : public DogEpisode, public ::testing::WithParamInterface<TScoreKeyCase> {};

TEST_P(DogScoreKey, ShowsTheScoreUntilTheEpisodeWritesAgain) {
    const TScoreKeyCase& c = GetParam();
    Begin(c.RookLeft);
    Score = 42;
    std::int64_t triggerAt = Desk.NowMs() + 50;
    Desk.PostKey(VK_S, triggerAt + c.PressAt);
    ASSERT_EQ(Trigger().At, triggerAt);
    RunFor(triggerAt + 7000 - Desk.NowMs());

    auto shown = CaptionsShown(triggerAt, triggerAt + 7000);
    auto score = std::find_if(shown.begin(), shown.end(),
                              [](const auto& s) { return s.second == "Score: 42"; });
    ASSERT_NE(score, shown.end());
    EXPECT_EQ(score->first, triggerAt + c.PressAt);
    ASSERT_NE(score + 1, shown.end());
    EXPECT_EQ((score + 1)->second, c.ReplacedBy);
    EXPECT_EQ((score + 1)->first, triggerAt + c.ReplacedAt);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const auto& s) { return s.second == "Score: 42"; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, DogScoreKey,
    ::testing::Values(
        // From 72 the dog passes the midpoint with the 23rd tick, the 34th brings it up.
        TScoreKeyCase{"BeforeTheMidpoint", 72, 55 * 5 + 20, WhatIsThat, 55 * 23},
        TScoreKeyCase{"AfterTheMidpoint", 72, 55 * 28 + 20, WhatIsThat, 55 * 28 + 20},
        TScoreKeyCase{"NoMidpointFrom300", 300, 55 * 5 + 20, ItsBiscuit, 55 * 11},
        TScoreKeyCase{"InTheDialogue", 72, 55 * 34 + 3100, "That's the one!", 55 * 34 + 4200}),
    [](const auto& info) { return std::string(info.param.Label); });

struct TSteeringCase {
    const char* Label;
    std::vector<std::pair<bool, TKey>> Keys; // (pressed, key) during the approach
    std::int16_t SpeedXAfter;
    int MovedInThreeTicks;
};

class DogSteering : public DogEpisode, public ::testing::WithParamInterface<TSteeringCase> {};

TEST_P(DogSteering, OnlyTheReleaseOfASteeringKeyActs) {
    const TSteeringCase& c = GetParam();
    Begin();
    Desk.PostKeyDown(VK_L);
    Ticks(1);
    ASSERT_EQ(Form1->Rook->Left(), 75);
    std::int64_t triggerAt = Desk.NowMs() + 50;
    for (std::size_t i = 0; i < c.Keys.size(); ++i) {
        std::int64_t at = triggerAt + 55 * 5 + 10 + std::int64_t(i);
        if (c.Keys[i].first)
            Desk.PostKeyDown(c.Keys[i].second, at);
        else
            Desk.PostKeyUp(c.Keys[i].second, at);
    }
    ASSERT_EQ(Trigger().At, triggerAt);
    EXPECT_EQ(Desk.PendingInput(), 0u);
    // The tick moved the car before the dog came; then the car stood.
    for (const TDogTick& tick : ApproachTicks())
        EXPECT_EQ(tick.RookLeft, 78);
    EXPECT_EQ(SpeedX, c.SpeedXAfter);
    EXPECT_EQ(SpeedY, 0);
    EXPECT_EQ(Score, 0);
    FinishEpisode();
    Ticks(2);
    EXPECT_EQ(Form1->Rook->Left(), 78 + c.MovedInThreeTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DogSteering,
    ::testing::Values(TSteeringCase{"NothingPressed", {}, 3, 9},
                      TSteeringCase{"LReleased", {{false, VK_L}}, 0, 0},
                      TSteeringCase{"KReleased", {{false, VK_K}}, 0, 0},
                      TSteeringCase{"KPressed", {{true, VK_K}}, 3, 9},
                      TSteeringCase{"ShiftPressed", {{true, VK_SHIFT}, {false, VK_SHIFT}}, 3, 9}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---- The call-out with a long name ----

struct TNameCase {
    std::size_t Length;
    std::string Tail; // what is left of ",look up ahead!"
};

class DogCallOut : public DogEpisode, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(DogCallOut, IsCutAfterItsTwoHundredAndFiftyFifthCharacter) {
    const TNameCase& c = GetParam();
    const std::string name(c.Length, 'x');
    StartUp(THeadlessDesktop::Type(name));
    ASSERT_EQ(PlayerName.Str(), name);
    PressEsc();
    Trigger();
    std::vector<TDogTick> ticks = ApproachTicks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().CaptionBefore, name + c.Tail);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, DogCallOut,
    ::testing::Values(TNameCase{240, ",look up ahead!"}, TNameCase{241, ",look up ahead"},
                      TNameCase{250, ",look"}, TNameCase{254, ","}, TNameCase{255, ""}),
    [](const auto& info) { return "Name" + std::to_string(info.param.Length); });

// ---- The dialogue ----

TEST_F(DogEpisode, EveryLineOfTheDialogueComesOnItsTime) {
    Begin();
    TGameTick trigger = Trigger();
    const std::int64_t biscuitAt = trigger.EndedAt;
    ASSERT_EQ(trigger.Caption, ItsBiscuit);
    FinishEpisode();

    std::vector<TDogTick> dialogue = DialogueTicks();
    ASSERT_EQ(dialogue.size(), 49u);
    for (std::size_t k = 0; k < dialogue.size(); ++k) {
        SCOPED_TRACE("dialogue tick " + std::to_string(k + 1));
        EXPECT_EQ(dialogue[k].At - biscuitAt, 600 * std::int64_t(k + 1));
        EXPECT_EQ(dialogue[k].Step, std::int16_t(k + 2));
    }
    EXPECT_EQ(dialogue.front().CaptionBefore, ItsBiscuit);
    EXPECT_THAT(LinesWritten(biscuitAt), ElementsAreArray(Script));

    // The window showed "It's Biscuit!" last as the dog stopped, then each line at its time
    // and nothing in between.
    auto atBiscuit = CaptionsShown(trigger.At, biscuitAt);
    ASSERT_FALSE(atBiscuit.empty());
    EXPECT_EQ(atBiscuit.back().second, ItsBiscuit);
    std::vector<std::pair<std::int64_t, std::string>> expected;
    for (const TLine& line : Script)
        expected.emplace_back(line.At, line.Text);
    auto shown = CaptionsShown(biscuitAt + 1, biscuitAt + 29400);
    for (auto& s : shown)
        s.first -= biscuitAt;
    EXPECT_THAT(shown, ElementsAreArray(expected));

    // The game tick comes back one period after the last step, at 29.4 s.
    ASSERT_EQ(GameTicks.size(), 2u);
    EXPECT_EQ(GameTicks[1].At - biscuitAt, 29400 + 50);
    EXPECT_EQ(GameTicks[1].TicksLeft, 1999);
}

TEST_F(DogEpisode, TheDogGoesIntoTheTrunkAndThePlayGoesOn) {
    Begin();
    TGameTick trigger = Trigger();
    FinishEpisode();
    std::vector<TDogTick> dialogue = DialogueTicks();
    ASSERT_EQ(dialogue.size(), 49u);
    for (const TDogTick& tick : dialogue) {
        SCOPED_TRACE("step " + std::to_string(tick.Step));
        // Hidden by step 40, moved back by 41, shown again by 42.
        EXPECT_EQ(tick.DogVisible, tick.Step < 40 || tick.Step >= 42);
        EXPECT_EQ(tick.DogLeft, tick.Step < 41 ? 185 : 525);
        // Nothing else moves.
        EXPECT_EQ(tick.RookTop, trigger.RookTop);
        EXPECT_EQ(tick.RookLeft, 72);
    }
    // On the screen the dog lies ahead of the car until it goes into the trunk at 23.4 s.
    const std::int64_t trunkAt = trigger.EndedAt + 23400;
    int seenLying = 0;
    for (const TShown& s : Watch.Shown) {
        if (s.At < trigger.EndedAt)
            continue;
        bool lying = s.DogVisible && s.DogLeft == 185;
        EXPECT_EQ(lying, s.At < trunkAt) << "present at " << s.At - trigger.EndedAt << " ms";
        seenLying += lying;
    }
    EXPECT_GT(seenLying, 0);
    EXPECT_EQ(GameTicks.size(), 2u);

    EXPECT_EQ(DogStep, 50);
    EXPECT_TRUE(DogAboard);
    EXPECT_FALSE(Form1->DogTimer->Enabled());
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Biscuit->Left(), 525);
    EXPECT_EQ(Form1->Biscuit->Top(), 239);
    EXPECT_TRUE(Form1->Biscuit->Visible());
    // DogTimer stays quiet; the game ticks on.
    RunFor(5000);
    EXPECT_EQ(DogTicks.size(), 34u + 49u);
    EXPECT_EQ(TicksLeft, 1999 - 100);
}

TEST_F(DogEpisode, AJumpHangsInTheAirThroughTheDialogueAndCompletesAfter) {
    Begin();
    Ticks(1);
    ASSERT_EQ(Form1->Rook->Top(), 223);
    Desk.PostKey(VK_SHIFT);
    TGameTick trigger = Trigger();
    EXPECT_EQ(Score, 1);
    // The dog came with the car still on the road; the tick then lifted it once.
    for (const TDogTick& tick : ApproachTicks())
        EXPECT_TRUE(tick.RookTop == 223 || tick.RookTop == 224);
    EXPECT_EQ(trigger.RookTop, 212);
    FinishEpisode();
    for (const TDogTick& tick : DialogueTicks())
        EXPECT_EQ(tick.RookTop, 212);
    Ticks(23);
    // The jump's ticks 2 to 25, the 2nd after the dialogue.
    const std::vector<std::int16_t> arc = {201, 191, 182, 174, 167, 161, 156, 152,
                                           149, 147, 146, 146, 147, 149, 152, 156,
                                           161, 167, 174, 182, 191, 201, 212, 223};
    std::vector<std::int16_t> tops;
    for (std::size_t i = 2; i < GameTicks.size(); ++i)
        tops.push_back(GameTicks[i].RookTop);
    EXPECT_THAT(tops, ElementsAreArray(arc));
    EXPECT_EQ(SpeedY, 0);
    EXPECT_EQ(Score, 1);
}

TEST_F(DogEpisode, ASheriffStartedInTheSameTickWaitsForTheDialogue) {
    Begin();
    Rng.Queue(100, 4);
    Rng.Queue(8, 5);
    TGameTick trigger = Trigger();
    EXPECT_EQ(trigger.Caption, "Here comes Virgil!");
    EXPECT_TRUE(ChaserActive);
    FinishEpisode();
    // The remark took the place of "It's Biscuit!" before it reached the screen, and the
    // dialogue took over from it.
    std::vector<std::string> expected = {CallOut, WhatIsThat, "Here comes Virgil!"};
    for (const TLine& line : Script)
        expected.push_back(line.Text);
    EXPECT_THAT(CaptionTexts(trigger.At, trigger.EndedAt + 29400), ElementsAreArray(expected));
    // It waited at 580 and has made its first move in the first tick after the dialogue.
    EXPECT_EQ(Form1->Purdy->Left(), 570);
}

TEST_F(DogEpisode, EscDoesNothingWhileTheEpisodeRuns) {
    Begin();
    std::int64_t triggerAt = Desk.NowMs() + 50;
    for (std::int64_t at : {55 * 3 + 10, 55 * 25 + 10})
        Desk.PostKey(VK_ESCAPE, triggerAt + at);
    TGameTick trigger = Trigger();
    ASSERT_EQ(trigger.At, triggerAt);
    const std::int64_t biscuitAt = trigger.EndedAt;
    for (std::int64_t at : {100, 5000, 28900, 29300})
        Desk.PostKey(VK_ESCAPE, biscuitAt + at);
    FinishEpisode();

    EXPECT_THAT(CaptionTexts(triggerAt, biscuitAt + 29400), ElementsAreArray(EpisodeFrom72()));
    EXPECT_THAT(LinesWritten(biscuitAt), ElementsAreArray(Script));
    ASSERT_EQ(GameTicks.size(), 2u);
    EXPECT_EQ(GameTicks[1].At, biscuitAt + 29450);
    // Afterwards Esc pauses again.
    PressEsc();
    RunFor(10);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Message(), Paused);
}

// ---- Once a game ----

TEST_F(DogEpisode, ComesOnlyOnceInAGame) {
    Begin();
    Trigger();
    FinishEpisode();
    int draws = Rng.DrawCount(20000);
    Rng.Queue(20000, 8, 500);
    Ticks(300);
    EXPECT_EQ(Rng.DrawCount(20000), draws);
    EXPECT_EQ(Rng.Queued(20000), 500u);
    EXPECT_EQ(DogTicks.size(), 34u + 49u);
    EXPECT_EQ(DogStep, 50);
    EXPECT_FALSE(Form1->DogTimer->Enabled());
    EXPECT_EQ(Form1->Biscuit->Left(), 525);
}

TEST_F(DogEpisode, ComesAgainInTheNextGameAndPlaysTheSame) {
    Begin();
    TGameTick first = Trigger();
    FinishEpisode();
    std::vector<TEpisodeTick> firstEpisode = Episode(first.At);
    ASSERT_EQ(firstEpisode.size(), 34u + 49u);

    TicksLeft = 1;
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    Ticks(1);
    ASSERT_EQ(TicksLeft, 2001);
    EXPECT_EQ(DogStep, 0);
    // The dog is still aboard from the last game.
    EXPECT_TRUE(DogAboard);

    PressEsc();
    TGameTick second = Trigger();
    FinishEpisode();
    EXPECT_EQ(Episode(second.At), firstEpisode);
    EXPECT_EQ(DogStep, 50);
    EXPECT_TRUE(DogAboard);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(DogEpisode, TheDogAboardSurvivesANewGameAndGoesToTheSheriff) {
    Begin();
    Trigger();
    FinishEpisode();
    TicksLeft = 1;
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    Ticks(1);
    ASSERT_TRUE(DogAboard);

    PressEsc();
    Rng.Queue(100, 4);
    Ticks(1);
    EXPECT_EQ(Message(), "Here he comes now! ");
    ASSERT_TRUE(RunUntil([] { return Alongside; }, 10000));
    EXPECT_EQ(Message(), "Here's Biscuit!");
    ASSERT_TRUE(RunUntil([] { return !ChaserActive; }, 10000));
    EXPECT_FALSE(DogAboard);
    EXPECT_EQ(Message(), "I'd sure hate being stuck in a car with a dead dog.");
    EXPECT_EQ(Score, 0);
    // No crash: the boxes were the name prompt and the end of the first game.
    EXPECT_EQ(Desk.Boxes().size(), 3u);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(DogEpisode, PlaysOverTheWaitingScreenAndStartsTheNewGameWithoutEsc) {
    StartUp();
    PressEsc();
    Ticks(3);
    TicksLeft = 1;
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    TGameTick trigger = Trigger();
    // The tick ended the game, the new game waits for Esc, and the dog came in it.
    EXPECT_EQ(trigger.TicksLeft, 2001);
    EXPECT_EQ(ApproachTicks().size(), 34u);
    EXPECT_EQ(trigger.Caption, ItsBiscuit);
    EXPECT_EQ(Desk.Boxes().size(), 3u);

    FinishEpisode();
    ASSERT_EQ(GameTicks.size(), 5u);
    EXPECT_EQ(GameTicks[4].At, trigger.EndedAt + 29450);
    EXPECT_EQ(GameTicks[4].TicksLeft, 2000);
    Ticks(3);
    EXPECT_EQ(TicksLeft, 1997);
    EXPECT_EQ(Form1->Indicator->Caption(), "1997");
    EXPECT_TRUE(DogAboard);
    EXPECT_EQ(Desk.PendingInput(), 0u);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

// ---- The end of the program ----

TEST_F(DogEpisode, ClosedDuringTheApproachTheDogStillComesUpThenTheProgramEnds) {
    Begin();
    std::int64_t triggerAt = Desk.NowMs() + 50;
    Desk.PostClose(Main(), triggerAt + 55 * 10 + 7);
    Rng.Queue(20000, 8);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_TRUE(App->Terminated());
    ASSERT_EQ(GameTicks.size(), 1u);
    EXPECT_EQ(GameTicks[0].At, triggerAt);
    EXPECT_EQ(ApproachTicks().size(), 34u);
    EXPECT_EQ(Form1->Biscuit->Left(), 185);
    EXPECT_EQ(DogStep, 1);
    // The tick ran to its end: its step-10 draw came last, after the dog's.
    EXPECT_EQ(GameTicks[0].Caption, ItsBiscuit);
    ASSERT_FALSE(Rng.Draws().empty());
    EXPECT_EQ(Rng.Draws().back().first, 100);
    EXPECT_TRUE(DialogueTicks().empty());
    EXPECT_EQ(Desk.NowMs(), triggerAt + 34 * 55);
}

TEST_F(DogEpisode, QuitChosenInTheTickThatBringsTheDogEndsTheProgramAfterTheApproach) {
    StartUp();
    PressEsc();
    Ticks(3);
    TicksLeft = 1;
    Desk.ExpectBox(THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose."));
    Desk.ExpectBox(THeadlessDesktop::No("Play again?"));
    Desk.ExpectBox(THeadlessDesktop::Ok("Just FYI, Jeb, your highest score was 0, and your lowest "
                                        "score was 0.  Thank you for playing the Vorns of Tarnvel "
                                        "game."));
    Rng.Queue(20000, 8);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(GameTicks.size(), 4u);
    EXPECT_EQ(ApproachTicks().size(), 34u);
    EXPECT_EQ(DogStep, 1);
    EXPECT_TRUE(DialogueTicks().empty());
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

TEST_F(DogEpisode, ClosedDuringTheDialogueTheProgramEndsWithoutFinishingIt) {
    Begin();
    Trigger();
    const std::int64_t biscuitAt = Desk.NowMs();
    Desk.PostClose(Main(), biscuitAt + 10000);
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(Desk.NowMs(), biscuitAt + 10000);
    EXPECT_EQ(DialogueTicks().size(), 16u);
    EXPECT_EQ(DogStep, 17);
    EXPECT_EQ(Message(), "That's for sure.  He's long gone.");
    EXPECT_FALSE(DogAboard);
    EXPECT_EQ(GameTicks.size(), 1u);
    EXPECT_EQ(Form1->Biscuit->Left(), 185);
}
