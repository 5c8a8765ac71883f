#include "ui/sdl/QuitSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};
volatile std::sig_atomic_t Signalled = 0;
// The grace period's end, on a timer of its own thread: the main thread may be the one that
// waits on the X server.
timer_t Deadline{};
volatile std::sig_atomic_t DeadlineMade = 0;
volatile std::sig_atomic_t DeadlineArmed = 0;

void EndNow(sigval) {
    _exit(0);
}

void OnSignal(int) {
    const int saved = errno;
    Signalled = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = write(Pipe[1], &byte, 1);
    // A later signal does not put the end off.
    if (DeadlineMade && !DeadlineArmed) {
        DeadlineArmed = 1;
        itimerspec grace{};
        grace.it_value.tv_sec = TQuitSignals::GraceMs / 1000;
        grace.it_value.tv_nsec = long(TQuitSignals::GraceMs % 1000) * 1000000;
        timer_settime(Deadline, 0, &grace, nullptr);
    }
    errno = saved;
}

} // namespace

TQuitSignals::TQuitSignals() {
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Pipe[0] = Pipe[1] = -1;
        return;
    }
    sigevent notify{};
    notify.sigev_notify = SIGEV_THREAD;
    notify.sigev_notify_function = EndNow;
    DeadlineArmed = 0;
    DeadlineMade = timer_create(CLOCK_MONOTONIC, &notify, &Deadline) == 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &FPreviousInterrupt);
    sigaction(SIGTERM, &action, &FPreviousTerminate);
    FInstalled = true;
}

TQuitSignals::~TQuitSignals() {
    if (!FInstalled)
        return;
    sigaction(SIGINT, &FPreviousInterrupt, nullptr);
    sigaction(SIGTERM, &FPreviousTerminate, nullptr);
    if (DeadlineMade) {
        DeadlineMade = 0;
        timer_delete(Deadline);
    }
    close(Pipe[0]);
    close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

int TQuitSignals::ReadEnd() const {
    return Pipe[0];
}

bool TQuitSignals::Take() {
    if (!Signalled)
        return false;
    Signalled = 0;
    char bytes[64];
    while (read(Pipe[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}
