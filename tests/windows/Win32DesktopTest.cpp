// What the Win32 back end makes of the window messages Windows sends, each sent to a real
// window as the system would: keys and their repeats, letters by position on other layouts,
// text from WM_CHAR, Alt+F4, the clipboard, the sizes it tells the class library, and the
// application window that stands for the program on the taskbar.

#include "ui/win32/Win32Desktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The seam has a member of this name; windows.h makes it a macro.
#undef CreateWindow

namespace {

class Win32DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        TWindowSpec request;
        request.Caption = "Vorns test";
        request.ClientSize = {521, 271};
        Window = Desktop.CreateWindow(request);
        Handle = static_cast<HWND>(Desktop.NativeHandle(Window));
        ASSERT_NE(Handle, nullptr);
    }

    // The events the back end has made of everything sent so far.
    std::vector<TEvent> Events() {
        std::vector<TEvent> events;
        TEvent event;
        while (Desktop.WaitEvent(event, 0))
            events.push_back(event);
        return events;
    }

    std::optional<TEvent> Only(TEventKind kind) {
        std::optional<TEvent> found;
        for (const TEvent& event : Events())
            if (event.Kind == kind) {
                EXPECT_FALSE(found) << "more than one event of the kind";
                found = event;
            }
        return found;
    }

    static LPARAM KeyData(unsigned scanCode, bool repeat, bool up) {
        LPARAM data = 1 | LPARAM(scanCode) << 16;
        if (repeat || up)
            data |= LPARAM(1) << 30;
        if (up)
            data |= LPARAM(1) << 31;
        return data;
    }

    TWin32Desktop Desktop{"TarnvelWin32Test"};
    TWindowId Window = 0;
    HWND Handle = nullptr;
};

TEST_F(Win32DesktopTest, KeysKeepTheirCodesAndWindowsRepeats) {
    SendMessageW(Handle, WM_KEYDOWN, VK_SHIFT, KeyData(0x2A, false, false));
    SendMessageW(Handle, WM_KEYDOWN, VK_SHIFT, KeyData(0x2A, true, false));
    SendMessageW(Handle, WM_KEYUP, VK_SHIFT, KeyData(0x2A, false, true));
    const std::vector<TEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, TEventKind::KeyDown);
    EXPECT_EQ(events[0].Key, VK_SHIFT);
    EXPECT_FALSE(events[0].Repeat);
    EXPECT_EQ(events[1].Kind, TEventKind::KeyDown);
    EXPECT_TRUE(events[1].Repeat);
    EXPECT_EQ(events[2].Kind, TEventKind::KeyUp);
    EXPECT_FALSE(events[2].Repeat);
    for (const TEvent& event : events)
        EXPECT_EQ(event.Window, Window);
    // Windows repeats every key itself, so the class library must make up none.
    EXPECT_TRUE(Desktop.RepeatsKey(VK_SHIFT));
    EXPECT_TRUE(Desktop.RepeatsKey(VK_K));
}

TEST_F(Win32DesktopTest, OnALayoutWithoutLatinLettersTheKeysPositionNamesIt) {
    // A Cyrillic layout gives the key where K lies an OEM code of its own.
    SendMessageW(Handle, WM_KEYDOWN, 0xDE, KeyData(0x25, false, false));
    const std::optional<TEvent> down = Only(TEventKind::KeyDown);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Key, VK_K);
}

TEST_F(Win32DesktopTest, TextComesFromWmCharOnlyWhileTextInputIsOn) {
    SendMessageW(Handle, WM_CHAR, L'a', 1);
    EXPECT_FALSE(Only(TEventKind::TextInput)) << "text while no field takes it";

    Desktop.StartTextInput(Window);
    struct TCase {
        const char* Name;
        std::vector<wchar_t> Units;
        std::optional<std::string> Text;
    };
    const std::vector<TCase> cases = {
        {"a letter of the layout", {L'\u00E9'}, "\xC3\xA9"},
        {"a pair of surrogates", {wchar_t(0xD83D), wchar_t(0xDE97)}, "\xF0\x9F\x9A\x97"},
        {"Enter, which comes as a key", {L'\r'}, std::nullopt},
        {"Backspace, which comes as a key", {L'\b'}, std::nullopt},
        {"a C1 control", {wchar_t(0x85)}, std::nullopt},
        {"a low surrogate alone", {wchar_t(0xDE97)}, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (wchar_t unit : c.Units)
            SendMessageW(Handle, WM_CHAR, unit, 1);
        const std::optional<TEvent> text = Only(TEventKind::TextInput);
        ASSERT_EQ(text.has_value(), c.Text.has_value());
        if (text) {
            EXPECT_EQ(text->Text, *c.Text);
        }
    }

    Desktop.StopTextInput();
    SendMessageW(Handle, WM_CHAR, L'b', 1);
    EXPECT_FALSE(Only(TEventKind::TextInput));
}

TEST_F(Win32DesktopTest, AltF4AsksToCloseAndALoneAltLeavesNoMenuMode) {
    SendMessageW(Handle, WM_SYSKEYDOWN, VK_MENU, KeyData(0x38, false, false) | LPARAM(1) << 29);
    SendMessageW(Handle, WM_SYSKEYUP, VK_MENU, KeyData(0x38, false, true));
    // Were the window in menu mode, the next key would go to the menu, not to the game.
    SendMessageW(Handle, WM_KEYDOWN, 'K', KeyData(0x25, false, false));
    std::vector<TEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].Key, VK_K);

    SendMessageW(Handle, WM_SYSKEYDOWN, VK_F4, KeyData(0x3E, false, false) | LPARAM(1) << 29);
    EXPECT_TRUE(Only(TEventKind::Close)) << "Alt+F4 made no close request";
    EXPECT_TRUE(IsWindow(Handle)) << "the window closed without the class library";
}

