#pragma once

#include <SDL.h>

#include <string>

// Names a window's icon for an X11 window manager (WM_ICON_NAME and _NET_WM_ICON_NAME): the
// label under the window's icon when it is minimised, and what task lists show for it there.
// Does nothing where the window is not an X11 one.
void SetX11IconName(SDL_Window* window, const std::string& utf8);
