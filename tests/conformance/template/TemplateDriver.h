#pragma once

#include "DesktopDriver.h"

#include "ui/headless/BlockFontEngine.h"
#include "ui/template/TemplateDesktop.h"

// The conformance driver that a new back end writes beside ui/template: the platform's real
// input (its own input injection, as XTEST under X11 or SendInput on Windows) and a look at
// the screen. Each stub says what it must do.
class TTemplateDriver : public TDesktopDriver {
public:
    TDesktop& Desktop() override { return FDesktop; }
    TFontEngine& Fonts() override { return FFonts; }
    void Press(TKey key) override;
    void Release(TKey key) override;
    void Click(const TForm& form, int x, int y) override;
    void KeyboardAway() override;
    void KeyboardBack(const TForm& form) override;
    TColor ShownPixel(const TForm& form, int x, int y) override;
    bool CoverAndUncover(const TForm& form, const TRect& area) override;
    bool AskToClose(const TForm& form) override;

private:
    TTemplateDesktop FDesktop;
    TBlockFontEngine FFonts;
};
