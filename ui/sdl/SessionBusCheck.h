#pragma once

// SDL connects to the session bus as it starts (input methods are reached over it), and its bus
// library can wait there for ever in two ways: on a bus that accepts the connection and never
// answers, and, where no bus address is set, on a bus of its own that it starts through the X
// display (which blocks on a display that never answers, and outlives the game). So, before SDL
// starts:
//  - a bus address that is set is kept, unless the bus does not answer the first line of its
//    handshake within timeoutMs: then it is hidden from SDL, and said so in a line on standard
//    error (a healthy bus answers within a millisecond or two);
//  - with none set, the desktop's bus at $XDG_RUNTIME_DIR/bus, where the bus library looks
//    first, is named to SDL, with the same check; where there is none the game starts without a
//    bus, and says nothing: it needs nothing from one.
void ChooseSessionBus(int timeoutMs);
