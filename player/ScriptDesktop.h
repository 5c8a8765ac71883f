#pragma once

#include "ui/headless/HeadlessDesktop.h"

#include <cstdint>
#include <map>

namespace Script {

// What the scripted desktop tells the player that drives it, and asks of it.
class TDesktopPlayer {
public:
    virtual ~TDesktopPlayer() = default;
    // The event loop asks for an event: the player may post its next step.
    virtual void Feed() = 0;
    // A box is being shown for the first time: the player may script its answer.
    virtual void BoxShown(TWindowRole role) = 0;
    // A close of the main window has been taken from the queue.
    virtual void CloseDelivered() = 0;
    // A new sequence of frames has begun inside one handler (a crash, a tow, a new car);
    // returns the frame of it at which to close the main window, -1 for none.
    virtual int SequenceStarted() = 0;
    // The main window is about to be closed during that sequence.
    virtual void ClosingInSequence() = 0;
};

// The headless back end with hooks: it has each box answered as it appears, has the script's
// next step fed whenever nothing is pending, and notices a loop that spins or an animation
// that never ends.
class TScriptDesktop : public THeadlessDesktop {
public:
    explicit TScriptDesktop(TDesktopPlayer& player) : FPlayer(player) {}

    TWindowId CreateWindow(const TWindowSpec& request) override;
    void ShowWindow(TWindowId window, int left, int top, TPlacement placement) override;
    bool WaitEvent(TEvent& event, int timeoutMs) override;
    bool RequestDisplayFrame(TWindowId window) override;

    TWindowRole RoleOf(TWindowId window) const;

    // Polls in a row on a standing clock that make a spinning loop.
    static constexpr int SpinLimit = 1000;
    // Frames in one game that make an animation without end.
    static constexpr int FrameLimit = 2000000;

private:
    TDesktopPlayer& FPlayer;
    std::map<TWindowId, TWindowRole> FRoles;
    std::int64_t FLastPollAt = -1;
    int FEmptyPolls = 0;
    int FFrames = 0;
    bool FInSequence = false;
    // A step of a sequence is being held: the loop is not asking for events.
    bool FHolding = false;
    int FSequenceFrame = 0;
    int FCloseAtFrame = -1;
};

} // namespace Script
