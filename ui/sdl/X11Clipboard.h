#pragma once

#include <optional>
#include <string>

// Reads the clipboard's text from its owner over SDL's X connection, sleeping on the socket
// while the owner answers (SDL's own reading spins for a second on an owner that never does),
// and taking a text too large for one transfer in pieces, as the X conventions have it. A
// failed or refused transfer gives an empty text. Gives nothing when the clipboard has no
// owner or belongs to `ownOwner`, which SDL reads without a transfer.
// The display is Xlib's Display, the windows X window ids: this header keeps Xlib's macros out
// of the files that include it.
std::optional<std::string> ReadX11Clipboard(void* display, unsigned long requestor,
                                            unsigned long ownOwner, int timeoutMs);

// The window that owns the clipboard now, or 0.
unsigned long X11ClipboardOwner(void* display);
