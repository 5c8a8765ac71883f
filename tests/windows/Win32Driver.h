#pragma once

#include "DesktopDriver.h"

#include "ui/headless/BlockFontEngine.h"
#include "ui/win32/Win32Desktop.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// The Win32 back end with input through SendInput, as a keyboard and a mouse give it: a held
// key is sent again at the system's repeat rate until it is released, as the keyboard does, and
// the screen is read back through the desktop's device context.
class TWin32Driver : public TDesktopDriver {
public:
    TWin32Driver();
    ~TWin32Driver() override;
    TWin32Driver(const TWin32Driver&) = delete;
    TWin32Driver& operator=(const TWin32Driver&) = delete;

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
    // Under wine a release sent just before the keyboard leaves goes to the window that has the
    // keyboard when the program reads it, the other program's.
    bool ReleaseAsTheKeyboardLeaves(TKey) override { return false; }

private:
    void RepeatHeldKeys();
    void RunOtherProgram();

    TWin32Desktop FDesktop{"TarnvelConformance"};
    TBlockFontEngine FFonts;
    // Another program's window, on a thread of its own: the keys typed while it has the
    // keyboard go to its thread's queue and never to the class library's.
    std::atomic<void*> FOther = nullptr;
    std::thread FOtherProgram;
    unsigned long FOtherThread = 0;
    std::mutex FLock;
    std::condition_variable FChanged;
    // The held keys, and when each is next sent again.
    std::map<TKey, std::chrono::steady_clock::time_point> FHeld;
    bool FStopping = false;
    std::thread FKeyboard;
};
