// An input method's composition on the Win32 back end, as IMM32 tells a window of it: the
// composition with its caret, what the input method types, no input method while no field
// takes text, and the input method's windows placed at the caret the class library gives.

#include "ui/win32/Win32Desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <imm.h>
// The seam has a member of this name; windows.h makes it a macro.
#undef CreateWindow

namespace {

class Win32Ime : public testing::Test {
protected:
    void SetUp() override {
        TWindowSpec request;
        request.Caption = "Vorns test";
        request.ClientSize = {300, 100};
        Window = Desktop.CreateWindow(request);
        Handle = static_cast<HWND>(Desktop.NativeHandle(Window));
        ASSERT_NE(Handle, nullptr);
    }

    std::vector<TEvent> Events() {
        std::vector<TEvent> events;
        TEvent event;
        while (Desktop.WaitEvent(event, 0))
            if (event.Kind == TEventKind::Composition || event.Kind == TEventKind::TextInput)
                events.push_back(event);
        return events;
    }

    // Sets what the window's input context composes, as an input method does.
    void Compose(const std::wstring& text) {
        HIMC context = ImmGetContext(Handle);
        ASSERT_NE(context, nullptr);
        ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()),
                                 DWORD(text.size() * sizeof(wchar_t)), nullptr, 0);
        ImmReleaseContext(Handle, context);
    }

    void Complete() {
        HIMC context = ImmGetContext(Handle);
        ASSERT_NE(context, nullptr);
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(Handle, context);
    }

    TWin32Desktop Desktop{"TarnvelTest"};
    TWindowId Window = 0;
    HWND Handle = nullptr;
};

TEST_F(Win32Ime, TheWindowHasAnInputMethodOnlyWhileAFieldTakesText) {
    auto hasContext = [&] {
        HIMC context = ImmGetContext(Handle);
        if (context)
            ImmReleaseContext(Handle, context);
        return context != nullptr;
    };
    EXPECT_FALSE(hasContext()) << "the game's keys would go to an input method";
    Desktop.StartTextInput(Window);
    EXPECT_TRUE(hasContext());
    Desktop.StopTextInput();
    EXPECT_FALSE(hasContext());
}

TEST_F(Win32Ime, ACompositionArrivesAndWhatTheInputMethodTypesComesAsText) {
    Desktop.StartTextInput(Window);
    Compose(L"\u306B\u307B\u3093");
    std::vector<TEvent> events = Events();
    ASSERT_FALSE(events.empty()) << "no composition came";
    EXPECT_EQ(events.back().Kind, TEventKind::Composition);
    EXPECT_EQ(events.back().Text, "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93");

    Complete();
    events = Events();
    std::string typed;
    for (const TEvent& event : events)
        if (event.Kind == TEventKind::TextInput)
            typed += event.Text;
    EXPECT_EQ(typed, "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93") << "typed once, and whole";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Kind, TEventKind::Composition);
    EXPECT_EQ(events.back().Text, "") << "the composition ended";

    // Given up as text input stops: nothing of it is typed.
    Compose(L"\u3086\u304D");
    Events();
    Desktop.StopTextInput();
    for (const TEvent& event : Events())
        EXPECT_NE(event.Kind, TEventKind::TextInput) << event.Text;
}

// The caret comes in the window's device pixels, as the input method places its windows.
TEST_F(Win32Ime, TheInputMethodsWindowsGoToTheCaret) {
    Desktop.StartTextInput(Window);
    Desktop.SetTextInputCaret(Window, {40, 12, 1, 15});
    HIMC context = ImmGetContext(Handle);
    ASSERT_NE(context, nullptr);
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    EXPECT_EQ(composition.ptCurrentPos.x, 40);
    EXPECT_EQ(composition.ptCurrentPos.y, 12);
    CANDIDATEFORM candidates{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidates));
    EXPECT_EQ(candidates.dwStyle, DWORD(CFS_EXCLUDE));
    EXPECT_EQ(candidates.ptCurrentPos.x, 40);
    EXPECT_EQ(candidates.ptCurrentPos.y, 27) << "below the caret";
    ImmReleaseContext(Handle, context);
}

} // namespace
