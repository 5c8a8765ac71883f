#pragma once

#include "DesktopDriver.h"

#include "ui/headless/BlockFontEngine.h"
#include "ui/headless/HeadlessDesktop.h"

// The headless desktop, with scripted input that comes at the virtual time it is given. A
// letter or digit typed while text input is on types its character too, as on any desktop.
class THeadlessDriver : public TDesktopDriver {
public:
    THeadlessDriver();

    TDesktop& Desktop() override { return FDesk; }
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
    THeadlessDesktop FDesk;
    TBlockFontEngine FFonts;
};
