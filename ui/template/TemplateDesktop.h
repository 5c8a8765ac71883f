#pragma once

// The back end that a new platform starts from: the smallest that compiles, every function of
// the seam a stub that says what it must do (ui/desktop/Desktop.h has the checklist). Copy this
// folder and tests/conformance/template, rename, and fill the stubs in; the platform is done
// when the conformance suite passes with its driver. What this one delivers:
//  [ ] windows            [ ] presenting and Expose   [ ] the display's frames
//  [ ] events and waiting [ ] the clock               [ ] text input and the clipboard
//  [ ] words for readers  [ ] key repeat               [ ] the system's fonts
// It runs nowhere: it is compiled so that it keeps up with the seam.

#include "ui/desktop/Desktop.h"
#include "ui/text/NoSystemText.h"

#include <map>
#include <string>
#include <vector>

class TTemplateDesktop : public TDesktop {
public:
    void SetApplicationTitle(const std::string& title) override;
    TWindowId CreateWindow(const TWindowSpec& request) override;
    void SetCaption(TWindowId window, const std::string& caption) override;
    void SetIcon(TWindowId window, const TBitmap& icon) override;
    void ShowWindow(TWindowId window, int left, int top, TPlacement placement) override;
    void HideWindow(TWindowId window) override;
    void ResizeWindow(TWindowId window, TSize clientSize, int scale) override;
    void DestroyWindow(TWindowId window) override;

    TSize ScreenSize() override;
    TFrameExtents FrameExtents(TWindowId window) override;
    double DisplayScale(TWindowId window) override;

    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override;

    std::int64_t RefreshPeriodUs(TWindowId window) override;
    bool RequestDisplayFrame(TWindowId window) override;

    bool WaitEvent(TEvent& event, int timeoutMs) override;

    std::int64_t NowMs() override;
    std::int64_t TimeOfDayMs() override;

    void StartTextInput(TWindowId window) override;
    void StopTextInput() override;
    void SetTextInputCaret(TWindowId window, const TRect& caret) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;

    void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) override;
    // TODO: the platform's fonts drawing a run of text (ui/text/SystemText.h), loaded when a
    // run first needs them; none until then, and the class library draws boxes.
    TSystemText& SystemText() override { return FSystemText; }

    TKeyRepeat KeyRepeat() override;
    bool RepeatsKey(TKey key) override;

private:
    // The platform's windows by the ids that the class library knows them by.
    std::map<TWindowId, TWindowSpec> FWindows;
    TWindowId FNextWindow = 1;
    TNoSystemText FSystemText;
};
