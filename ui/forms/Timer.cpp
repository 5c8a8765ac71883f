/*
 * The timer registers with the application for its lifetime and holds one due time, which Fire
 * moves on before it calls the handler, so a handler that changes the interval has the last word.
 */
#include "ui/forms/Timer.h"

#include "ui/forms/Application.h"

TTimer::TTimer() {
    Application->RegisterTimer(this);
    Restart();
}

TTimer::~TTimer() {
    if (Application)
        Application->UnregisterTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (enabled)
        Restart();
}

void TTimer::SetInterval(std::uint16_t interval) {
    if (interval == FInterval)
        return;
    FInterval = interval;
    if (FEnabled)
        Restart();
}

void TTimer::Restart() {
    FDue = Application->Now() + FInterval;
}

void TTimer::Fire(std::int64_t now) {
    FDue += FInterval;
    // With an interval of 100 and a tick due at 1000, firing at 1030 gives 1100, while firing at
    // 1250 finds 1100 past and gives 1350.
    if (FDue <= now)
        FDue = now + FInterval;
    OnTimer(this);
}
