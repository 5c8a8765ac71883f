#include "ui/forms/WholeScale.h"

#include <cmath>

int WholeScale(double displayScale, TSize window, TSize screen) {
    // NaN fails every comparison and falls to 1 with the scales below it.
    if (!(displayScale >= 1.5))
        return 1;
    int scale = displayScale >= MaxWholeScale ? MaxWholeScale : int(std::lround(displayScale));
    const bool screenKnown = screen.Width > 0 && screen.Height > 0;
    while (scale > 1 && screenKnown &&
           (window.Width * scale > screen.Width || window.Height * scale > screen.Height))
        --scale;
    return scale;
}
