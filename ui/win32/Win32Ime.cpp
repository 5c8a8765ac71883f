/*
 * Turns the state of a window's IMM32 input context into the class library's events, and tells the
 * input method when to work and where to put its windows. Each call that reads or steers a
 * composition borrows the context for its own length through TContext and does nothing further if
 * the window has none; no state is kept between calls. Text and attributes come from IMM32 in
 * UTF-16 units, while the events carry UTF-8 text with positions counted in characters, so
 * positions pass through Characters on their way out.
 */
#include "ui/win32/Win32Ime.h"

#include "ui/win32/Utf16.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <imm.h>

#include <algorithm>
#include <string>

namespace {

HWND Handle(void* window) {
    return static_cast<HWND>(window);
}

// The input context of a window, released when done with.
class TContext {
public:
    explicit TContext(HWND window) : FWindow(window), FContext(ImmGetContext(window)) {}
    ~TContext() {
        if (FContext)
            ImmReleaseContext(FWindow, FContext);
    }
    // A copy would release the same context a second time.
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;
    HIMC Get() const { return FContext; }

private:
    HWND FWindow;
    HIMC FContext;
};

std::wstring CompositionString(HIMC context, DWORD which) {
    // With no buffer the call returns the size in bytes, not in units; zero (empty) and negative
    // (an error) both give an empty string.
    const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::wstring text(std::size_t(bytes) / sizeof(wchar_t), L'\0');
    ImmGetCompositionStringW(context, which, text.data(), DWORD(bytes));
    return text;
}

// Characters (code points) in the first `units` UTF-16 units of the text.
int Characters(const std::wstring& text, std::size_t units) {
    // Low surrogates are skipped, so a pair counts once, at its high half: with units a, high,
    // low, b, the first 3 units hold 2 characters.
    int count = 0;
    for (std::size_t i = 0; i < units && i < text.size(); ++i)
        if (text[i] < 0xDC00 || text[i] > 0xDFFF)
            ++count;
    return count;
}

} // namespace

namespace Win32Ime {

void Enable(void* window, bool on) {
    if (on)
        ImmAssociateContextEx(Handle(window), nullptr, IACE_DEFAULT);
    else
        ImmAssociateContext(Handle(window), nullptr);
}

void Cancel(void* window) {
    TContext context(Handle(window));
    if (context.Get())
        ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

std::vector<TEvent> CompositionEvents(void* window, long long flags) {
    std::vector<TEvent> events;
    TContext context(Handle(window));
    if (!context.Get())
        return events;
    // One message can carry both flags; the finished text goes first, since the new composition
    // follows it.
    if (flags & GCS_RESULTSTR) {
        TEvent typed;
        typed.Kind = TEventKind::TextInput;
        typed.Text = Utf8FromWide(CompositionString(context.Get(), GCS_RESULTSTR));
        if (!typed.Text.empty())
            events.push_back(typed);
    }
    // A message with neither flag is the composition emptied.
    if ((flags & GCS_COMPSTR) || !(flags & GCS_RESULTSTR)) {
        const std::wstring text = CompositionString(context.Get(), GCS_COMPSTR);
        TEvent composing;
        composing.Kind = TEventKind::Composition;
        composing.Text = Utf8FromWide(text);
        // Stays -1 when the message tells neither a cursor nor a target clause.
        composing.Caret = -1;
        if (flags & GCS_CURSORPOS) {
            // For this flag the return value is the position itself, not a size.
            const LONG caret = ImmGetCompositionStringW(context.Get(), GCS_CURSORPOS, nullptr, 0);
            if (caret >= 0)
                composing.Caret = Characters(text, std::size_t(caret));
        }
        // The clause being converted is the run of target attributes, one byte a unit.
        if (flags & GCS_COMPATTR) {
            const LONG size = ImmGetCompositionStringW(context.Get(), GCS_COMPATTR, nullptr, 0);
            // An error gives a negative size, taken here as no attributes.
            std::string attributes(std::size_t(std::max<LONG>(size, 0)), '\0');
            if (size > 0)
                ImmGetCompositionStringW(context.Get(), GCS_COMPATTR, attributes.data(),
                                         DWORD(size));
            auto isTarget = [](char a) {
                return a == ATTR_TARGET_CONVERTED || a == ATTR_TARGET_NOTCONVERTED;
            };
            const std::size_t first = attributes.find_first_of(
                std::string{char(ATTR_TARGET_CONVERTED), char(ATTR_TARGET_NOTCONVERTED)});
            if (first != std::string::npos) {
                std::size_t end = first;
                while (end < attributes.size() && isTarget(attributes[end]))
                    ++end;
                // The clause's start replaces the cursor position. With five one-unit characters
                // of which the second and third are targets, first is 1 and end is 3, so Caret is
                // 1 and Target 2.
                composing.Caret = Characters(text, first);
                composing.Target = Characters(text, end) - composing.Caret;
            }
        }
        // Sent even with empty text, which tells that the composition is gone.
        events.push_back(composing);
    }
    return events;
}

void PlaceAtCaret(void* window, const TRect& caret) {
    TContext context(Handle(window));
    if (!context.Get())
        return;
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {caret.Left, caret.Top};
    ImmSetCompositionWindow(context.Get(), &composition);
    // Below the caret, never over it.
    CANDIDATEFORM candidates{};
    candidates.dwIndex = 0;
    // The input method keeps the candidates out of rcArea, the caret's own rectangle.
    candidates.dwStyle = CFS_EXCLUDE;
    candidates.ptCurrentPos = {caret.Left, caret.Bottom()};
    candidates.rcArea = {caret.Left, caret.Top, caret.Right(), caret.Bottom()};
    ImmSetCandidateWindow(context.Get(), &candidates);
}

} // namespace Win32Ime
