#pragma once

#include <csignal>
#include <ctime>

// SIGINT and SIGTERM as a request to quit that a wait on file descriptors sees at once: the
// handler writes a byte into a pipe whose reading end the wait watches, so that a signal
// arriving just before the wait begins still ends it. One at a time; the handlers that were
// there before come back when it goes.
//
// A request is obeyed whatever the display does: a program that has not ended GraceMs after
// the first signal, as when the X server has stopped answering and a call into Xlib waits on
// it, is ended then, with the exit code of a program that obeys the request (0).
class TQuitSignals {
public:
    static constexpr int GraceMs = 500;

    TQuitSignals();
    ~TQuitSignals();
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    // The end to watch for reading, or -1 when no pipe could be made.
    int ReadEnd() const;
    // Whether a signal came since the last call.
    bool Take();

private:
    struct sigaction FPreviousInterrupt {};
    struct sigaction FPreviousTerminate {};
    bool FInstalled = false;
};
