// The conformance suite's driver of the Win32 back end: input through SendInput.

#include "Win32Driver.h"

#include "ui/forms/Form.h"

#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// Sends one key event to the system's input queue, so it goes to whichever window has the
// keyboard, not to a chosen one. A repeat is simply another key-down with no key-up before it.
void SendKey(TKey key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The scan code goes along with the virtual key, so the key message carries a key position as
    // a real keyboard's does.
    input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// Throws rather than return null, so callers can use the handle unchecked.
HWND HandleOf(TWin32Desktop& desktop, const TForm& form) {
    auto handle = static_cast<HWND>(desktop.NativeHandle(form.Handle()));
    if (!handle)
        throw std::runtime_error("the form has no window");
    return handle;
}

} // namespace

// The thread starts here and uses the lock, the map and the stop flag at once; FKeyboard is
// declared last in the class so that all of them exist by then.
TWin32Driver::TWin32Driver() : FKeyboard([this] { RepeatHeldKeys(); }) {}

TWin32Driver::~TWin32Driver() {
    {
        // Set under the lock, so the repeating thread cannot check the flag, miss the change and
        // then wait with nobody left to wake it.
        std::lock_guard lock(FLock);
        FStopping = true;
        // The next test must not find a key down.
        for (auto& [key, next] : FHeld)
            SendKey(key, true);
        FHeld.clear();
    }
    FChanged.notify_all();
    FKeyboard.join();
    if (FOtherProgram.joinable()) {
        // WM_QUIT makes GetMessageW return 0, which ends that thread's loop; without it the join
        // would never return.
        PostThreadMessageW(FOtherThread, WM_QUIT, 0, 0);
        FOtherProgram.join();
    }
}

// Runs on its own thread from creation to destruction of the window, since Windows delivers a
// window's messages to the thread that made it and lets only that thread destroy it.
void TWin32Driver::RunOtherProgram() {
    HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 16,
                        16, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    FOther = window;
    FOther.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DestroyWindow(window);
}

// Sleeps until the earliest deadline among the held keys, sends that key again and moves its
// deadline on. With a delay of 250 ms and an interval of 30 ms, a key pressed at 0 repeats at 250,
// 280 and 310.
void TWin32Driver::RepeatHeldKeys() {
    std::unique_lock lock(FLock);
    while (!FStopping) {
        if (FHeld.empty()) {
            FChanged.wait(lock);
            continue;
        }
        auto next = FHeld.begin();
        for (auto it = FHeld.begin(); it != FHeld.end(); ++it)
            if (it->second < next->second)
                next = it;
        // Copied out because the wait lets go of the lock, and a release meanwhile may erase the
        // entry that the iterator points to.
        const TKey key = next->first;
        const auto due = next->second;
        FChanged.wait_until(lock, due);
        // A release may have come while this thread waited, also one that met the deadline:
        // only a key still held, and due, repeats.
        auto held = FHeld.find(key);
        if (held == FHeld.end() || std::chrono::steady_clock::now() < held->second)
            continue;
        SendKey(key, false);
        // Counted from the old deadline, not from now, so a late wake-up does not slow the rate.
        held->second += std::chrono::milliseconds(FDesktop.KeyRepeat().IntervalMs);
    }
}

void TWin32Driver::Press(TKey key) {
    {
        std::lock_guard lock(FLock);
        SendKey(key, false);
        FHeld[key] = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(FDesktop.KeyRepeat().DelayMs);
    }
    FChanged.notify_all();
}

void TWin32Driver::Release(TKey key) {
    {
        // Erasing the key and sending its key-up under one lock keeps a repeat from slipping in
        // after the release.
        std::lock_guard lock(FLock);
        FHeld.erase(key);
        SendKey(key, true);
    }
    FChanged.notify_all();
}

void TWin32Driver::Click(const TForm& form, int x, int y) {
    HWND window = HandleOf(FDesktop, form);
    // Form units become device pixels, then screen ones: (10, 5) at scale 2 is (20, 10) in the
    // client area, before its origin is added.
    POINT point{x * form.Scale(), y * form.Scale()};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof inputs[0]);
}

void TWin32Driver::KeyboardAway() {
    if (!FOtherProgram.joinable()) {
        FOtherProgram = std::thread([this] { RunOtherProgram(); });
        // Blocks until the new thread has stored its window, and returns at once if it already
        // has.
        FOther.wait(nullptr);
        FOtherThread = GetWindowThreadProcessId(static_cast<HWND>(FOther.load()), nullptr);
    }
    SetForegroundWindow(static_cast<HWND>(FOther.load()));
}

void TWin32Driver::KeyboardBack(const TForm& form) {
    HWND window = HandleOf(FDesktop, form);
    SetForegroundWindow(window);
    // SetFocus works only on windows of the calling thread, so this must run on the thread that
    // created the form's window.
    SetFocus(window);
}

TColor TWin32Driver::ShownPixel(const TForm& form, int x, int y) {
    HWND window = HandleOf(FDesktop, form);
    POINT point{x * form.Scale(), y * form.Scale()};
    ClientToScreen(window, &point);
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    // A COLORREF is 0x00BBGGRR.
    return TColor(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
}

bool TWin32Driver::CoverAndUncover(const TForm& form, const TRect& area) {
    HWND window = HandleOf(FDesktop, form);
    const int scale = form.Scale();
    POINT point{area.Left * scale, area.Top * scale};
    ClientToScreen(window, &point);
    HWND cover =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"",
                        WS_POPUP, point.x, point.y, area.Width * scale, area.Height * scale,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    UpdateWindow(cover);
    // Until the screen shows it, taking only its own messages: the others are the program's.
    const POINT middle{point.x + area.Width * scale / 2, point.y + area.Height * scale / 2};
    const COLORREF before = [&] {
        HDC screen = GetDC(nullptr);
        COLORREF pixel = GetPixel(screen, middle.x, middle.y);
        ReleaseDC(nullptr, screen);
        return pixel;
    }();
    // Looks up to 100 times, 10 ms apart, for the middle pixel to change, then goes on either way
    // after about a second.
    for (int i = 0; i < 100; ++i) {
        MSG message;
        while (PeekMessageW(&message, cover, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        HDC screen = GetDC(nullptr);
        COLORREF now = GetPixel(screen, middle.x, middle.y);
        ReleaseDC(nullptr, screen);
        if (now != before)
            break;
        Sleep(10);
    }
    DestroyWindow(cover);
    return true;
}

// The request is posted, so this returns before the window has acted on it; the program must read
// its messages first.
bool TWin32Driver::AskToClose(const TForm& form) {
    // What the caption's close button and Alt+F4 ask for.
    PostMessageW(HandleOf(FDesktop, form), WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}
