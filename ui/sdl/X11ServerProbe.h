#pragma once

#include <memory>
#include <string>

// Whether the X server of a local display answers at all, found without Xlib, which would wait
// for ever on a server that accepts a connection and says nothing. The probe connects to the
// display's socket, sends the opening request of a connection (with this user's cookie for the
// display, as Xlib sends it) and waits for the first byte of the reply.
enum class TX11Answer {
    Answered,
    // Nothing listens there: Xlib fails at once too.
    Refused,
    Silent,
    // Not a display on this machine's sockets (TCP, another protocol): not probed.
    NotLocal,
};

struct TX11Probe {
    TX11Answer Answer = TX11Answer::NotLocal;
    // The probe's connection, to be kept open until the next connection is made: a server that
    // resets as its last client leaves drops a connection that comes in while it resets.
    std::shared_ptr<void> Connection;
};

TX11Probe ProbeX11Server(const std::string& display, int timeoutMs);
