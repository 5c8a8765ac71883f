#pragma once

#include "DesktopDriver.h"

#include "ui/headless/BlockFontEngine.h"
#include "ui/sdl/SdlDesktop.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

// The SDL back end on an X server of the test program's own, with input through XTEST, as a
// user's keyboard and mouse give it, and the screen read back from the server. The server's
// keys repeat after 300 ms, 40 times a second (`xset r rate 300 40`).
class TXvfbDriver : public TDesktopDriver {
public:
    TXvfbDriver();
    ~TXvfbDriver() override;
    TXvfbDriver(const TXvfbDriver&) = delete;
    TXvfbDriver& operator=(const TXvfbDriver&) = delete;

    TDesktop& Desktop() override { return *FDesktop; }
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
    using TFakeKey = int (*)(Display*, unsigned, int, unsigned long);
    using TFakeButton = int (*)(Display*, unsigned, int, unsigned long);
    using TFakeMotion = int (*)(Display*, int, int, int, unsigned long);
    void Key(TKey key, bool down);
    static Window XWindowOf(const TForm& form);

    Display* FDisplay = nullptr;
    void* FXtst = nullptr;
    TFakeKey FFakeKey = nullptr;
    TFakeButton FFakeButton = nullptr;
    TFakeMotion FFakeMotion = nullptr;
    Window FOther = 0;
    std::vector<unsigned> FHeld;
    TBlockFontEngine FFonts;
    std::unique_ptr<TSdlDesktop> FDesktop;
};
