// How the script answers a box as it is shown: some keys it must ignore, maybe a name, then an
// answer that closes it.

#include "player/RandomInput.h"
#include "player/ScriptedGame.h"

namespace Script {

namespace {

TEvent CloseEvent() {
    TEvent close;
    close.Kind = TEventKind::Close;
    return close;
}

void AddKeyPress(std::vector<TEvent>& input, TKey key, TShiftState shift = 0) {
    input.push_back(KeyEvent(TEventKind::KeyDown, key, shift));
    input.push_back(KeyEvent(TEventKind::KeyUp, key, shift));
}

} // namespace

void TScriptedGame::BoxShown(TWindowRole role) {
    if (FDesk.AnswersLeft() == 0)
        FDesk.ExpectBox(AnswerFor(role));
}

TBoxAnswer TScriptedGame::AnswerFor(TWindowRole role) {
    ++FStats.Boxes;
    TBoxAnswer answer;
    answer.Role = role;
    if (ScriptOver()) {
        answer.Input = {CloseEvent()};
        return answer;
    }
    answer.DelayMs = AnswerDelay();
    MaybeCloseDuringTheBox(answer.DelayMs);
    AddJunk(answer.Input);
    if (role == TWindowRole::InputBox)
        EditTheName(answer.Input);
    ChooseAButton(answer.Input);
    CloseTheBox(answer.Input);
    return answer;
}

int TScriptedGame::AnswerDelay() {
    std::uint32_t kind = FChoices.Below(10);
    return kind < 5 ? 0 : kind < 8 ? int(FChoices.Below(100)) : int(FChoices.Between(100, 3000));
}

void TScriptedGame::MaybeCloseDuringTheBox(int delayMs) {
    if (FDesk.MainWindow() == 0 || FSettings.CloseAt != TCloseAt::Box || !FChoices.Percent(25))
        return;
    Note("close the main window during a box");
    FDesk.PostClose(FDesk.MainWindow(), FDesk.NowMs() + FChoices.Below(std::uint32_t(delayMs) + 2));
}

// Keys, text and clicks that the box must take without closing or breaking.
void TScriptedGame::AddJunk(std::vector<TEvent>& input) {
    for (std::uint32_t junk = FChoices.Percent(30) ? FChoices.Between(1, 3) : 0; junk > 0; --junk) {
        std::uint32_t kind = FChoices.Below(10);
        if (kind < 7) {
            // The shift is drawn before the key, as the scripts recorded so far have it.
            TShiftState shift = RandomShift(FChoices);
            AddKeyPress(input, RandomKey(FChoices), shift);
        } else if (kind < 9) {
            input.push_back(TextEvent(RandomName(FChoices)));
        } else {
            for (const TEvent& click : RandomClick(FChoices))
                input.push_back(click);
        }
    }
}

// The name prompt's field: left as it stands, typed into, pasted into, cut or replaced.
void TScriptedGame::EditTheName(std::vector<TEvent>& input) {
    switch (FChoices.Below(6)) {
    case 0: // the default as it stands
        break;
    case 1:
        input.push_back(TextEvent(RandomName(FChoices)));
        break;
    case 2:
        FDesk.SetClipboardText(RandomName(FChoices));
        AddKeyPress(input, VK_V, ssCtrl);
        break;
    case 3:
        AddKeyPress(input, VK_DELETE);
        break;
    case 4:
        AddKeyPress(input, VK_END);
        input.push_back(TextEvent(RandomName(FChoices)));
        AddKeyPress(input, VK_BACK);
        break;
    default:
        AddKeyPress(input, VK_A, ssCtrl);
        input.push_back(TextEvent(RandomName(FChoices)));
        break;
    }
}

// Yes, No, the focused button, the next one (OK after the field), the one after, or none.
void TScriptedGame::ChooseAButton(std::vector<TEvent>& input) {
    switch (FChoices.Below(7)) {
    case 0:
        AddKeyPress(input, VK_Y);
        break;
    case 1:
        AddKeyPress(input, VK_N);
        break;
    case 2:
        AddKeyPress(input, VK_SPACE);
        break;
    case 3:
        AddKeyPress(input, VK_TAB);
        AddKeyPress(input, VK_SPACE);
        break;
    case 4:
        AddKeyPress(input, VK_TAB);
        AddKeyPress(input, VK_TAB);
        AddKeyPress(input, VK_SPACE);
        break;
    default:
        break;
    }
}

// The last word always closes the box, whatever came before.
void TScriptedGame::CloseTheBox(std::vector<TEvent>& input) {
    switch (FChoices.Below(3)) {
    case 0:
        AddKeyPress(input, VK_RETURN);
        break;
    case 1:
        AddKeyPress(input, VK_ESCAPE);
        break;
    default:
        input.push_back(CloseEvent());
        break;
    }
}

} // namespace Script
