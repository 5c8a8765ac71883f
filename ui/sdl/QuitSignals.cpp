#include "ui/sdl/QuitSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};
volatile std::sig_atomic_t Signalled = 0;

void OnSignal(int) {
    const int saved = errno;
    Signalled = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = write(Pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TQuitSignals::TQuitSignals() {
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Pipe[0] = Pipe[1] = -1;
        return;
    }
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