// Moved to a display of another scale, the window goes where Windows suggests, keeps its size
// until the class library gives it the one of the new scale, and the library is told.
TEST_F(Win32DesktopTest, AMoveToAnotherDisplaysScaleIsToldAndTheWindowGoesWhereSuggested) {
    RECT before{};
    GetWindowRect(Handle, &before);
    RECT suggested{40, 30, 40 + 700, 30 + 400};
    SendMessageW(Handle, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192), LPARAM(&suggested));
    const std::optional<TEvent> changed = Only(TEventKind::ScaleChanged);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Window, Window);
    RECT after{};
    GetWindowRect(Handle, &after);
    EXPECT_EQ(after.left, 40);
    EXPECT_EQ(after.top, 30);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(Win32DesktopTest, TheClipboardCarriesUnicodeText) {
    const std::string text = "Mabel \xC3\xA9\xE2\x82\xAC \xF0\x9F\x9A\x97";
    Desktop.SetClipboardText(text);
    EXPECT_EQ(Desktop.ClipboardText(), text);
    // What another program put there as CF_UNICODETEXT.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t other[] = L"J\u00FCrgen";
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, sizeof other);
    std::memcpy(GlobalLock(data), other, sizeof other);
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    EXPECT_EQ(Desktop.ClipboardText(), "J\xC3\xBCrgen");
}

TEST_F(Win32DesktopTest, SizesAreDevicePixelsAndTheScaleIsTheDisplays) {
    RECT client{};
    GetClientRect(Handle, &client);
    EXPECT_EQ(client.right, 521);
    EXPECT_EQ(client.bottom, 271);
    RECT outer{};
    GetWindowRect(Handle, &outer);
    const TFrameExtents frame = Desktop.FrameExtents(Window);
    EXPECT_GT(frame.Top, frame.Bottom) << "the caption is in the top of the frame";
    EXPECT_EQ(frame.Left + frame.Right, (outer.right - outer.left) - 521);
    EXPECT_EQ(frame.Top + frame.Bottom, (outer.bottom - outer.top) - 271);
    const TSize screen = Desktop.ScreenSize();
    EXPECT_EQ(screen.Width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.Height, GetSystemMetrics(SM_CYSCREEN));
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    EXPECT_DOUBLE_EQ(Desktop.DisplayScale(Window), dpi / 96.0);
    EXPECT_DOUBLE_EQ(Desktop.DisplayScale(0), dpi / 96.0);

    // Resized, the client area takes the new size and the frame's corner stays.
    Desktop.ResizeWindow(Window, {600, 300}, 1);
    GetClientRect(Handle, &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 300);
    RECT moved{};
    GetWindowRect(Handle, &moved);
    EXPECT_EQ(moved.left, outer.left);
    EXPECT_EQ(moved.top, outer.top);
    EXPECT_EQ(Desktop.FrameExtents(Window).Left, frame.Left);
    // A fixed size: no resizing border and no maximise button.
    const LONG style = GetWindowLongW(Handle, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
}

TEST_F(Win32DesktopTest, TheApplicationWindowOwnsTheOthersAndMinimisesTheProgram) {
    const HWND application = static_cast<HWND>(Desktop.ApplicationHandle());
    ASSERT_NE(application, nullptr);
    Desktop.SetApplicationTitle("Tarnvel \xC3\xA9");
    wchar_t title[32]{};
    GetWindowTextW(application, title, 32);
    EXPECT_STREQ(title, L"Tarnvel \u00E9");
    EXPECT_EQ(GetWindow(Handle, GW_OWNER), application);
    // It has the program's button on the taskbar: shown while a window is, never seen.
    EXPECT_FALSE(IsWindowVisible(application));
    Desktop.ShowWindow(Window, 10, 10, TPlacement::At);
    EXPECT_TRUE(IsWindowVisible(application));
    RECT rect{};
    GetWindowRect(application, &rect);
    EXPECT_TRUE(IsRectEmpty(&rect));

    // The minimise button minimises the program, and the window goes with it; a box shown
    // meanwhile waits for the program to be restored.
    SendMessageW(Handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(application));
    EXPECT_FALSE(IsWindowVisible(Handle));
    TWindowSpec boxRequest;
    boxRequest.Caption = "Box";
    boxRequest.ClientSize = {200, 80};
    boxRequest.Role = TWindowRole::QuestionBox;
    boxRequest.ModalFor = Window;
    const TWindowId box = Desktop.CreateWindow(boxRequest);
    const HWND boxHandle = static_cast<HWND>(Desktop.NativeHandle(box));
    Desktop.ShowWindow(box, 20, 20, TPlacement::At);
    EXPECT_FALSE(IsWindowVisible(boxHandle));
    SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(application));
    EXPECT_TRUE(IsWindowVisible(Handle));
    EXPECT_TRUE(IsWindowVisible(boxHandle));

    Desktop.DestroyWindow(box);
    Desktop.HideWindow(Window);
    EXPECT_FALSE(IsWindowVisible(application)) << "a button left on the taskbar";

    // The taskbar's Close asks to close the main window.
    Events();
    SendMessageW(application, WM_CLOSE, 0, 0);
    const std::optional<TEvent> close = Only(TEventKind::Close);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->Window, Window);
}

} // namespace
