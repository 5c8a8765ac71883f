#pragma once

#include "ui/forms/Control.h"
#include "ui/graphics/Color.h"
#include "ui/runtime/ShortString.h"
#include "ui/text/FontEngine.h"

// One line of text, left-aligned, on the form's colour; it sizes itself to its text.
class TLabel : public TControl {
public:
    explicit TLabel(TForm& owner);

    const std::string& Caption() const { return FCaption.Str(); }
    void SetCaption(const TShortString& caption);
    void SetFont(TFontFace face, TColor color);

    void Paint(TCanvas& canvas) override;
    void Describe(std::vector<TAccessibleItem>& items) const override;

private:
    void AdjustSize();

    TShortString FCaption;
    TFontFace FFace = TFontFace::System;
    TColor FFontColor = clWindowText;
};
