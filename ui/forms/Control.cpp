/*
 * Keeps a control's bounds and visibility, and passes the area to repaint on to the owning form.
 */
#include "ui/forms/Control.h"

#include "ui/forms/Form.h"

TControl::TControl(TForm& owner) : FOwner(owner) {}

void TControl::SetBounds(std::int16_t left, std::int16_t top, std::int16_t width,
                         std::int16_t height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // Called before and after the change, to cover both the old and the new rectangle.
    Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    FVisible = visible;
    // Goes to the form directly, because Invalidate() would skip a control that has just been
    // hidden.
    FOwner.Invalidate(BoundsRect());
}

void TControl::Invalidate() {
    if (FVisible)
        FOwner.Invalidate(BoundsRect());
}

void TControl::Repaint() {
    FOwner.Repaint();
}
