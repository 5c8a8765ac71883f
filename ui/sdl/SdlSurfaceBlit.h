#pragma once

#include "ui/graphics/Bitmap.h"

#include <SDL.h>

// Copies a rectangle of a frame to the same place in a surface of any pixel format, clipped to
// both.
void BlitToSurface(const TBitmap& frame, const TRect& area, SDL_Surface* surface);
