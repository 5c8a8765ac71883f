// The script's steps: what the player does next whenever the event loop has nothing to do.

#include "player/RandomInput.h"
#include "player/ScriptedGame.h"

#include "Vorns.h"

#include <iterator>

namespace Script {

namespace {

// A move of the script and how often it is made, against the others.
struct TMove {
    std::uint32_t Weight;
    void (TScriptedGame::*Make)(std::int64_t at);
};

} // namespace

bool TScriptedGame::ScriptOver() {
    return FChoices.Exhausted() || FDesk.NowMs() >= FSettings.ScriptMs;
}

std::int64_t TScriptedGame::Delay() {
    std::uint32_t kind = FChoices.Below(100);
    if (kind < 30)
        return FChoices.Below(40);
    if (kind < 70)
        return FChoices.Between(40, 400);
    if (kind < 93)
        return FChoices.Between(400, 3000);
    return FChoices.Between(3000, 15000);
}

void TScriptedGame::Note(std::string line) {
    FTrace.push_back(std::to_string(FDesk.NowMs()) + " " + std::move(line));
    if (FTrace.size() > 60)
        FTrace.pop_front();
}

// Called whenever the loop asks for an event: when nothing is queued, the script's next step
// is.
void TScriptedGame::Feed() {
    WrapHandlers();
    if (FDesk.PendingInput() > 0)
        return;
    if (ScriptOver()) {
        EndScript();
        return;
    }
    std::int64_t at = FDesk.NowMs() + Delay();
    if (!CloseInTheDogEpisode(at))
        MakeMove(at);
}

// A game to be closed in the dog episode is closed during the approach, which is short, more
// readily than during the dialogue.
bool TScriptedGame::CloseInTheDogEpisode(std::int64_t at) {
    bool dogBusy = FWrapped && Form1->DogTimer->Enabled();
    if (!dogBusy || FSettings.CloseAt != TCloseAt::DogEpisode ||
        !FChoices.Percent(DogStep == 0 ? 40 : 10))
        return false;
    Note("close during the dog episode");
    FDesk.PostClose(FDesk.MainWindow(), at);
    return true;
}

void TScriptedGame::MakeMove(std::int64_t at) {
    static const TMove moves[] = {
        {20, &TScriptedGame::PressAndHold},
        {18, &TScriptedGame::Release},
        {25, &TScriptedGame::Tap},
        {8, &TScriptedGame::AutoRepeat},
        {3, &TScriptedGame::TypeText},
        {2, &TScriptedGame::Paste},
        {20, &TScriptedGame::Idle},
        {3, &TScriptedGame::Click},
        {2, &TScriptedGame::WindowSystemEvent},
    };
    // Closing a window is a move of its own only in games closed at any step.
    std::uint32_t total = FSettings.CloseAt == TCloseAt::AnyStep ? 1 : 0;
    for (const TMove& move : moves)
        total += move.Weight;
    std::uint32_t pick = FChoices.Below(total);
    for (const TMove& move : moves) {
        if (pick < move.Weight) {
            (this->*move.Make)(at);
            return;
        }
        pick -= move.Weight;
    }
    CloseAWindow(at);
}

void TScriptedGame::PressAndHold(std::int64_t at) {
    TKey key = RandomKey(FChoices);
    FHeld.insert(key);
    FDesk.PostKeyDown(key, at, RandomShift(FChoices));
    Note("down " + std::to_string(key));
}

// Mostly of a held key.
void TScriptedGame::Release(std::int64_t at) {
    TKey key = RandomKey(FChoices);
    if (!FHeld.empty() && FChoices.Percent(80)) {
        auto it = FHeld.begin();
        std::advance(it, FChoices.Below(std::uint32_t(FHeld.size())));
        key = *it;
    }
    FHeld.erase(key);
    FDesk.PostKeyUp(key, at, RandomShift(FChoices));
    Note("up " + std::to_string(key));
}

void TScriptedGame::Tap(std::int64_t at) {
    TKey key = RandomKey(FChoices);
    TShiftState shift = RandomShift(FChoices);
    FDesk.PostKeyDown(key, at, shift);
    FDesk.PostKeyUp(key, at + FChoices.Below(200), shift);
    Note("tap " + std::to_string(key));
}

// Of a held key, as the desktop sends it.
void TScriptedGame::AutoRepeat(std::int64_t at) {
    TKey key = FHeld.empty() ? RandomKey(FChoices) : *FHeld.begin();
    std::uint32_t count = FChoices.Between(1, 40);
    for (std::uint32_t i = 0; i < count; ++i)
        FDesk.PostKeyDown(key, at + 33 * i, 0, true);
    Note("repeat " + std::to_string(key) + " x" + std::to_string(count));
}

void TScriptedGame::TypeText(std::int64_t at) {
    std::string text = RandomName(FChoices);
    FDesk.PostText(text, at);
    Note("text of " + std::to_string(text.size()) + " bytes");
}

void TScriptedGame::Paste(std::int64_t at) {
    FDesk.SetClipboardText(RandomName(FChoices));
    FDesk.PostKeyDown(VK_V, at, ssCtrl);
    FDesk.PostKeyUp(VK_V, at, ssCtrl);
    Note("paste");
}

// Nothing for a while.
void TScriptedGame::Idle(std::int64_t at) {
    TEvent idle;
    idle.Kind = TEventKind::FocusGained;
    FDesk.Post(idle, at);
    Note("idle");
}

// The game takes no mouse input, but the desktop delivers it.
void TScriptedGame::Click(std::int64_t at) {
    for (TEvent click : RandomClick(FChoices))
        FDesk.Post(click, at);
    Note("click");
}

void TScriptedGame::WindowSystemEvent(std::int64_t at) {
    static const TEventKind kinds[] = {TEventKind::Expose, TEventKind::FocusLost,
                                       TEventKind::FocusGained};
    TEvent event;
    event.Kind = FChoices.OneOf(kinds);
    FDesk.Post(event, at);
    Note("window event");
}

// Closes whatever has the keyboard (a box, else the main window), or the main window itself.
void TScriptedGame::CloseAWindow(std::int64_t at) {
    if (FChoices.Percent(50)) {
        Note("close the keyboard window");
        FDesk.PostClose(0, at);
    } else {
        Note("close the main window");
        FDesk.PostClose(FDesk.MainWindow(), at);
    }
}

void TScriptedGame::EndScript() {
    if (FScriptEndedAt < 0)
        FScriptEndedAt = FDesk.NowMs();
    if (FFinalClosePosted)
        return; // the close was delivered and the program must end by itself
    // Before the main window exists only the name prompt can be closed.
    if (FDesk.MainWindow() == 0) {
        FDesk.PostClose(0);
        Note("end of script: close the prompt");
        return;
    }
    FFinalClosePosted = true;
    FDesk.PostClose(FDesk.MainWindow());
    Note("end of script: close the main window");
}

} // namespace Script
