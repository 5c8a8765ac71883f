#pragma once

#include "ui/forms/Control.h"
#include "ui/graphics/Color.h"
#include "ui/runtime/ShortString.h"
#include "ui/text/FontEngine.h"

// A flat rectangle along the bottom of its form, without bevel or border, with one line of
// caption centred on it; text wider than the panel is cut off at both edges.
class TPanel : public TControl {
public:
    explicit TPanel(TForm& owner) : TControl(owner) {}

    const std::string& Caption() const { return FCaption.Str(); }
    void SetCaption(const TShortString& caption);
    void SetColor(TColor color);
    void SetFont(TFontFace face, TColor color);
    // Bottom alignment: the panel takes the full client width and the given height at the
    // bottom of the form.
    void AlignBottom(std::int16_t height);

    void Paint(TCanvas& canvas) override;
    void Describe(std::vector<TAccessibleItem>& items) const override;

private:
    TShortString FCaption;
    TColor FColor = clBtnFace;
    TFontFace FFace = TFontFace::System;
    TColor FFontColor = clWindowText;
};
