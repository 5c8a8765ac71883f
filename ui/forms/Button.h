#pragma once

#include "ui/forms/Control.h"
#include "ui/forms/ModalResult.h"

#include <string>

// A push button of a modal box: a click, Space while it has the focus, Enter while it has
// the focus or is the default, or its access key gives the box its answer.
class TButton : public TControl {
public:
    explicit TButton(TForm& owner) : TControl(owner) {}

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TModalResult Result() const { return FResult; }
    void SetResult(TModalResult result) { FResult = result; }
    bool Default() const { return FDefault; }
    void SetDefault(bool isDefault);
    // The letter key (a virtual-key code) that presses the button, or 0.
    TKey AccessKey() const { return FAccessKey; }
    void SetAccessKey(TKey key) { FAccessKey = key; }

    void Click();

    void Paint(TCanvas& canvas) override;
    void Describe(std::vector<TAccessibleItem>& items) const override;
    bool CanFocus() const override { return true; }
    void HandleMouse(const TEvent& event) override;
    void FocusChanged(bool) override { Invalidate(); }

private:
    std::string FCaption;
    TModalResult FResult = TModalResult::mrNone;
    bool FDefault = false;
    bool FPressed = false;
    TKey FAccessKey = 0;
};
