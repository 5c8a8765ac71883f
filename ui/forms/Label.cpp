/*
 * The label keeps its bounds matched to its text: changing the caption or the font measures it
 * again through AdjustSize, and Paint fills those bounds before drawing the text clipped to them.
 * An empty caption keeps the width it had and is left out of the accessible description.
 */
#include "ui/forms/Label.h"

#include "ui/forms/Form.h"

TLabel::TLabel(TForm& owner) : TControl(owner) {
    AdjustSize();
}

void TLabel::SetCaption(const TShortString& caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    // Called once with the old bounds and again with the new ones, as AdjustSize changes the width
    // in between.
    Invalidate();
    AdjustSize();
    Invalidate();
}

void TLabel::SetFont(TFontFace face, TColor color) {
    FFace = face;
    FFontColor = color;
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize() {
    TFontEngine& fonts = Owner().Fonts();
    // The mask made here to measure the text is the one the paint that follows draws.
    int width = FCaption.Empty() ? Width() : fonts.Render(FFace, FCaption.Str()).Width;
    SetBounds(Left(), Top(), std::int16_t(width), std::int16_t(fonts.LineHeight(FFace)));
}

void TLabel::Paint(TCanvas& canvas) {
    canvas.FillRect(BoundsRect(), Owner().Color());
    canvas.TextOut(Left(), Top(), FFace, FCaption.Str(), FFontColor, BoundsRect());
}

void TLabel::Describe(std::vector<TAccessibleItem>& items) const {
    if (FCaption.Str().empty())
        return;
    TAccessibleItem item;
    item.Role = TAccessibleRole::Text;
    item.Text = FCaption.Str();
    item.Bounds = BoundsRect();
    items.push_back(std::move(item));
}
