#pragma once

// Starts SDL's video on a real display: the driver that SDL_VIDEODRIVER names, or else the
// first of SDL's drivers that reaches a display, skipping those that only pretend to have one.
// Throws TNoDisplayError when none does.
void OpenSdlDisplay();
