#include "ui/win32/Win32Desktop.h"

#include "ui/win32/Utf16.h"
#include "ui/win32/Win32Ime.h"
#include "ui/win32/Win32KeyMap.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h>
// Our seam has members of these names; windows.h makes them macros.
#undef CreateWindow

namespace {

using TClock = std::chrono::steady_clock;

// Functions of newer Windows versions, looked up at run time so that the program still starts
// where they are missing.
using TSetDpiAwarenessContext = BOOL(WINAPI*)(HANDLE);
using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using TDwmIsCompositionEnabled = HRESULT(WINAPI*)(BOOL*);
using TDwmFlush = HRESULT(WINAPI*)();

template <class T> T Lookup(HMODULE module, const char* name) {
    return module ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

const HANDLE PerMonitorAwareV2 = reinterpret_cast<HANDLE>(-4);
const HANDLE PerMonitorAware = reinterpret_cast<HANDLE>(-3);

constexpr DWORD ApplicationStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD MainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD BoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD BoxExStyle = WS_EX_DLGMODALFRAME;

// Posted to the application window as it is activated: the keyboard goes on to a window of
// the program once the activation is over.
constexpr UINT ActivateProgramWindow = WM_APP + 1;

constexpr LPARAM RepeatBit = LPARAM(1) << 30;
constexpr LPARAM ExtendedBit = LPARAM(1) << 24;

TShiftState ShiftNow() {
    TShiftState state = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        state |= ssShift;
    if (GetKeyState(VK_MENU) & 0x8000)
        state |= ssAlt;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        state |= ssCtrl;
    return state;
}

} // namespace

class TWin32Desktop::TImpl {
public:
    struct TWindow {
        HWND Handle = nullptr;
        bool Box = false;
        bool Shown = false;
        DWORD Style = 0;
        DWORD ExStyle = 0;
        TSize ClientSize;
        // The last frame presented, for WM_PAINT.
        TBitmap Frame;
        HICON BigIcon = nullptr;
        HICON SmallIcon = nullptr;
    };

    explicit TImpl(const std::string& applicationName);
    ~TImpl();

    TWindow* Find(TWindowId window);
    TWindowId IdOf(HWND handle) const;
    int DpiOf(HWND handle) const;
    RECT OuterRect(const TWindow& window) const;
    void Resize(TWindow& window);
    void Blit(HDC dc, TWindow& window, const TRect& rect);
    void Queue(TEvent event) { FQueue.push_back(std::move(event)); }
    void Pump();
    LRESULT Handle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleApplication(UINT message, WPARAM wParam, LPARAM lParam);
    HWND WindowToActivate() const;
    void ShowApplicationWhileAnyIsShown();
    bool HandleKey(TWindowId id, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleChar(TWindowId id, wchar_t unit);
    void DestroyIcons(TWindow& window);

    static LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam,
                                            LPARAM lParam);

    HINSTANCE FInstance = nullptr;
    std::wstring FClassName;
    HICON FClassIcon = nullptr;
    // The application window, which owns every other window, and the last of those that
    // was active.
    HWND FApplication = nullptr;
    HWND FLastActive = nullptr;
    // While the program is minimised its windows are hidden, shown or not for the class
    // library.
    bool FMinimised = false;
    std::map<TWindowId, TWindow> FWindows;
    TWindowId FNextId = 1;
    TWindowId FTextWindow = 0;
    // The window being dragged by its caption, and where in it the pointer holds it.
    HWND FDragging = nullptr;
    POINT FDragHold{};
    wchar_t FHighSurrogate = 0;
    std::deque<TEvent> FQueue;
    // The window that asked to be told of the display's next frame, or 0.
    TWindowId FFrameWanted = 0;
    // A frame was presented since the program last waited for messages.
    bool FPresentedSinceWait = false;
    bool FTimerPeriodSet = false;

