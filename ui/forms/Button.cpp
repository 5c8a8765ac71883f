/*
 * Draws a push button and turns a mouse press and release into the owning form's modal result.
 * HandleMouse sets the pressed flag that Paint reads, and changes to the look invalidate the
 * control so that it is painted again. The focus is kept by the form and asked for at each paint.
 */
#include "ui/forms/Button.h"

#include "ui/forms/Form.h"

void TButton::SetCaption(const std::string& caption) {
    FCaption = caption;
    Invalidate();
}

void TButton::SetDefault(bool isDefault) {
    FDefault = isDefault;
    Invalidate();
}

void TButton::Click() {
    Owner().SetModalResult(FResult);
}

void TButton::HandleMouse(const TEvent& event) {
    if (event.Kind == TEventKind::MouseDown) {
        FPressed = true;
        Owner().SetFocusedControl(this);
        Invalidate();
    } else if (FPressed) {
        // Reached only after a press on this button; a release without one does nothing. The flag
        // is cleared before Click, so the button is already up when the form gets its result.
        FPressed = false;
        Invalidate();
        Click();
    }
}

void TButton::Paint(TCanvas& canvas) {
    TRect r = BoundsRect();
    canvas.FillRect(r, clBtnFace);
    bool focused = Owner().FocusedControl() == this;
    canvas.FrameRect(r, (FDefault || focused) ? clBlack : clBtnShadow);
    // The area within the one-pixel border: 73 by 23 for a button of 75 by 25.
    TRect inner{r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2};
    if (FPressed) {
        canvas.FrameRect(inner, clBtnShadow);
    } else {
        // Light top and left edges with dark bottom and right ones make the button look raised;
        // while pressed it has one dark frame instead.
        canvas.FillRect({inner.Left, inner.Top, inner.Width, 1}, clWhite);
        canvas.FillRect({inner.Left, inner.Top, 1, inner.Height}, clWhite);
        canvas.FillRect({inner.Left, inner.Bottom() - 1, inner.Width, 1}, clBtnShadow);
        canvas.FillRect({inner.Right() - 1, inner.Top, 1, inner.Height}, clBtnShadow);
    }
    TFontEngine& fonts = canvas.Fonts();
    int width = fonts.TextWidth(TFontFace::System, FCaption);
    int height = fonts.LineHeight(TFontFace::System);
    // The caption moves one pixel right and down while the button is pressed.
    int shift = FPressed ? 1 : 0;
    canvas.TextOut(r.Left + (r.Width - width) / 2 + shift, r.Top + (r.Height - height) / 2 + shift,
                   TFontFace::System, FCaption, clBlack, inner);
    if (focused) {
        // A dotted focus rectangle inside the border.
        TRect f{r.Left + 4, r.Top + 4, r.Width - 8, r.Height - 8};
        // Every second pixel is drawn. For a button of 75 by 25 the rectangle is 67 by 17, both
        // odd, so the dots meet at all four corners.
        for (int x = f.Left; x < f.Right(); x += 2) {
            canvas.FillRect({x, f.Top, 1, 1}, clBlack);
            canvas.FillRect({x, f.Bottom() - 1, 1, 1}, clBlack);
        }
        for (int y = f.Top; y < f.Bottom(); y += 2) {
            canvas.FillRect({f.Left, y, 1, 1}, clBlack);
            canvas.FillRect({f.Right() - 1, y, 1, 1}, clBlack);
        }
    }
}

void TButton::Describe(std::vector<TAccessibleItem>& items) const {
    TAccessibleItem item;
    item.Role = TAccessibleRole::Button;
    item.Text = FCaption;
    item.Name = AccessibleName();
    item.Bounds = BoundsRect();
    item.Focused = Owner().FocusedControl() == this;
    item.Default = FDefault;
    items.push_back(std::move(item));
}
