#pragma once

// SDL connects to the session bus as it starts, and waits for ever on a bus that accepts the
// connection and never answers. The game needs nothing from the bus to start, so a bus that
// does not answer the first line of its handshake within timeoutMs is hidden from SDL (and
// said so in a line on standard error); a healthy one answers within a millisecond or two.
void HideAnUnansweringSessionBus(int timeoutMs);
