/*
 * Implements TDesktop by delegation: each override hands its arguments to the same method of the
 * inner desktop and returns that result unchanged. The reference to the inner desktop is its only
 * state, so windows, events, clock and clipboard stay there, and a test can go on using the inner
 * desktop directly. A derived class that overrides a method calls the version here to keep the
 * normal effect.
 */
#pragma once

#include "ui/desktop/Desktop.h"

// A desktop that passes every call on to another one. A test derives from it to watch the
// calls it cares about, while the program runs exactly as on the inner desktop.
class TForwardingDesktop : public TDesktop {
public:
    // The inner desktop is borrowed, not owned, and must outlive this object.
    explicit TForwardingDesktop(TDesktop& inner) : FInner(inner) {}

    void SetApplicationTitle(const std::string& title) override {
        FInner.SetApplicationTitle(title);
    }
    // The id is the inner desktop's own, so it can be used on either of the two desktops.
    TWindowId CreateWindow(const TWindowSpec& request) override {
        return FInner.CreateWindow(request);
    }
    void SetCaption(TWindowId window, const std::string& caption) override {
        FInner.SetCaption(window, caption);
    }
    void SetIcon(TWindowId window, const TBitmap& icon) override { FInner.SetIcon(window, icon); }
    void ShowWindow(TWindowId window, int left, int top, TPlacement placement) override {
        FInner.ShowWindow(window, left, top, placement);
    }
    void HideWindow(TWindowId window) override { FInner.HideWindow(window); }
    void ResizeWindow(TWindowId window, TSize clientSize, int scale) override {
        FInner.ResizeWindow(window, clientSize, scale);
    }
    void DestroyWindow(TWindowId window) override { FInner.DestroyWindow(window); }
    TSize ScreenSize() override { return FInner.ScreenSize(); }
    TFrameExtents FrameExtents(TWindowId window) override { return FInner.FrameExtents(window); }
    double DisplayScale(TWindowId window) override { return FInner.DisplayScale(window); }
    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override {
        FInner.Present(window, frame, changed);
    }
    std::int64_t RefreshPeriodUs(TWindowId window) override {
        return FInner.RefreshPeriodUs(window);
    }
    bool RequestDisplayFrame(TWindowId window) override {
        return FInner.RequestDisplayFrame(window);
    }
    // The caller's event object goes straight to the inner desktop, so an override that wants to
    // see what arrived looks at it after this call returns.
    bool WaitEvent(TEvent& event, int timeoutMs) override {
        return FInner.WaitEvent(event, timeoutMs);
    }
    // Time is the inner desktop's too, so a virtual clock there also governs a program running on
    // this one.
    std::int64_t NowMs() override { return FInner.NowMs(); }
    std::int64_t TimeOfDayMs() override { return FInner.TimeOfDayMs(); }
    void StartTextInput(TWindowId window) override { FInner.StartTextInput(window); }
    void StopTextInput() override { FInner.StopTextInput(); }
    void SetTextInputCaret(TWindowId window, const TRect& caret) override {
        FInner.SetTextInputCaret(window, caret);
    }
    std::string ClipboardText() override { return FInner.ClipboardText(); }
    void SetClipboardText(const std::string& text) override { FInner.SetClipboardText(text); }
    void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) override {
        FInner.Describe(window, items);
    }
    // Hands out the inner desktop's object itself, so calls made on it do not pass through this
    // class.
    TSystemText& SystemText() override { return FInner.SystemText(); }
    TKeyRepeat KeyRepeat() override { return FInner.KeyRepeat(); }
    bool RepeatsKey(TKey key) override { return FInner.RepeatsKey(key); }

private:
    TDesktop& FInner;
};
