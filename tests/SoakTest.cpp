// Thousands of whole programs, start-up to exit, played by random scripts: keys pressed,
// held, repeated and released, every box answered every way, names of every kind, the window
// closed at any moment. Each game is watched for what must always hold (see
// player/InvariantWatch.h). Text is drawn with the program's own fonts, so that random names go
// through its layout.
//
// The run is seeded; a failure names the seed and the game, and either can be set to replay
// it: TARNVEL_SOAK_SEED=<seed> TARNVEL_SOAK_GAME=<game>. TARNVEL_SOAK_GAMES sets how many
// games the run plays in all (spread over the shards); TARNVEL_SOAK_VERBOSE=1 tells what each
// game did.

#include "Vorns.h"
#include "player/ScriptedGame.h"
#include "ui/forms/Application.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int Shards = 8;
constexpr std::uint64_t DefaultSeed = 20261222;
constexpr std::uint64_t DefaultGames = 2000;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

// SplitMix64: nearby game numbers give unrelated streams.
std::uint64_t GameSeed(std::uint64_t seed, std::uint64_t game) {
    std::uint64_t z = seed + (game + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, WholeGamesKeepEveryInvariant) {
    const std::uint64_t seed = FromEnvironment("TARNVEL_SOAK_SEED", DefaultSeed);
    const std::uint64_t games = FromEnvironment("TARNVEL_SOAK_GAMES", DefaultGames);
    const char* only = std::getenv("TARNVEL_SOAK_GAME");
    const bool verbose = FromEnvironment("TARNVEL_SOAK_VERBOSE", 0) != 0;
    Script::TStats total;
    for (std::uint64_t game = std::uint64_t(GetParam()); game < games; game += Shards) {
        if (only && *only && std::strtoull(only, nullptr, 0) != game)
            continue;
        Script::TRandomChoices choices(GameSeed(seed, game));
        Script::TSettings settings = Script::RandomSettings(choices);
        TGlyphFontEngine fonts;
        Script::TScriptedGame play(choices, fonts, settings);
        int code = play.Play();
        if (verbose)
            std::printf("game %llu: %s\n", static_cast<unsigned long long>(game),
                        play.Stats().Summary().c_str());
        total.Add(play.Stats());
        std::string replay = "replay with TARNVEL_SOAK_SEED=" + std::to_string(seed) +
                             " TARNVEL_SOAK_GAME=" + std::to_string(game);
        std::string violations;
        for (const std::string& v : play.Violations())
            violations += "  " + v + "\n";
        ASSERT_TRUE(play.Violations().empty() && code == 0)
            << replay << "\nexit code " << code << "\n"
            << violations << "last steps:\n"
            << play.Trace();
        ASSERT_LE(play.Stats().LongestGameMs, settings.ScriptMs + play.EndingLimitMs) << replay;
    }
    std::printf("shard %d, seed %llu: %s\n", GetParam(), static_cast<unsigned long long>(seed),
                total.Summary().c_str());
    RecordProperty("games", total.Games);
    RecordProperty("longest_game_ms", std::to_string(total.LongestGameMs));
    // A soak that no longer reaches the rare paths proves nothing about them: each shard of a
    // full run must have been through every one.
    if (!only && games >= DefaultGames) {
        EXPECT_GT(total.Rounds, 0);
        EXPECT_GT(total.HeadOns, 0);
        EXPECT_GT(total.JumpsOver, 0);
        EXPECT_GT(total.Bounces, 0);
        EXPECT_GT(total.DoomedLandings, 0);
        EXPECT_GT(total.DogApproaches, 0);
        EXPECT_GT(total.Dialogues, 0);
        EXPECT_GT(total.ClosedInBox, 0);
        EXPECT_GT(total.ClosedInApproach + total.ClosedInDialogue, 0);
        EXPECT_GT(total.ClosedInSequence, 0);
        EXPECT_GT(total.ClosedRunning, 0);
        EXPECT_GT(total.ClosedPaused, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, Shards));

namespace {

struct TPlayed {
    std::vector<std::string> Violations;
    Script::TStats Stats;
    std::string Trace;
};

TPlayed PlayOne(std::uint64_t seed, const std::function<void()>& fault = nullptr,
                int frameHoldMs = 0) {
    Script::TRandomChoices choices(seed);
    Script::TSettings settings = Script::RandomSettings(choices);
    settings.ScriptMs = 150000;
    settings.CloseAt = Script::TCloseAt::ScriptEnd;
    settings.FrameHoldMs = frameHoldMs;
    TGlyphFontEngine fonts;
    Script::TScriptedGame play(choices, fonts, settings);
    play.AfterTick = fault;
    play.Play();
    return {play.Violations(), play.Stats(), play.Trace()};
}

} // namespace

TEST(SoakReplay, TheSameSeedPlaysTheSameGame) {
    TPlayed first = PlayOne(GameSeed(DefaultSeed, 7));
    TPlayed again = PlayOne(GameSeed(DefaultSeed, 7));
    TPlayed other = PlayOne(GameSeed(DefaultSeed, 8));
    ASSERT_GT(first.Stats.Ticks, 0);
    EXPECT_EQ(first.Stats.Summary(), again.Stats.Summary());
    EXPECT_EQ(first.Trace, again.Trace);
    EXPECT_NE(first.Trace, other.Trace);
}

// The watch must see what it watches for: each case breaks an otherwise ordinary game in one
// way, from inside a game tick, and expects to hear about it.
TEST(SoakWatch, ReportsEveryKindOfFaultItWatchesFor) {
    struct TCase {
        const char* Label;
        std::function<void()> Fault;
        const char* Expected;
        int FrameHoldMs = 0;
    };
    bool once = false;
    auto first = [&once](std::function<void()> fault) {
        return [&once, fault] {
            if (!once) {
                once = true;
                fault();
            }
        };
    };
    std::vector<TCase> cases = {
        {"a tick inside a tick", first([] { Form1->Timer1->OnTimer(Form1->Timer1); }),
         "Timer1Timer ran inside itself"},
        {"ticks out of range", first([] { TicksLeft = 2500; }), "TicksLeft is 2500"},
        {"running with no ticks left", first([] { TicksLeft = 0; }),
         "the game runs with no ticks left"},
        {"a wreck left behind", first([] { Form1->DeadRook->Show(); }), "a wreck is left"},
        {"the car off its road", first([] { Form1->Rook->SetLeft(450); }),
         "the car stands at Left 450"},
        {"the dog timer left on", first([] { Form1->DogTimer->SetEnabled(true); }),
         "both timers run"},
        {"a loop that spins", first([] {
             for (;;)
                 Application->ProcessMessages();
         }),
         "the event loop spins"},
        {"an animation without end", first([] {
             for (;;)
                 Form1->Repaint();
         }),
         "virtual time limit", 16},
        {"an animation without end at full speed", first([] {
             for (;;)
                 Form1->Repaint();
         }),
         "an animation does not end"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        once = false;
        TPlayed played = PlayOne(GameSeed(DefaultSeed, 7), c.Fault, c.FrameHoldMs);
        ASSERT_TRUE(once) << "the game never ticked";
        std::string all;
        for (const std::string& v : played.Violations)
            all += v + "\n";
        EXPECT_NE(all.find(c.Expected), std::string::npos) << all;
    }
}
