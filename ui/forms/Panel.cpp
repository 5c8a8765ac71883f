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

void TPanel::Describe(std::vector<TAccessibleItem>& items) const {
    // A panel's caption is the window's message line; it is described also while empty, so
    // that a reader knows where its next message will come from.
    TAccessibleItem item;
    item.Role = TAccessibleRole::Status;
    item.Text = FCaption.Str();
    item.Bounds = BoundsRect();
    items.push_back(std::move(item));
}
