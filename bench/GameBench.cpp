// The game's speed on the headless back end with the real fonts: one tick of Timer1 with the
// repaint of what it changed, and a whole game of 2001 ticks.

#include "BenchProgram.h"
#include "Vorns.h"
#include "ui/runtime/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The run time's own generator, but every new game starts it from the same seed, so that
// every game played here takes the same course: with this seed, 13 passes of the chaser, two
// doomed jumps with their wreck sequences, and the dog episode.
class TReplayRandom : public TRandomGenerator {
public:
    void Seed(std::uint32_t) override { TRandomGenerator::Seed(19u); }
};

// The whole program, started up to "Press (ESC) to begin", with a player who jumps every
// chaser cleanly.
class TBenchGame {
public:
    void PressEsc() {
        Desk.PostKey(VK_ESCAPE);
        FProgram.App().ProcessMessages();
    }
    // The player: a jump when the chaser is 68 to 77 pixels ahead clears it on every tick of
    // the overlap.
    void Play() {
        const int gap = Form1->Purdy->Left() - Form1->Rook->Left();
        if (ChaserActive && Form1->Rook->Top() > 222 && gap >= 68 && gap < 78)
            Desk.PostKey(VK_SHIFT);
    }
    // One tick of the real Timer1 on the virtual clock, with whatever it runs (a crash, the
    // end of the game, the dog), then the repaint of what it changed.
    void Tick() {
        const std::int16_t before = TicksLeft;
        while (TicksLeft == before && !FProgram.App().Terminated())
            FProgram.App().HandleMessage();
        FProgram.App().PaintPending();
    }
    bool Failed() const { return FProgram.Failed(); }

private:
    TReplayRandom FRandom;
    TBenchProgram FProgram{&FRandom};

public:
    THeadlessDesktop& Desk = FProgram.Desk;
};

void BM_TickWithRepaint(benchmark::State& state) {
    TBenchGame game;
    game.PressEsc();
    std::int64_t passes = 0;
    for (auto _ : state) {
        // The game is kept going instead of ending, so that every iteration is a tick of play.
        if (TicksLeft < 2)
            TicksLeft = 2001;
        game.Play();
        const bool chasing = ChaserActive;
        game.Tick();
        passes += chasing && !ChaserActive;
    }
    if (game.Failed())
        state.SkipWithError("the game did not go as scripted");
    state.counters["passes"] = double(passes);
    state.counters["score"] = Score;
}
BENCHMARK(BM_TickWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_WholeGame(benchmark::State& state) {
    TBenchGame game;
    int ticks = 0, passes = 0, wrecks = 0;
    std::int16_t score = 0;
    bool dog = false;
    for (auto _ : state) {
        game.Desk.ExpectBox(THeadlessDesktop::Ok());
        game.Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
        game.PressEsc();
        ticks = passes = wrecks = 0;
        dog = false;
        do {
            game.Play();
            const bool chasing = ChaserActive;
            const bool doomed = DoomedJump;
            score = Score;
            game.Tick();
            ++ticks;
            passes += chasing && !ChaserActive;
            wrecks += doomed && !DoomedJump;
            dog = dog || DogStep > 0;
        } while (TicksLeft != 2001 && !game.Failed());
    }
    if (game.Failed() || ticks != 2001)
        state.SkipWithError("the game did not go as scripted");
    // What one game holds, for the reader of the figures.
    state.counters["ticks"] = ticks;
    state.counters["passes"] = passes;
    state.counters["wrecks"] = wrecks;
    state.counters["dog"] = dog;
    state.counters["score"] = score;
    state.counters["presents"] = benchmark::Counter(
        double(game.Desk.PresentCount(game.Desk.MainWindow())), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

} // namespace
