#pragma once

// The whole program on the headless back end, played by a script of choices: key presses,
// releases and auto-repeats, typed and pasted text, answers to every box, closing the window
// at any moment. The soak draws the choices from a seeded random stream, the fuzzer from its
// input bytes. While it plays, the game is watched for what must always hold; anything else
// is recorded as a violation.

#include "player/BiasedRandom.h"
#include "player/Choices.h"
#include "player/InvariantWatch.h"
#include "player/ScriptDesktop.h"
#include "player/Settings.h"
#include "player/Stats.h"
#include "ui/text/FontEngine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TApplication;

namespace Script {

class TScriptedGame : private TDesktopPlayer {
public:
    TScriptedGame(TChoices& choices, TFontEngine& fonts, const TSettings& settings);

    // Start-up to exit, as the executable runs it; returns the exit code (-1 when a stall or
    // an error ended it).
    int Play();

    // Runs inside every game tick, after Timer1Timer: a test of the watch itself breaks the
    // game here.
    std::function<void()> AfterTick;

    const std::vector<std::string>& Violations() const { return FWatch.Violations(); }
    const TStats& Stats() const { return FStats; }
    // The last steps of the script, for a report of a failed game.
    std::string Trace() const;

    // The virtual time a game may take after its script has ended.
    static constexpr std::int64_t EndingLimitMs = 120000;

private:
    // --- The script (ScriptedMoves.cpp) ---
    bool ScriptOver();
    std::int64_t Delay();
    void Note(std::string line);
    void Feed() override;
    bool CloseInTheDogEpisode(std::int64_t at);
    void MakeMove(std::int64_t at);
    void PressAndHold(std::int64_t at);
    void Release(std::int64_t at);
    void Tap(std::int64_t at);
    void AutoRepeat(std::int64_t at);
    void TypeText(std::int64_t at);
    void Paste(std::int64_t at);
    void Idle(std::int64_t at);
    void Click(std::int64_t at);
    void WindowSystemEvent(std::int64_t at);
    void CloseAWindow(std::int64_t at);
    void EndScript();

    // --- The boxes' answers (BoxAnswers.cpp) ---
    void BoxShown(TWindowRole role) override;
    TBoxAnswer AnswerFor(TWindowRole role);
    int AnswerDelay();
    void MaybeCloseDuringTheBox(int delayMs);
    void AddJunk(std::vector<TEvent>& input);
    void EditTheName(std::vector<TEvent>& input);
    void ChooseAButton(std::vector<TEvent>& input);
    void CloseTheBox(std::vector<TEvent>& input);

    // --- Watching the game (ScriptedGame.cpp) ---
    void AfterHandler();
    void WrapHandlers();
    void JumpIfPlanned();
    void CloseDelivered() override;
    int SequenceStarted() override;
    void ClosingInSequence() override;
    void CountBoxes();

    TChoices& FChoices;
    TSettings FSettings;
    TScriptDesktop FDesk;
    TBiasedRandom FRng;
    TFontEngine& FFonts;
    TInvariantWatch FWatch;
    TApplication* FApp = nullptr;
    bool FWrapped = false;
    bool FFinalClosePosted = false;
    std::int64_t FScriptEndedAt = -1;
    int FDepth = 0;
    int FTimerDepth = 0;
    bool FPassPlanned = false;
    int FJumpAtGap = -1;
    std::set<TKey> FHeld;
    std::deque<std::string> FTrace;
    TStats FStats;
};

// Plays one fuzzer input; the report of what went wrong, empty when nothing did.
std::string PlayInput(const std::uint8_t* data, std::size_t size, TFontEngine& fonts,
                      TStats* stats = nullptr);

} // namespace Script
