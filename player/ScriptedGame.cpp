/*
 * Plays one whole game on the scripted desktop, and counts and checks what happens in it. Play
 * sets up the desktop and the random generator, then hands control to Tarnvel; while that runs,
 * FDesk calls back here for steps, boxes and frame sequences. Once the form exists, its handlers
 * are replaced by wrappers that run the form's own method, update the counts and call the watch.
 * The wrappers share FDepth, which tells a nested handler from an outermost one. PlayInput does
 * all this for one fuzzer input and turns the outcome into a report.
 */
#include "player/ScriptedGame.h"

#include "Tarnvel.h"
#include "Vorns.h"
#include "ui/forms/Application.h"
#include "ui/runtime/RunTime.h"

#include <exception>

namespace Script {

TScriptedGame::TScriptedGame(TChoices& choices, TFontEngine& fonts, const TSettings& settings)
    : FChoices(choices), FSettings(settings), FDesk(*this),
      FRng(settings.RngMix, settings.DogPer100k, settings.DoomPercent), FFonts(fonts),
      FWatch(FDesk) {}

// One object plays one game: FWrapped and FScriptEndedAt are not reset here. A stall or exception
// leaves the code at -1 and skips CheckMainWindow, but the box checks and the clean-up still run.
int TScriptedGame::Play() {
    InitializeVorns();
    FStats = {};
    FStats.Games = 1;
    FDesk.SetTimeOfDay(FSettings.TimeOfDayMs);
    FDesk.SetFrameHoldMs(FSettings.FrameHoldMs);
    FDesk.SetTimeLimit(FSettings.ScriptMs + EndingLimitMs);
    SetRandomGenerator(&FRng);
    int code = -1;
    {
        TApplication app(FDesk, FFonts);
        FApp = &app;
        try {
            code = Tarnvel(app);
            if (!app.Terminated())
                FWatch.Violation("the event loop ended without a quit request");
            FWatch.CheckMainWindow();
        } catch (const THeadlessStall& stall) {
            FWatch.Violation("stall: " + stall.Reason);
        } catch (const std::exception& error) {
            FWatch.Violation(std::string("exception: ") + error.what());
        }
        // -1 is left out because a stall or exception has already recorded its own violation.
        if (code != 0 && code != -1)
            FWatch.Violation("exit code " + std::to_string(code));
        FWatch.CheckBoxes();
        CountBoxes();
        // FApp points to the local app, so it must be cleared before the block ends.
        FApp = nullptr;
        Form1 = nullptr;
    }
    // The generator is a member of this object, so it must not stay registered beyond the object's
    // life.
    SetRandomGenerator(nullptr);
    FStats.LongestGameMs = FDesk.NowMs();
    if (FScriptEndedAt >= 0)
        FStats.LongestEndingMs = FDesk.NowMs() - FScriptEndedAt;
    InitializeVorns();
    return code;
}

std::string TScriptedGame::Trace() const {
    std::string text;
    for (const std::string& line : FTrace)
        text += line + "\n";
    return text;
}

// The state has settled only with FDepth at 0 and no modal box open. A key handled while a tick
// waits in a box gets CheckAlways alone.
void TScriptedGame::AfterHandler() {
    FWatch.CheckAlways();
    if (FDepth == 0 && FApp->ActiveModal() == nullptr)
        FWatch.CheckBetweenEvents(FApp->Terminated());
}

// Every handler of the game is wrapped, once the window exists, to watch it.
void TScriptedGame::WrapHandlers() {
    if (FWrapped || !Form1 || !FApp || FApp->MainForm() != Form1)
        return;
    FWrapped = true;
    TForm1* form = Form1;
    form->Timer1->OnTimer = [this, form](TObject* sender) {
        if (++FTimerDepth > 1)
            FWatch.Violation("Timer1Timer ran inside itself");
        ++FDepth;
        std::int16_t dogBefore = DogStep;
        // Taken before the tick, which may change them: a pass scored in it counts as a bounce or
        // a jump by the state it started from.
        bool bumped = BumpedChaser, aboard = DogAboard;
        std::int16_t score = Score;
        form->Timer1Timer(sender);
        if (AfterTick)
            AfterTick();
        --FDepth;
        --FTimerDepth;
        ++FStats.Ticks;
        JumpIfPlanned();
        if (DogStep == 1 && dogBefore != 1)
            ++FStats.DogApproaches;
        // The pass was scored in this tick: Scorebn showed the sum.
        if (!aboard && Form1->Panel1->Caption().find(" = ") != std::string::npos && Score != score)
            ++(bumped ? FStats.Bounces : FStats.JumpsOver);
        AfterHandler();
    };
    form->DogTimer->OnTimer = [this, form](TObject* sender) {
        ++FDepth;
        form->DogTimerTimer(sender);
        --FDepth;
        if (DogStep == 50 && !form->DogTimer->Enabled())
            ++FStats.Dialogues;
        AfterHandler();
    };
    form->OnKeyDown = [this, form](TObject* sender, TKey& key, TShiftState shift) {
        ++FDepth;
        form->FormKeyDown(sender, key, shift);
        --FDepth;
        AfterHandler();
    };
    form->OnKeyUp = [this, form](TObject* sender, TKey& key, TShiftState shift) {
        ++FDepth;
        form->FormKeyUp(sender, key, shift);
        --FDepth;
        AfterHandler();
    };
}

// A player who sees the chaser coming may jump, early or late: once a pass starts, the script
// says whether and at which gap between the cars.
void TScriptedGame::JumpIfPlanned() {
    // A parked chaser clears the plan, so the script is asked once per pass.
    if (!ChaserActive) {
        FPassPlanned = false;
        return;
    }
    if (!FPassPlanned) {
        FPassPlanned = true;
        FJumpAtGap = FChoices.Percent(FSettings.JumpPercent) ? int(FChoices.Between(30, 250)) : -1;
    }
    int gap = Form1->Purdy->Left() - Form1->Rook->Left();
    // With a drawn gap of 120, the first tick at 120 or less presses Shift. If the car is above
    // Top 223 or the timer is off, the plan stays for a later tick.
    if (FJumpAtGap >= 0 && gap <= FJumpAtGap && Form1->Rook->Top() > 222 &&
        Form1->Timer1->Enabled()) {
        std::int64_t now = FDesk.NowMs();
        FDesk.PostKeyDown(VK_SHIFT, now);
        FDesk.PostKeyUp(VK_SHIFT, now + FChoices.Below(100));
        Note("jump at a gap of " + std::to_string(gap));
        FJumpAtGap = -1;
    }
}

void TScriptedGame::CloseDelivered() {
    // Until the handlers are wrapped, Form1 and FApp may still be null.
    if (!FWrapped)
        return;
    // The box is tested first, so a close during one is counted there whichever timer is on.
    if (FApp->ActiveModal())
        ++FStats.ClosedInBox;
    else if (Form1->DogTimer->Enabled() && DogStep == 0)
        ++FStats.ClosedInApproach;
    else if (Form1->DogTimer->Enabled())
        ++FStats.ClosedInDialogue;
    else if (Form1->Timer1->Enabled())
        ++FStats.ClosedRunning;
    else
        ++FStats.ClosedPaused;
}

int TScriptedGame::SequenceStarted() {
    // The chance is drawn only when CloseAt is Sequence, so other settings use up no choice here.
    // The frame is 0 to 399; a sequence that ends before it is not closed.
    bool close = FSettings.CloseAt == TCloseAt::Sequence && FChoices.Percent(30);
    int closeAtFrame = close ? int(FChoices.Below(400)) : -1;
    // A head-on shows its box between its frames; it is counted by the box.
    if (FWrapped && Form1->DeadRook->Visible())
        ++FStats.DoomedLandings;
    return closeAtFrame;
}

void TScriptedGame::ClosingInSequence() {
    ++FStats.ClosedInSequence;
    Note("close during a sequence");
}

void TScriptedGame::CountBoxes() {
    for (const TShownBox& box : FDesk.Boxes()) {
        if (box.Role == TWindowRole::QuestionBox)
            ++FStats.Rounds;
        if (box.Text.starts_with("You just destroyed"))
            ++FStats.HeadOns;
    }
}

std::string PlayInput(const std::uint8_t* data, std::size_t size, TFontEngine& fonts,
                      TStats* stats) {
    TByteChoices choices(data, size);
    // The settings are drawn from the same bytes as the script and before it, so they decide where
    // the script's bytes begin.
    TSettings settings = InputSettings(choices);
    TScriptedGame play(choices, fonts, settings);
    int code = play.Play();
    if (stats)
        *stats = play.Stats();
    if (code == 0 && play.Violations().empty())
        return "";
    std::string report = "exit code " + std::to_string(code) + "\n";
    for (const std::string& v : play.Violations())
        report += "  " + v + "\n";
    return report + "last steps:\n" + play.Trace();
}

} // namespace Script
