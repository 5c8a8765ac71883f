#include "ui/forms/Panel.h"

#include "ui/forms/Form.h"

void TPanel::SetCaption(const TShortString& caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    Invalidate();
}

void TPanel::SetColor(TColor color) {
    FColor = color;
    Invalidate();
}

void TPanel::SetFont(TFontFace face, TColor color) {
    FFace = face;
    FFontColor = color;
    Invalidate();
}

void TPanel::AlignBottom(std::int16_t height) {
    TSize client = Owner().ClientSize();
    SetBounds(0, std::int16_t(client.Height - height), std::int16_t(client.Width), height);
}

void TPanel::Paint(TCanvas& canvas) {
    TRect bounds = BoundsRect();
    canvas.FillRect(bounds, FColor);
    if (FCaption.Empty())
        return;
    TFontEngine& fonts = canvas.Fonts();
    int textWidth = fonts.TextWidth(FFace, FCaption.Str());
    int lineHeight = fonts.LineHeight(FFace);
    // Integer halves: a text wider than the panel starts left of it and is cut on both sides.
    int x = bounds.Left + (bounds.Width - textWidth) / 2;
    int y = bounds.Top + (bounds.Height - lineHeight) / 2;
    canvas.TextOut(x, y, FFace, FCaption.Str(), FFontColor, bounds);
}
