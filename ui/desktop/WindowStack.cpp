/*
 * Keeps windows in creation order and the shown ones from bottom to top, boxes apart from main
 * windows, and works out the keyboard's window and the stacking order from these lists. Created
 * must come before Shown, which ignores unknown ids.
 */
#include "ui/desktop/WindowStack.h"

#include <algorithm>

void TWindowStack::Created(TWindowId window, TWindowRole role) {
    FCreated.push_back({window, role != TWindowRole::Main});
}

void TWindowStack::Destroyed(TWindowId window) {
    Hidden(window);
    std::erase_if(FCreated, [window](const TEntry& entry) { return entry.Window == window; });
}

void TWindowStack::Shown(TWindowId window) {
    auto entry = std::find_if(FCreated.begin(), FCreated.end(),
                              [window](const TEntry& e) { return e.Window == window; });
    if (entry == FCreated.end())
        return;
    std::vector<TWindowId>& shown = entry->Box ? FShownBoxes : FShownMain;
    // Erasing first keeps an id from being listed twice and raises a window shown again.
    std::erase(shown, window);
    shown.push_back(window);
}

void TWindowStack::Hidden(TWindowId window) {
    std::erase(FShownBoxes, window);
    std::erase(FShownMain, window);
}

TWindowId TWindowStack::MainWindow() const {
    for (const TEntry& entry : FCreated)
        if (!entry.Box)
            return entry.Window;
    return 0;
}

TWindowId TWindowStack::KeyboardWindow() const {
    // With no box shown, the first main window created counts, even while hidden.
    return FShownBoxes.empty() ? MainWindow() : FShownBoxes.back();
}

bool TWindowStack::IsShown(TWindowId window) const {
    return std::find(FShownBoxes.begin(), FShownBoxes.end(), window) != FShownBoxes.end() ||
           std::find(FShownMain.begin(), FShownMain.end(), window) != FShownMain.end();
}

std::vector<TWindowId> TWindowStack::FromTheTop() const {
    // Showing boxes 3 and 4, then main window 1, gives 4, 3, 1.
    std::vector<TWindowId> stack(FShownBoxes.rbegin(), FShownBoxes.rend());
    stack.insert(stack.end(), FShownMain.rbegin(), FShownMain.rend());
    return stack;
}
