#pragma once

#include "ui/forms/Control.h"
#include "ui/graphics/Bitmap.h"

// An opaque picture drawn at its natural size from the control's top left corner.
class TImage : public TControl {
public:
    explicit TImage(TForm& owner) : TControl(owner) {}

    const TBitmap& Picture() const { return FPicture; }
    // The control takes the picture's size.
    void SetPicture(TBitmap picture);

    void Paint(TCanvas& canvas) override;

private:
    TBitmap FPicture;
};
