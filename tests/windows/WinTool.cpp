// What the tests under wine do from inside Windows, where X input and X geometry do not reach:
//
//   tarnvel_wintool hold VK MS       holds a key down for MS milliseconds with SendInput, as a
//                                    keyboard does: presses repeated at the system's rate,
//                                    then the release
//   tarnvel_wintool client CAPTION   prints the screen position and size of the client area of
//                                    the top-level window so captioned: "LEFT TOP WIDTH HEIGHT"
//   tarnvel_wintool exeinfo PATH     prints what Explorer shows of an executable: the sizes of
//                                    its icon MAINICON ("icon 16 24 32 48 64 256") and the strings
//                                    of its version information ("ProductName=...")
//   tarnvel_wintool windows          prints the desktop's top-level windows as the taskbar
//                                    sees them, a line each: the caption, a tab, the owner's
//                                    caption (empty if none), a tab, "visible" or "hidden",
//                                    then " iconic" if minimised and " taskbar" if it has a
//                                    button there (visible, unowned or WS_EX_APPWINDOW, not a
//                                    tool window)
//   tarnvel_wintool foreground       prints the caption of the window that has the keyboard
//   tarnvel_wintool activate CAPTION brings the window so captioned to the front, as a click
//                                    on its taskbar button or Alt+Tab does
//   tarnvel_wintool command CAPTION minimize|restore|close
//                                    sends the window the system command that its minimise
//                                    button, its taskbar button or the taskbar's Close gives
//   tarnvel_wintool probe CAPTION MS sends the top-level window so captioned WM_NULL, as Windows
//                                    does to tell a window that does not respond, every 50 ms
//                                    for MS milliseconds or until the window is gone; after each
//                                    answer it prints "answered N longest L", L the longest wait
//                                    for an answer so far in milliseconds
//   tarnvel_wintool clipboard        prints the clipboard's text as the hexadecimal digits of
//                                    its UTF-8 bytes, which no console's code page changes
//   tarnvel_wintool type HEX...      types the characters of these code points into the window
//                                    that has the keyboard, as an input method or the touch
//                                    keyboard does (SendInput's Unicode packets)
//
// Exits 0 when done, 2 on wrong arguments, 1 when the window is not found.

#include "ui/win32/Utf16.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

void SendKey(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

int Hold(WORD virtualKey, DWORD milliseconds) {
    UINT delay = 1, speed = 31;
    SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    const DWORD firstRepeat = 250 * (delay + 1);
    const DWORD interval = DWORD(1000.0 / (2.5 + 27.5 * speed / 31.0));
    const ULONGLONG start = GetTickCount64();
    SendKey(virtualKey, false);
    Sleep(firstRepeat);
    while (GetTickCount64() - start < milliseconds) {
        SendKey(virtualKey, false);
        Sleep(interval);
    }
    SendKey(virtualKey, true);
    return 0;
}

int Client(const std::wstring& caption) {
    HWND window = FindWindowW(nullptr, caption.c_str());
    if (!window)
        return 1;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    return 0;
}

std::string CaptionOf(HWND window) {
    if (!window)
        return {};
    std::wstring text(256, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return Utf8FromWide(text);
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    const HWND owner = GetWindow(window, GW_OWNER);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const bool visible = IsWindowVisible(window);
    const bool taskbar =
        visible && (!owner || (extended & WS_EX_APPWINDOW)) && !(extended & WS_EX_TOOLWINDOW);
    std::printf("%s\t%s\t%s%s%s\n", CaptionOf(window).c_str(), CaptionOf(owner).c_str(),
                visible ? "visible" : "hidden", IsIconic(window) ? " iconic" : "",
                taskbar ? " taskbar" : "");
    return TRUE;
}

int Command(const std::wstring& caption, const std::wstring& command) {
    HWND window = FindWindowW(nullptr, caption.c_str());
    const WPARAM code = command == L"minimize"  ? SC_MINIMIZE
                        : command == L"restore" ? SC_RESTORE
                        : command == L"close"   ? SC_CLOSE
                                                : 0;
    if (!code)
        return 2;
    if (!window)
        return 1;
    PostMessageW(window, WM_SYSCOMMAND, code, 0);
    return 0;
}

int ExeInfo(const std::wstring& path) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 1;
    // The icon group lists each picture's size, 0 for 256.
    if (HRSRC found = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14))) {
        auto group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        const WORD count = *reinterpret_cast<const WORD*>(group + 4);
        std::printf("icon");
        for (WORD i = 0; i < count; ++i)
            std::printf(" %d", group[6 + 14 * i] ? group[6 + 14 * i] : 256);
        std::printf("\n");
    }
    FreeLibrary(module);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::string info(size, '\0');
    if (size && GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
        for (const wchar_t* name :
             {L"ProductName", L"FileDescription", L"FileVersion", L"OriginalFilename"}) {
            wchar_t* value = nullptr;
            UINT length = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            if (VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value),
                               &length) &&
                length)
                std::printf("%s=%s\n", Utf8FromWide(name).c_str(),
                            Utf8FromWide(std::wstring_view(value, length - 1)).c_str());
        }
    }
    return 0;
}

