#include "player/ScriptDesktop.h"

namespace Script {

TWindowId TScriptDesktop::CreateWindow(const TWindowSpec& request) {
    TWindowId id = THeadlessDesktop::CreateWindow(request);
    FRoles[id] = request.Role;
    return id;
}

TWindowRole TScriptDesktop::RoleOf(TWindowId window) const {
    auto it = FRoles.find(window);
    return it == FRoles.end() ? TWindowRole::Main : it->second;
}

void TScriptDesktop::ShowWindow(TWindowId window, int left, int top, TPlacement placement) {
    TWindowRole role = RoleOf(window);
    if (role != TWindowRole::Main && !IsVisible(window))
        FPlayer.BoxShown(role);
    THeadlessDesktop::ShowWindow(window, left, top, placement);
}

bool TScriptDesktop::WaitEvent(TEvent& event, int timeoutMs) {
    if (FHolding) {
        // The hold of a step takes what comes until the display has shown the step; the script
        // goes on only once the loop asks again.
        bool got = THeadlessDesktop::WaitEvent(event, timeoutMs);
        if (got && event.Kind == TEventKind::DisplayFrame)
            FHolding = false;
        if (got && event.Kind == TEventKind::Close && event.Window == MainWindow())
            FPlayer.CloseDelivered();
        return got;
    }
    FInSequence = false;
    FPlayer.Feed();
    bool got = THeadlessDesktop::WaitEvent(event, timeoutMs);
    if (got) {
        FEmptyPolls = 0;
        if (event.Kind == TEventKind::Close && event.Window == MainWindow())
            FPlayer.CloseDelivered();
    } else if (NowMs() == FLastPollAt) {
        if (++FEmptyPolls > SpinLimit)
            throw THeadlessStall{"the event loop spins without waiting"};
    } else {
        FEmptyPolls = 0;
    }
    FLastPollAt = NowMs();
    return got;
}

bool TScriptDesktop::RequestDisplayFrame(TWindowId window) {
    if (++FFrames > FrameLimit)
        throw THeadlessStall{"an animation does not end"};
    if (!FInSequence) {
        // Every frame held before the loop next asks for an event belongs to one sequence.
        FInSequence = true;
        FSequenceFrame = 0;
        FCloseAtFrame = FPlayer.SequenceStarted();
    }
    if (FSequenceFrame++ == FCloseAtFrame) {
        FPlayer.ClosingInSequence();
        PostClose(MainWindow());
    }
    FHolding = true;
    return THeadlessDesktop::RequestDisplayFrame(window);
}

} // namespace Script