    TGetDpiForWindow FGetDpiForWindow = nullptr;
    TAdjustWindowRectExForDpi FAdjustWindowRectExForDpi = nullptr;
    HMODULE FDwm = nullptr;
    TDwmIsCompositionEnabled FDwmIsCompositionEnabled = nullptr;
    TDwmFlush FDwmFlush = nullptr;
};

TWin32Desktop::TImpl::TImpl(const std::string& applicationName)
    : FInstance(GetModuleHandleW(nullptr)), FClassName(WideFromUtf8(applicationName)) {
    // Drawn at the display's own scale by the class library, never stretched by the system.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = Lookup<TSetDpiAwarenessContext>(user32, "SetProcessDpiAwarenessContext");
    if (!setContext || (!setContext(PerMonitorAwareV2) && !setContext(PerMonitorAware)))
        SetProcessDPIAware();
    FGetDpiForWindow = Lookup<TGetDpiForWindow>(user32, "GetDpiForWindow");
    FAdjustWindowRectExForDpi =
        Lookup<TAdjustWindowRectExForDpi>(user32, "AdjustWindowRectExForDpi");
    FDwm = LoadLibraryW(L"dwmapi.dll");
    FDwmIsCompositionEnabled = Lookup<TDwmIsCompositionEnabled>(FDwm, "DwmIsCompositionEnabled");
    FDwmFlush = Lookup<TDwmFlush>(FDwm, "DwmFlush");
    FTimerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;

    FClassIcon = LoadIconW(FInstance, L"MAINICON");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = FInstance;
    windowClass.hIcon = FClassIcon ? FClassIcon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = FClassName.c_str();
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("cannot register the window class");
    // With no size it is never seen, but it is the program on the taskbar and in Alt+Tab.
    FApplication =
        CreateWindowExW(0, FClassName.c_str(), FClassName.c_str(), ApplicationStyle,
                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                        nullptr, nullptr, FInstance, this);
    if (!FApplication) {
        UnregisterClassW(FClassName.c_str(), FInstance);
        throw std::runtime_error("cannot create the application window");
    }
}

TWin32Desktop::TImpl::~TImpl() {
    for (auto& [id, window] : FWindows) {
        ::DestroyWindow(window.Handle);
        DestroyIcons(window);
    }
    FWindows.clear();
    ::DestroyWindow(FApplication);
    UnregisterClassW(FClassName.c_str(), FInstance);
    if (FDwm)
        FreeLibrary(FDwm);
    if (FTimerPeriodSet)
        timeEndPeriod(1);
}

TWin32Desktop::TImpl::TWindow* TWin32Desktop::TImpl::Find(TWindowId window) {
    auto found = FWindows.find(window);
    return found == FWindows.end() ? nullptr : &found->second;
}

TWindowId TWin32Desktop::TImpl::IdOf(HWND handle) const {
    return TWindowId(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

int TWin32Desktop::TImpl::DpiOf(HWND handle) const {
    if (FGetDpiForWindow && handle)
        if (UINT dpi = FGetDpiForWindow(handle))
            return int(dpi);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

RECT TWin32Desktop::TImpl::OuterRect(const TWindow& window) const {
    RECT rect{0, 0, window.ClientSize.Width, window.ClientSize.Height};
    if (FAdjustWindowRectExForDpi)
        FAdjustWindowRectExForDpi(&rect, window.Style, FALSE, window.ExStyle,
                                  UINT(DpiOf(window.Handle)));
    else
        AdjustWindowRectEx(&rect, window.Style, FALSE, window.ExStyle);
    return rect;
}

void TWin32Desktop::TImpl::Resize(TWindow& window) {
    RECT outer = OuterRect(window);
    SetWindowPos(window.Handle, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Desktop::TImpl::Blit(HDC dc, TWindow& window, const TRect& rect) {
    const TBitmap& frame = window.Frame;
    const TRect done = rect.Intersection({0, 0, frame.Width(), frame.Height()});
    if (done.Empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.Width();
    // Negative: the rows run from the top down, as the class library's do; the source's y is
    // then counted from the bottom.
    info.bmiHeader.biHeight = -frame.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, done.Left, done.Top, DWORD(done.Width), DWORD(done.Height), done.Left,
                      frame.Height() - done.Bottom(), 0, UINT(frame.Height()),
                      frame.Pixels().data(), &info, DIB_RGB_COLORS);
}

void TWin32Desktop::TImpl::DestroyIcons(TWindow& window) {
    if (window.BigIcon)
        DestroyIcon(window.BigIcon);
    if (window.SmallIcon)
        DestroyIcon(window.SmallIcon);
    window.BigIcon = window.SmallIcon = nullptr;
}

void TWin32Desktop::TImpl::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            TEvent quit;
            quit.Kind = TEventKind::Quit;
            Queue(quit);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK TWin32Desktop::TImpl::WindowProcedure(HWND handle, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetPropW(handle, L"TarnvelDesktop", create->lpCreateParams);
    }
    auto self = static_cast<TImpl*>(GetPropW(handle, L"TarnvelDesktop"));
    if (message == WM_NCDESTROY)
        RemovePropW(handle, L"TarnvelDesktop");
    if (!self)
        return DefWindowProcW(handle, message, wParam, lParam);
    return self->Handle(handle, message, wParam, lParam);
}

LRESULT TWin32Desktop::TImpl::HandleApplication(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // Chosen on the taskbar or with Alt+Tab. Left to DefWindowProc, the keyboard would go
        // to this window, which shows nothing.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            PostMessageW(FApplication, ActivateProgramWindow, 0, 0);
        return 0;
    case ActivateProgramWindow:
        if (GetActiveWindow() == FApplication && !IsIconic(FApplication))
            if (HWND target = WindowToActivate())
                SetActiveWindow(target);
        return 0;
    case WM_CLOSE: {
        // The taskbar's "Close window": the main window's close request.
        TEvent event;
        event.Kind = TEventKind::Quit;
        for (const auto& [id, window] : FWindows)
            if (!window.Box) {
                event.Kind = TEventKind::Close;
                event.Window = id;
                break;
            }
        Queue(event);
        return 0;
    }
    case WM_SIZE:
        // However the program is minimised or restored (its minimise buttons, its taskbar
        // button, Alt+Tab), its windows go and come back with it. Windows would hide an owned
        // window with its owner, but wine does not.
        if (wParam == SIZE_MINIMIZED && !FMinimised) {
            FMinimised = true;
            for (const auto& [id, window] : FWindows)
                if (window.Shown)
                    ::ShowWindow(window.Handle, SW_HIDE);
        } else if (wParam == SIZE_RESTORED && FMinimised) {
            FMinimised = false;
            for (const auto& [id, window] : FWindows)
                if (window.Shown)
                    ::ShowWindow(window.Handle, SW_SHOWNA);
            PostMessageW(FApplication, ActivateProgramWindow, 0, 0);
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The program's windows report it.
        return 0;
    default:
        return DefWindowProcW(FApplication, message, wParam, lParam);
    }
}

HWND TWin32Desktop::TImpl::WindowToActivate() const {
    if (FLastActive && IsWindowVisible(FLastActive))
        return FLastActive;
    // Else the newest box shown, or the main window.
    HWND found = nullptr;
    for (const auto& [id, window] : FWindows)
        if (window.Shown && (!found || window.Box))
            found = window.Handle;
    return found;
}

void TWin32Desktop::TImpl::ShowApplicationWhileAnyIsShown() {
    const bool any =
        std::any_of(FWindows.begin(), FWindows.end(), [](const auto& w) { return w.second.Shown; });
    if (any != bool(IsWindowVisible(FApplication)))
        ::ShowWindow(FApplication, any ? SW_SHOWNOACTIVATE : SW_HIDE);
}

LRESULT TWin32Desktop::TImpl::Handle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle == FApplication)
        return HandleApplication(message, wParam, lParam);
    const TWindowId id = IdOf(handle);
    TWindow* window = Find(id);
    if (!window)
        return DefWindowProcW(handle, message, wParam, lParam);
    TEvent event;
    event.Window = id;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (HandleKey(id, message, wParam, lParam))
            return 0;
        break;
    case WM_CHAR:
        HandleChar(id, wchar_t(wParam));
        return 0;
    case WM_IME_SETCONTEXT:
        // The class library draws the composition in its field; the system draws the rest.
        return DefWindowProcW(handle, message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
    case WM_IME_STARTCOMPOSITION:
        return 0;
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        if (id == FTextWindow)
            for (TEvent& ime : message == WM_IME_COMPOSITION
                                   ? Win32Ime::CompositionEvents(handle, lParam)
                                   : Win32Ime::CompositionEvents(handle, 0)) {
                ime.Window = id;
                Queue(ime);
            }
        return 0;
    case WM_SYSCHAR:
        // Alt+Space opens the system menu; other Alt letters would only beep.
        if (wParam == L' ')
            break;
        return 0;
    case WM_NCLBUTTONDOWN:
        // Dragged by its caption, the window moves in this loop: the system's own loop would
        // hold the program until the button is let go, and the game would stand still.
        if (wParam == HTCAPTION) {
            RECT outer{};
            GetWindowRect(handle, &outer);
            FDragHold = {short(LOWORD(lParam)) - outer.left, short(HIWORD(lParam)) - outer.top};
            FDragging = handle;
            SetCapture(handle);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (FDragging == handle) {
            POINT pointer{};
            GetCursorPos(&pointer);
            SetWindowPos(handle, nullptr, pointer.x - FDragHold.x, pointer.y - FDragHold.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (FDragging == handle)
            FDragging = nullptr;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (FDragging == handle) {
            FDragging = nullptr;
            ReleaseCapture();
            return 0;
        }
        event.Kind = message == WM_LBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
        event.X = short(LOWORD(lParam));
        event.Y = short(HIWORD(lParam));
        event.Shift = ShiftNow();
        if (message == WM_LBUTTONDOWN)
            SetCapture(handle);
        else
            ReleaseCapture();
        Queue(event);
        return 0;
    case WM_CLOSE:
        event.Kind = TEventKind::Close;
        Queue(event);
        return 0;
    case WM_SYSCOMMAND:
        // A window minimised minimises the program, on the taskbar; its windows hide with it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            ::ShowWindow(FApplication, SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            FLastActive = handle;
        break;
    case WM_SETFOCUS:
        event.Kind = TEventKind::FocusGained;
        Queue(event);
        return 0;
    case WM_KILLFOCUS:
        event.Kind = TEventKind::FocusLost;
        Queue(event);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            event.Kind = TEventKind::Quit;
            event.Window = 0;
            Queue(event);
        }
        return 0;
    case WM_ERASEBKGND:
        // Every pixel comes from the frame: erasing first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        const RECT& r = paint.rcPaint;
        Blit(dc, *window, {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)});
        EndPaint(handle, &paint);
        return 0;
    }
    case 0x02E0: { // WM_DPICHANGED: the window moved to a display of another scale.
        // It goes where the system suggests; its size is the class library's to choose.
        const auto suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        event.Kind = TEventKind::ScaleChanged;
        Queue(event);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

bool TWin32Desktop::TImpl::HandleKey(TWindowId id, UINT message, WPARAM wParam, LPARAM lParam) {
    // A key that the input method takes is its own.
    if (wParam == VK_PROCESSKEY)
        return false;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    TEvent event;
    event.Window = id;
    event.Kind = down ? TEventKind::KeyDown : TEventKind::KeyUp;
    event.Key = Win32VirtualKey(unsigned(wParam), unsigned(lParam >> 16) & 0xFF,
                                (lParam & ExtendedBit) != 0);
    event.Shift = ShiftNow();
    event.Repeat = down && (lParam & RepeatBit) != 0;
    if (event.Key != 0)
        Queue(event);
    // Alt+F4 is the system's close request; the system menu's other keys, a lone Alt or F10,
    // would put the window in menu mode and swallow the game's keys.
    return !(message == WM_SYSKEYDOWN && wParam == VK_F4);
}

void TWin32Desktop::TImpl::HandleChar(TWindowId id, wchar_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        FHighSurrogate = unit;
        return;
    }
    std::wstring text;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!FHighSurrogate)
            return;
        text = {FHighSurrogate, unit};
    } else {
        text = {unit};
    }
    FHighSurrogate = 0;
    // Enter, Backspace, Tab and Esc come as keys; the other controls are no text.
    if (id != FTextWindow || unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit < 0xA0))
        return;
    TEvent event;
    event.Kind = TEventKind::TextInput;
    event.Window = id;
    event.Text = Utf8FromWide(text);
    Queue(event);
}

// The seam.

TWin32Desktop::TWin32Desktop(const std::string& applicationName)
    : F(std::make_unique<TImpl>(applicationName)) {}

TWin32Desktop::~TWin32Desktop() = default;

TWindowId TWin32Desktop::CreateWindow(const TWindowSpec& request) {
    const bool box = request.Role != TWindowRole::Main;
    TImpl::TWindow window;
    window.Box = box;
    window.Style = box ? BoxStyle : MainStyle;
    window.ExStyle = box ? BoxExStyle : 0;
    window.ClientSize = request.ClientSize;
    window.Frame = TBitmap(std::max(request.ClientSize.Width, 0),
                           std::max(request.ClientSize.Height, 0), clBtnFace);
    HWND owner = F->FApplication;
    if (TImpl::TWindow* ownerWindow = F->Find(request.ModalFor))
        owner = ownerWindow->Handle;
    const TWindowId id = F->FNextId++;
    const std::wstring caption = WideFromUtf8(request.Caption);
    window.Handle = CreateWindowExW(window.ExStyle, F->FClassName.c_str(), caption.c_str(),
                                    window.Style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner,
                                    nullptr, F->FInstance, F.get());
    if (!window.Handle)
        throw std::runtime_error("cannot create a window");
    SetWindowLongPtrW(window.Handle, GWLP_USERDATA, LONG_PTR(id));
    // No input method until a field of the window takes text.
    Win32Ime::Enable(window.Handle, false);
    TImpl::TWindow& stored = F->FWindows[id] = std::move(window);
    F->Resize(stored);
    return id;
}

void TWin32Desktop::SetApplicationTitle(const std::string& title) {
    SetWindowTextW(F->FApplication, WideFromUtf8(title).c_str());
}

void TWin32Desktop::SetCaption(TWindowId window, const std::string& caption) {
    if (TImpl::TWindow* w = F->Find(window))
        SetWindowTextW(w->Handle, WideFromUtf8(caption).c_str());
}

void TWin32Desktop::SetIcon(TWindowId window, const TBitmap& icon) {
    TImpl::TWindow* w = F->Find(window);
    if (!w || icon.Empty())
        return;
    // The executable's own icon has every size the system asks for; a picture given here is
    // the same one in one size, so it stands in only where the executable carries none.
    if (F->FClassIcon)
        return;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = icon.Width();
    header.bV5Height = -icon.Height();
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return;
    auto pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x)
            pixels[std::size_t(y) * icon.Width() + x] = 0xFF000000u | icon.Pixel(x, y);
    HBITMAP mask = CreateBitmap(icon.Width(), icon.Height(), 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON big = CreateIconIndirect(&info);
    HICON small = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    if (!big || !small) {
        if (big)
            DestroyIcon(big);
        if (small)
            DestroyIcon(small);
        return;
    }
    SendMessageW(w->Handle, WM_SETICON, ICON_BIG, LPARAM(big));
    SendMessageW(w->Handle, WM_SETICON, ICON_SMALL, LPARAM(small));
    F->DestroyIcons(*w);
    w->BigIcon = big;
    w->SmallIcon = small;
}

void TWin32Desktop::ShowWindow(TWindowId window, int left, int top, TPlacement placement) {
    TImpl::TWindow* w = F->Find(window);
    if (!w)
        return;
    if (placement == TPlacement::Centred) {
        // By the outer frame that the system has given the window.
        RECT outer{};
        GetWindowRect(w->Handle, &outer);
        const int x =
            std::max(0, int(GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
        const int y =
            std::max(0, int(GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
        SetWindowPos(w->Handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (left >= 0 && top >= 0) {
        SetWindowPos(w->Handle, nullptr, left, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const bool wasShown = w->Shown;
    w->Shown = true;
    F->ShowApplicationWhileAnyIsShown();
    // A window shown while the program is minimised comes up as the program is restored.
    if (F->FMinimised)
        return;
    ::ShowWindow(w->Handle, SW_SHOW);
    if (wasShown)
        SetForegroundWindow(w->Handle);
    UpdateWindow(w->Handle);
}

void TWin32Desktop::HideWindow(TWindowId window) {
    if (TImpl::TWindow* w = F->Find(window)) {
        w->Shown = false;
        ::ShowWindow(w->Handle, SW_HIDE);
        F->ShowApplicationWhileAnyIsShown();
    }
}

void TWin32Desktop::ResizeWindow(TWindowId window, TSize clientSize, int) {
    TImpl::TWindow* w = F->Find(window);
    if (!w)
        return;
    w->ClientSize = clientSize;
    w->Frame = TBitmap(std::max(clientSize.Width, 0), std::max(clientSize.Height, 0), clBtnFace);
    F->Resize(*w);
}

void TWin32Desktop::DestroyWindow(TWindowId window) {
    TImpl::TWindow* w = F->Find(window);
    if (!w)
        return;
    ::DestroyWindow(w->Handle);
    F->DestroyIcons(*w);
    if (F->FLastActive == w->Handle)
        F->FLastActive = nullptr;
    F->FWindows.erase(window);
    F->ShowApplicationWhileAnyIsShown();
    if (F->FTextWindow == window)
        F->FTextWindow = 0;
    if (F->FFrameWanted == window)
        F->FFrameWanted = 0;
    // What was queued for the window went with it.
    std::erase_if(F->FQueue, [window](const TEvent& event) { return event.Window == window; });
}

TSize TWin32Desktop::ScreenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

double TWin32Desktop::DisplayScale(TWindowId window) {
    TImpl::TWindow* w = F->Find(window);
    return F->DpiOf(w ? w->Handle : nullptr) / 96.0;
}

TFrameExtents TWin32Desktop::FrameExtents(TWindowId window) {
    TImpl::TWindow* w = F->Find(window);
    if (!w)
        return {};
    const RECT outer = F->OuterRect(*w);
    return {int(-outer.left), int(-outer.top), int(outer.right - w->ClientSize.Width),
            int(outer.bottom - w->ClientSize.Height)};
}

void TWin32Desktop::Present(TWindowId window, const TBitmap& frame,
                            const std::vector<TRect>& changed) {
    TImpl::TWindow* w = F->Find(window);
    if (!w)
        return;
    if (w->Frame.Size() != frame.Size()) {
        w->Frame = frame;
    } else {
        for (const TRect& r : changed)
            w->Frame.CopyRect(frame, r.Intersection({0, 0, frame.Width(), frame.Height()}));
    }
    if (!w->Shown)
        return;
    HDC dc = GetDC(w->Handle);
    for (const TRect& r : changed)
        F->Blit(dc, *w, r);
    ReleaseDC(w->Handle, dc);
    GdiFlush();
    F->FPresentedSinceWait = true;
}

bool TWin32Desktop::WaitEvent(TEvent& event, int timeoutMs) {
    // A wait needs no look at the queue before it: it returns at once for what is there
    // already. Under wine each look is a round trip to its server, and a wake-up. Each look
    // answers the messages sent to the program's windows, which their senders wait for, and
    // takes the posted ones.
    if (timeoutMs == 0) {
        // Wine hands a window's pixels to the X server only as the program waits for
        // messages, which a poll does not: after a present it waits, for no time.
        if (std::exchange(F->FPresentedSinceWait, false))
            MsgWaitForMultipleObjectsEx(0, nullptr, 0, 0, 0);
        F->Pump();
    }
    if (F->FQueue.empty() && F->FFrameWanted && timeoutMs != 0) {
        // The compositor's next frame: DwmFlush returns once it is on the display.
        F->FDwmFlush();
        TEvent frame;
        frame.Kind = TEventKind::DisplayFrame;
        frame.Window = std::exchange(F->FFrameWanted, 0);
        F->Pump();
        F->Queue(frame);
    }
    if (F->FQueue.empty() && timeoutMs != 0) {
        F->FPresentedSinceWait = false;
        if (MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs),
                                        QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_TIMEOUT)
            F->Pump();
    }
    if (F->FQueue.empty())
        return false;
    event = std::move(F->FQueue.front());
    F->FQueue.pop_front();
    return true;
}

std::int64_t TWin32Desktop::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(TClock::now().time_since_epoch()).count();
}

std::int64_t TWin32Desktop::TimeOfDayMs() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return ((std::int64_t(local.wHour) * 60 + local.wMinute) * 60 + local.wSecond) * 1000 +
           local.wMilliseconds;
}

std::int64_t TWin32Desktop::RefreshPeriodUs(TWindowId) {
    HDC screen = GetDC(nullptr);
    const int rate = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    // 0 and 1 stand for the hardware's default rate, which the system does not tell.
    return rate > 1 ? 1000000 / rate : 0;
}

bool TWin32Desktop::RequestDisplayFrame(TWindowId window) {
    // Only the compositor tells when a frame is on the display (not wine's, which has none).
    BOOL composition = FALSE;
    if (!F->FDwmFlush || !F->FDwmIsCompositionEnabled ||
        FAILED(F->FDwmIsCompositionEnabled(&composition)) || !composition)
        return false;
    F->FFrameWanted = window;
    return true;
}

void TWin32Desktop::StartTextInput(TWindowId window) {
    StopTextInput();
    if (TImpl::TWindow* w = F->Find(window))
        Win32Ime::Enable(w->Handle, true);
    F->FTextWindow = window;
}

void TWin32Desktop::StopTextInput() {
    if (TImpl::TWindow* w = F->Find(F->FTextWindow)) {
        Win32Ime::Cancel(w->Handle);
        Win32Ime::Enable(w->Handle, false);
    }
    F->FTextWindow = 0;
}

void TWin32Desktop::SetTextInputCaret(TWindowId window, const TRect& caret) {
    if (TImpl::TWindow* w = F->Find(window))
        Win32Ime::PlaceAtCaret(w->Handle, caret);
}

std::string TWin32Desktop::ClipboardText() {
    if (!OpenClipboard(nullptr))
        return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
            text =
                Utf8FromWide(std::wstring_view(wide, std::find(wide, wide + units, L'\0') - wide));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void TWin32Desktop::SetClipboardText(const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!data)
        return;
    if (auto target = static_cast<wchar_t*>(GlobalLock(data))) {
        std::memcpy(target, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
    }
    HWND owner = F->FWindows.empty() ? nullptr : F->FWindows.begin()->second.Handle;
    if (!OpenClipboard(owner)) {
        GlobalFree(data);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it has taken it.
    if (!SetClipboardData(CF_UNICODETEXT, data))
        GlobalFree(data);
    CloseClipboard();
}

TKeyRepeat TWin32Desktop::KeyRepeat() {
    // The settings' steps: a delay of 0 to 3 is 250 to 1000 ms; a speed of 0 to 31 is about
    // 2.5 to 30 repeats a second.
    UINT delay = 1, speed = 31;
    SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    TKeyRepeat repeat;
    repeat.DelayMs = 250 * (int(std::min(delay, 3u)) + 1);
    repeat.IntervalMs = int(1000.0 / (2.5 + 27.5 * std::min(speed, 31u) / 31.0) + 0.5);
    return repeat;
}

void* TWin32Desktop::NativeHandle(TWindowId window) {
    TImpl::TWindow* w = F->Find(window);
    return w ? w->Handle : nullptr;
}

void* TWin32Desktop::ApplicationHandle() {
    return F->FApplication;
}
