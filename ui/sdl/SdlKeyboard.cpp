/*
 * Copies the X server's key repeat settings once and answers from the copy, and looks ahead in
 * SDL's event queue to judge a key release. Read has to have had a window before Repeats can
 * follow the server; until then, and off X11, Repeats goes by the kind of key alone.
 */
#include "ui/sdl/SdlKeyboard.h"

#include "ui/sdl/KeySyms.h"
#include "ui/sdl/X11Library.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <initializer_list>

void TSdlKeyRepeat::Read(SDL_Window* window) {
    // A null window does not use up the one attempt; a window does, even if the reading below
    // gives up.
    if (FRead || !window)
        return;
    FRead = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const TX11Library* x = TX11Library::Get();
    if (!x || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    unsigned delay = 0, interval = 0;
    if (x->GetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) && delay > 0 &&
        interval > 0)
        FRate = {int(delay), int(interval)};
    XKeyboardState state{};
    x->GetKeyboardControl(display, &state);
    FGlobal = state.global_auto_repeat == AutoRepeatModeOn;
    // One bit for each of 256 key codes: code 38 is bit 6 of byte 4.
    std::copy(std::begin(state.auto_repeats), std::end(state.auto_repeats), FPerKey);
    for (TKey key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_TAB, VK_BACK,
                     VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_INSERT, VK_DELETE}) {
        std::vector<unsigned> codes;
        for (unsigned long sym : KeySymsOfKey(key))
            if (KeyCode code = x->KeysymToKeycode(display, sym))
                codes.push_back(code);
        FKeyCodes.emplace_back(key, std::move(codes));
    }
    for (TKey key = 'A'; key <= 'Z'; ++key)
        if (KeyCode code = x->KeysymToKeycode(display, KeySymsOfKey(key).front()))
            FKeyCodes.push_back({key, {code}});
    // Set last, so that the early return above leaves the defaults in force.
    FFromServer = true;
}

bool TSdlKeyRepeat::Repeats(TKey key) const {
    if (!FFromServer)
        return !KeyIsModifier(key);
    if (!FGlobal)
        return false;
    auto found = std::find_if(FKeyCodes.begin(), FKeyCodes.end(),
                              [key](const auto& entry) { return entry.first == key; });
    // Keys not in the table, such as the digits, and those with no X key code repeat unless they
    // are modifiers.
    if (found == FKeyCodes.end() || found->second.empty())
        return !KeyIsModifier(key);
    // The key repeats if any of the keys that give its code does.
    return std::any_of(found->second.begin(), found->second.end(),
                       [this](unsigned code) { return (FPerKey[code / 8] >> (code % 8)) & 1; });
}

bool SdlReleaseIsMadeUp(const SDL_KeyboardEvent& release) {
    SDL_Event next[64];
    // Peeking leaves the queue as it is. On an error the count is negative and the loop does not
    // run.
    int count = SDL_PeepEvents(next, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) {
        const SDL_Event& event = next[i];
        if (event.type == SDL_KEYUP && event.key.windowID == release.windowID)
            continue;
        // The first event that is not a release for this window decides: two more releases and
        // then the loss of focus give true, a key press before it gives false.
        return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
               event.window.windowID == release.windowID;
    }
    return false;
}