int Probe(const std::wstring& caption, ULONGLONG milliseconds) {
    const ULONGLONG start = GetTickCount64();
    HWND window = nullptr;
    while (!(window = FindWindowW(nullptr, caption.c_str()))) {
        if (GetTickCount64() - start > 30000)
            return 1;
        Sleep(20);
    }
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    long answered = 0;
    double longest = 0;
    while (GetTickCount64() - start < milliseconds && IsWindow(window)) {
        LARGE_INTEGER before{}, after{};
        QueryPerformanceCounter(&before);
        DWORD_PTR result = 0;
        const LRESULT done =
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        QueryPerformanceCounter(&after);
        if (!done)
            break;
        const double waited =
            double(after.QuadPart - before.QuadPart) * 1000.0 / double(frequency.QuadPart);
        longest = waited > longest ? waited : longest;
        std::printf("answered %ld longest %.1f\n", ++answered, longest);
        std::fflush(stdout);
        Sleep(50);
    }
    return 0;
}

int Type(int count, wchar_t** codes) {
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i) {
        const unsigned long c = std::wcstoul(codes[i], nullptr, 16);
        std::wstring units;
        if (c >= 0x10000)
            units = {wchar_t(0xD800 + ((c - 0x10000) >> 10)), wchar_t(0xDC00 + (c & 0x3FF))};
        else
            units = {wchar_t(c)};
        for (wchar_t unit : units)
            for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wScan = WORD(unit);
                input.ki.dwFlags = KEYEVENTF_UNICODE | up;
                inputs.push_back(input);
            }
    }
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size() ? 0 : 1;
}

} // namespace

int Clipboard() {
    if (!OpenClipboard(nullptr))
        return 1;
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (auto wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = wide;
            GlobalUnlock(data);
        }
    CloseClipboard();
    const std::string utf8 = Utf8FromWide(text);
    for (unsigned char byte : utf8)
        std::printf("%02x", byte);
    std::printf("\n");
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    // Coordinates in device pixels, as the X server has them.
    SetProcessDPIAware();
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold" && argc == 4)
        return Hold(WORD(std::wcstoul(argv[2], nullptr, 10)),
                    DWORD(std::wcstoul(argv[3], nullptr, 10)));
    if (command == L"client" && argc == 3)
        return Client(argv[2]);
    if (command == L"exeinfo" && argc == 3)
        return ExeInfo(argv[2]);
    if (command == L"windows" && argc == 2)
        return EnumWindows(PrintWindow, 0) ? 0 : 1;
    if (command == L"foreground" && argc == 2) {
        std::printf("%s\n", CaptionOf(GetForegroundWindow()).c_str());
        return 0;
    }
    if (command == L"activate" && argc == 3) {
        HWND window = FindWindowW(nullptr, argv[2]);
        return window && SetForegroundWindow(window) ? 0 : 1;
    }
    if (command == L"command" && argc == 4)
        return Command(argv[2], argv[3]);
    if (command == L"probe" && argc == 4)
        return Probe(argv[2], std::wcstoull(argv[3], nullptr, 10));
    if (command == L"clipboard" && argc == 2)
        return Clipboard();
    if (command == L"type" && argc >= 3)
        return Type(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: tarnvel_wintool hold VK MS | client CAPTION | exeinfo PATH | "
                         "windows | foreground | activate CAPTION | command CAPTION "
                         "minimize|restore|close | probe CAPTION MS | clipboard | type HEX...\n");
    return 2;
}
