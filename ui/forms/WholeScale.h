#pragma once

#include "ui/graphics/Geometry.h"

// The scale the class library draws a window at: each of its pixels a square of that many
// device pixels across and down, so that nothing is ever blurred. It is the whole number
// nearest the display's scale (1.5 and above give 2), made smaller while the window, of the
// given size in pixels, would not fit on a screen of the given size in device pixels (one that
// reads empty is taken to fit anything); never below 1, nor above MaxWholeScale.
constexpr int MaxWholeScale = 16;

int WholeScale(double displayScale, TSize window, TSize screen);
