#pragma once

#include "DesktopDriver.h"

#include "SwayRig.h"
#include "WaylandInput.h"
#include "ui/headless/BlockFontEngine.h"
#include "ui/sdl/SdlDesktop.h"

#include <memory>
#include <sys/types.h>

// The SDL back end on a sway of the test's own, through SDL's Wayland driver, with input
// through the compositor's virtual keyboard and pointer, the keyboard given to another
// program's window by the compositor, and the screen read back from the compositor.
class TWaylandDriver : public TDesktopDriver {
public:
    TWaylandDriver();
    ~TWaylandDriver() override;
    TWaylandDriver(const TWaylandDriver&) = delete;
    TWaylandDriver& operator=(const TWaylandDriver&) = delete;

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
    TSwayRig::TView WaitView(pid_t pid, const std::string& title, bool focused, int width = 0,
                             int height = 0) const;
    TSwayRig::TView WaitView(pid_t pid, const TForm& form, bool focused) const;
    pid_t StartOther(const TSize& size) const;

    TSwayRig FSway;
    std::unique_ptr<TWaylandInput> FInput;
    pid_t FOther = -1;
    TBlockFontEngine FFonts;
    std::unique_ptr<TSdlDesktop> FDesktop;
};
