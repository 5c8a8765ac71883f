// The bare Win32 program that tarnvel.exe is measured against: a 521 by 271 gray window of the
// same styles in the screen's top left corner, its whole frame presented with SetDIBitsToDevice
// when Windows asks, and with
// --redraw-hz N also N times a second; Alt+F4 or the close button ends it with 0.

#include <cstdint>
#include <cwchar>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

constexpr int Width = 521;
constexpr int Height = 271;
std::vector<std::uint32_t> Frame(std::size_t(Width) * Height, 0x808080);

void Present(HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, Width, Height, 0, 0, 0, Height, Frame.data(), &info,
                      DIB_RGB_COLORS);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        Present(BeginPaint(window, &paint));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    SetProcessDPIAware();
    int redrawHz = 0;
    if (const wchar_t* option = std::wcsstr(commandLine, L"--redraw-hz "))
        redrawHz = int(std::wcstol(option + 12, nullptr, 10));

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"BareWin32";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, Width, Height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    // In the top left corner, clear of the game's window in the middle of a large screen.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"bare_win32", style, 0, 0,
                                  outerWidth, outerHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);

    const DWORD period = redrawHz > 0 ? DWORD(1000 / redrawHz) : INFINITE;
    DWORD next = GetTickCount() + period;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return int(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DWORD wait = INFINITE;
        if (redrawHz > 0) {
            const DWORD now = GetTickCount();
            if (int(next - now) <= 0) {
                HDC dc = GetDC(window);
                Present(dc);
                ReleaseDC(window, dc);
                next += period;
                continue;
            }
            wait = next - now;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}
