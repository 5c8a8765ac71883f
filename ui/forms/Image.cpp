/*
 * Holds a bitmap, sizes the control to it and draws it at the top left.
 */
#include "ui/forms/Image.h"

void TImage::SetPicture(TBitmap picture) {
    FPicture = std::move(picture);
    SetBounds(Left(), Top(), std::int16_t(FPicture.Width()), std::int16_t(FPicture.Height()));
    Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
    canvas.Draw(Left(), Top(), FPicture);
}
