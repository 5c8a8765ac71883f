#pragma once

#include "ui/forms/Object.h"

#include <cstdint>

class TApplication;

// A timer of the application's event loop. Switching it on, or changing the interval of a
// running one, starts a fresh period; a stopped timer delivers nothing; a late timer ticks
// once and keeps its cadence from then on. Setting a value it already has does nothing.
class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    std::uint16_t Interval() const { return FInterval; }
    void SetInterval(std::uint16_t interval);

    TNotifyEvent OnTimer;

    // Used by the event loop.
    bool Armed() const { return FEnabled && FInterval > 0 && OnTimer != nullptr; }
    std::int64_t Due() const { return FDue; }
    void Fire(std::int64_t now);

private:
    void Restart();

    bool FEnabled = true;
    std::uint16_t FInterval = 1000;
    std::int64_t FDue = 0;
};
