#pragma once

#include "DesktopDriver.h"

#include "ui/headless/BlockFontEngine.h"
#include "ui/web/WebDesktop.h"

#include <string>

// The web back end in a page of headless Chromium. Its input is the browser's own: each key,
// click and change of focus is asked of the test's harness (test_conformance.py), which sends
// it through the DevTools protocol as real input events and answers once the browser has them;
// the shown pixels are read from a screenshot of the page.
class TWebDriver : public TDesktopDriver {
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
    TWebDesktop FDesktop;
    TBlockFontEngine FFonts;
};

// Asks the harness for one step of input or a look at the screen, and waits for its answer.
int AskHarness(const std::string& request);
