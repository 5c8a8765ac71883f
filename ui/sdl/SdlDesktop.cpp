#include "ui/sdl/SdlDesktop.h"

#include "ui/sdl/DisplayLoss.h"
#include "ui/sdl/NoDisplayError.h"
#include "ui/sdl/QuitSignals.h"
#include "ui/sdl/SdlDisplay.h"
#include "ui/sdl/SdlKeyMap.h"
#include "ui/sdl/SdlSurfaceBlit.h"
#include "ui/sdl/SessionBusCheck.h"
#include "ui/sdl/WaylandClipboard.h"
#include "ui/sdl/WaylandConnection.h"
#include "ui/sdl/WaylandKeyboard.h"
#include "ui/sdl/WaylandSurface.h"
#include "ui/sdl/X11Clipboard.h"
#include "ui/sdl/X11DesktopScale.h"
#include "ui/sdl/X11ErrorReport.h"
#include "ui/sdl/X11EventWait.h"
#include "ui/sdl/X11Frame.h"
#include "ui/sdl/X11IconName.h"
#include "ui/sdl/X11WindowState.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace {

// The window an event is for, or 0.
TWindowId EventWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_TEXTEDITING:
        return event.edit.windowID;
    case SDL_TEXTEDITING_EXT:
        return event.editExt.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    default:
        return 0;
    }
}

} // namespace

TSdlDesktop::TSdlDesktop(const std::string& applicationName) {
    // SDL reads the window class from the environment at video start-up, and nowhere else.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", applicationName.c_str(), 1);
    // The class library composes every pixel: the window surface must not go through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An input method's composition comes whole, with its caret, however long it grows.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    ReportX11ErrorsOnStandardError();
    ChooseSessionBus(1000);
    OpenSdlDisplay();
    if (DriverName() == "x11") {
        FQuitSignals = std::make_unique<TQuitSignals>();
        FDisplayScale = ReadX11DesktopScale();
    }
    if (DriverName() == "wayland") {
        // SDL tells the connection only through a window; this one is never shown. Allowed high
        // DPI, SDL gives it the outputs' scale.
        SDL_Window* probe =
            SDL_CreateWindow("", 0, 0, 100, 100, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        try {
            FWayland = std::make_unique<TWaylandConnection>(probe);
        } catch (const std::exception& error) {
            SDL_DestroyWindow(probe);
            SDL_Quit();
            throw TNoDisplayError(std::string("cannot draw on Wayland: ") + error.what());
        }
        // The output's scale, as SDL tells it for a window on it.
        int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
        SDL_GetWindowSize(probe, &width, &height);
        SDL_GetWindowSizeInPixels(probe, &pixelWidth, &pixelHeight);
        if (width > 0 && pixelWidth > 0)
            FDisplayScale = double(pixelWidth) / width;
        SDL_DestroyWindow(probe);
    }
    // SDL starts with text input on; the class library turns it on for text fields only.
    SDL_StopTextInput();
}

TSdlDesktop::~TSdlDesktop() {
    for (auto& [id, window] : FWindows)
        SDL_DestroyWindow(window.Handle);
    FWindows.clear();
    for (TWindow& spare : FSpare)
        SDL_DestroyWindow(spare.Handle);
    FSpare.clear();
    FX11Wait.reset();
    FWayland.reset();
    // Closing the display waits for the X server: a quit request must still end the program.
    SDL_Quit();
    FQuitSignals.reset();
}

std::string TSdlDesktop::DriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

TSdlDesktop::TWindow* TSdlDesktop::Find(TWindowId window) {
    auto found = FWindows.find(window);
    return found == FWindows.end() ? nullptr : &found->second;
}

void TSdlDesktop::SetApplicationTitle(const std::string& title) {
    FApplicationTitle = title;
    for (auto& [id, window] : FWindows)
        SetX11IconName(window.Handle, title);
}

TWindowId TSdlDesktop::CreateWindow(const TWindowSpec& request) {
    TWindow window;
    bool box = request.Role != TWindowRole::Main;
    const int units = FWayland ? std::max(1, request.Scale) : 1;
    const TSize size{request.ClientSize.Width / units, request.ClientSize.Height / units};
    if (box && !FSpare.empty()) {
        window = std::move(FSpare.back());
        FSpare.pop_back();
        SDL_SetWindowTitle(window.Handle, request.Caption.c_str());
        SDL_SetWindowSize(window.Handle, size.Width, size.Height);
    } else {
        window.Handle =
            SDL_CreateWindow(request.Caption.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, size.Width, size.Height, SDL_WINDOW_HIDDEN);
    }
    window.Units = units;
    SDL_Window* handle = window.Handle;
    if (!handle)
        throw std::runtime_error(std::string("cannot create a window: ") + SDL_GetError());
    if (FWayland && !window.Wayland)
        window.Wayland = std::make_unique<TWaylandSurface>(*FWayland, WaylandSurfaceOf(handle));
    TWindowId id = SDL_GetWindowID(handle);
    if (FQuitSignals && !FX11Wait) {
        FX11Wait = std::make_unique<TX11EventWait>(handle);
        if (!FX11Wait->Usable())
            FX11Wait.reset();
    }
    if (FX11Wait && box && !window.Box)
        MarkX11Dialog(FX11Wait->XDisplay(), X11WindowOf(handle));
    window.Box = box;
    window.Shown = false;
    // A manager forgets the frame of a window that it no longer manages.
    window.ExtentsAsked = false;
    window.MeasuredFrame.reset();
    window.ClientSize = request.ClientSize;
    window.ModalFor = request.ModalFor;
    FWindows[id] = std::move(window);
    if (!FApplicationTitle.empty())
        SetX11IconName(handle, FApplicationTitle);
    FKeyRepeat.Read(handle);
    // This only tells the window manager whose box it is (and fails where there is none);
    // the class library keeps the other windows from getting input itself.
    if (TWindow* owner = Find(request.ModalFor))
        SDL_SetWindowModalFor(handle, owner->Handle);
    return id;
}

void TSdlDesktop::SetCaption(TWindowId window, const std::string& caption) {
    if (TWindow* w = Find(window))
        SDL_SetWindowTitle(w->Handle, caption.c_str());
}

void TSdlDesktop::SetIcon(TWindowId window, const TBitmap& icon) {
    TWindow* w = Find(window);
    if (!w || icon.Empty())
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    for (int y = 0; y < icon.Height(); ++y) {
        auto row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                             std::size_t(y) * surface->pitch);
        for (int x = 0; x < icon.Width(); ++x)
            row[x] = 0xFF000000u | icon.Pixel(x, y);
    }
    SDL_SetWindowIcon(w->Handle, surface);
    SDL_FreeSurface(surface);
}

void TSdlDesktop::ShowWindow(TWindowId window, int left, int top, TPlacement placement) {
    TWindow* w = Find(window);
    if (!w)
        return;
    const unsigned long xwindow = FX11Wait ? X11WindowOf(w->Handle) : 0;
    if (left >= 0 && top >= 0) {
        // SDL places the client area by the frame that it knows of, none before it has seen
        // the window mapped; a window manager puts the frame's top left corner where a window
        // that it maps asks to go.
        TFrameExtents known;
        SDL_GetWindowBordersSize(w->Handle, &known.Top, &known.Left, &known.Bottom, &known.Right);
        SDL_SetWindowPosition(w->Handle, left + known.Left, top + known.Top);
        if (xwindow)
            SetX11PositionHint(FX11Wait->XDisplay(), xwindow, left, top);
    }
    bool wasShown = w->Shown;
    // SDL maps no window that it thinks shown: one that the server has unmapped since, and
    // that nobody will map again, SDL is told is hidden first.
    if ((SDL_GetWindowFlags(w->Handle) & SDL_WINDOW_SHOWN) &&
        ServerState(w->Handle) == TX11WindowState::Withdrawn)
        SDL_HideWindow(w->Handle);
    if (xwindow && w->Box && !wasShown) {
        std::vector<unsigned long> others;
        for (const auto& [id, other] : FWindows)
            if (id != window && !other.Gone)
                others.push_back(X11WindowOf(other.Handle));
        SetX11UserTime(FX11Wait->XDisplay(), xwindow,
                       NewestX11UserTime(FX11Wait->XDisplay(), others));
    }
    SDL_ShowWindow(w->Handle);
    w->Shown = true;
    if (xwindow && placement == TPlacement::Centred && !wasShown)
        CentreByMeasuredFrame(*w);
    if (w->Wayland && !wasShown) {
        // SDL's Wayland window gets its role only as it is shown, and loses it when hidden:
        // a fixed size (which makes a tiling compositor float the window at its size) and the
        // box's owner are told to it now, before its first picture maps it.
        FixWaylandSize(w->Handle, UnitSize(*w));
        if (TWindow* owner = Find(w->ModalFor))
            SDL_SetWindowModalFor(w->Handle, owner->Handle);
    }
    if (wasShown)
        SDL_RaiseWindow(w->Handle);
}

// SDL refuses a least size above the greatest and keeps a window's size within both: a box
// window used again at another size, wider but lower say, is let loose before it is fixed.
void TSdlDesktop::FixWaylandSize(SDL_Window* handle, TSize size) {
    SDL_SetWindowMinimumSize(handle, 1, 1);
    SDL_SetWindowMaximumSize(handle, 65535, 65535);
    SDL_SetWindowSize(handle, size.Width, size.Height);
    SDL_SetWindowMinimumSize(handle, size.Width, size.Height);
    SDL_SetWindowMaximumSize(handle, size.Width, size.Height);
}

// A manager that tells no frame (i3, say) frames the window all the same, once it is mapped:
// the frame is measured then, and the window moved to be centred by it.
void TSdlDesktop::CentreByMeasuredFrame(TWindow& window) {
    void* display = FX11Wait->XDisplay();
    const unsigned long xwindow = X11WindowOf(window.Handle);
    if (X11FrameExtents(display, xwindow))
        return;
    window.MeasuredFrame = MeasureX11Frame(display, xwindow);
    if (!window.MeasuredFrame)
        return;
    const TFrameExtents& frame = *window.MeasuredFrame;
    const TSize screen = ScreenSize();
    const int outerWidth = window.ClientSize.Width + frame.Left + frame.Right;
    const int outerHeight = window.ClientSize.Height + frame.Top + frame.Bottom;
    // Such a manager takes a mapped window's own position as its client area's.
    SDL_SetWindowPosition(window.Handle, std::max(0, (screen.Width - outerWidth) / 2) + frame.Left,
                          std::max(0, (screen.Height - outerHeight) / 2) + frame.Top);
}

void TSdlDesktop::HideWindow(TWindowId window) {
    if (TWindow* w = Find(window)) {
        // SDL would wait for ever for the unmapping of a window that is no more.
        if (!w->Gone)
            Withdraw(w->Handle);
        w->Shown = false;
        if (w->Wayland)
            w->Wayland->Detached();
    }
}

// SDL withdraws only a window that it thinks shown and the server has mapped. One that the
// window manager has minimised (with its owner, say) SDL thinks hidden already, and the manager
// would map it again with its owner; one that the manager has mapped again SDL may not have
// heard of yet. Those are withdrawn here.
void TSdlDesktop::Withdraw(SDL_Window* handle) {
    const bool shownToSdl = SDL_GetWindowFlags(handle) & SDL_WINDOW_SHOWN;
    const TX11WindowState state = ServerState(handle);
    if (state != TX11WindowState::Withdrawn && state != TX11WindowState::Unknown &&
        !(shownToSdl && state == TX11WindowState::Mapped))
        WithdrawX11Window(FX11Wait->XDisplay(), X11WindowOf(handle));
    SDL_HideWindow(handle);
}

TX11WindowState TSdlDesktop::ServerState(SDL_Window* handle) {
    if (!FX11Wait)
        return TX11WindowState::Unknown;
    return X11WindowState(FX11Wait->XDisplay(), X11WindowOf(handle));
}

TSize TSdlDesktop::UnitSize(const TWindow& window) {
    return {window.ClientSize.Width / window.Units, window.ClientSize.Height / window.Units};
}

void TSdlDesktop::ResizeWindow(TWindowId window, TSize clientSize, int scale) {
    TWindow* w = Find(window);
    if (!w)
        return;
    w->ClientSize = clientSize;
    w->Units = FWayland ? std::max(1, scale) : 1;
    if (w->Wayland && w->Shown)
        FixWaylandSize(w->Handle, UnitSize(*w)); // the limits too: SDL holds a size to them
    else
        SDL_SetWindowSize(w->Handle, UnitSize(*w).Width, UnitSize(*w).Height);
}

void TSdlDesktop::DestroyWindow(TWindowId window) {
    if (TWindow* w = Find(window); w && (!w->Box || w->Gone)) {
        SDL_DestroyWindow(w->Handle);
        FWindows.erase(window);
    } else if (w) {
        Withdraw(w->Handle);
        if (w->Wayland)
            w->Wayland->Detached();
        FSpare.push_back(std::move(*w));
        FWindows.erase(window);
        // What is still queued for the window belonged to its old use.
        SDL_PumpEvents();
        SDL_FilterEvents(
            [](void* id, SDL_Event* event) {
                if (EventWindowId(*event) != *static_cast<TWindowId*>(id))
                    return 1;
                if (event->type == SDL_TEXTEDITING_EXT)
                    SDL_free(event->editExt.text);
                return 0;
            },
            &window);
    }
}

TSize TSdlDesktop::ScreenSize() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) < 0)
        return {};
    // On Wayland SDL tells the output in its scaled units.
    const double units = FWayland ? FDisplayScale : 1;
    return {int(bounds.w * units + 0.5), int(bounds.h * units + 0.5)};
}

double TSdlDesktop::DisplayScale(TWindowId) {
    return FDisplayScale;
}

TFrameExtents TSdlDesktop::FrameExtents(TWindowId window) {
    TFrameExtents extents;
    TWindow* w = Find(window);
    if (!w || w->Gone)
        return {};
    if (FX11Wait) {
        // SDL learns the frame only once the window is mapped, and after the manager has said
        // so: a window about to be shown asks the manager, once. What a window that was shown
        // before still carries may be what the manager left there as it let the window go.
        const unsigned long xwindow = X11WindowOf(w->Handle);
        std::optional<TFrameExtents> read;
        if (!w->Shown && !w->ExtentsAsked) {
            w->ExtentsAsked = true;
            read = RequestX11FrameExtents(FX11Wait->XDisplay(), xwindow, 1000);
        }
        if (!read)
            read = X11FrameExtents(FX11Wait->XDisplay(), xwindow);
        if (!read)
            read = w->MeasuredFrame;
        return read.value_or(TFrameExtents{});
    }
    if (SDL_GetWindowBordersSize(w->Handle, &extents.Top, &extents.Left, &extents.Bottom,
                                 &extents.Right) < 0)
        return {};
    return extents;
}

void TSdlDesktop::Present(TWindowId window, const TBitmap& frame,
                          const std::vector<TRect>& changed) {
    TWindow* w = Find(window);
    if (!w)
        return;
    // No copy of the frame is kept here: the class library composes the whole window again
    // when it shows it, and when an expose event says the window system lost the pixels.
    if (w->Shown)
        Draw(*w, frame, changed);
}

void TSdlDesktop::Draw(TWindow& window, const TBitmap& frame, const std::vector<TRect>& changed) {
    if (window.Wayland) {
        if (!window.Wayland->Present(frame, changed, window.Units)) {
            if (std::string lost = FWayland->LostReason(); !lost.empty())
                EndForLostDisplay(lost);
            EndForLostDisplay("no memory to draw the window in");
        }
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window.Handle);
    // A window that cannot be drawn would leave the player waiting at a window never seen.
    if (!surface)
        EndForLostDisplay(std::string("cannot draw the window: ") + SDL_GetError());
    // A surface that SDL has made afresh holds none of the frame yet.
    if (surface != window.Surface) {
        window.Surface = surface;
        BlitToSurface(frame, {0, 0, frame.Width(), frame.Height()}, surface);
        SDL_UpdateWindowSurface(window.Handle);
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const TRect& r : changed) {
        TRect clipped = r.Intersection({0, 0, surface->w, surface->h});
        if (clipped.Empty())
            continue;
        BlitToSurface(frame, clipped, surface);
        rects.push_back({clipped.Left, clipped.Top, clipped.Width, clipped.Height});
    }
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window.Handle, rects.data(), int(rects.size()));
}

bool TSdlDesktop::WaitEvent(TEvent& event, int timeoutMs) {
    if (!FX11Wait)
        return WaitEventOfSdl(event, timeoutMs);
    if (TakeX11Event(event))
        return true;
    if (timeoutMs == 0)
        return false;
    FX11Wait->Wait(timeoutMs, FQuitSignals ? FQuitSignals->ReadEnd() : -1);
    return TakeX11Event(event);
}

bool TSdlDesktop::TakeX11Event(TEvent& event) {
    // SDL's queue holds a limited number of events and drops what comes beyond it: the X
    // server's backlog is read into it only once it is empty.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0)
        SDL_PumpEvents();
    if (TakeEvent(event) || TakeDestroyedWindow(event))
        return true;
    ShowWithdrawnWindowsAgain();
    if (FQuitSignals && FQuitSignals->Take()) {
        event = TEvent{};
        event.Kind = TEventKind::Quit;
        return true;
    }
    return false;
}

// A window that another client destroyed is gone as if closed; SDL says nothing of it.
bool TSdlDesktop::TakeDestroyedWindow(TEvent& event) {
    for (unsigned long destroyed : FX11Wait->TakeDestroyedWindows())
        for (auto& [id, window] : FWindows)
            if (X11WindowOf(window.Handle) == destroyed) {
                // SDL would wait for ever to hide it, as it must before it destroys it.
                window.Gone = true;
                QueueX11Unmapping(FX11Wait->XDisplay(), destroyed);
                SDL_HideWindow(window.Handle);
                FPendingCloses.push_back(id);
                break;
            }
    if (FPendingCloses.empty())
        return false;
    event = TEvent{};
    event.Kind = TEventKind::Close;
    event.Window = FPendingCloses.front();
    FPendingCloses.erase(FPendingCloses.begin());
    return true;
}

// A shown window that another client has withdrawn is shown again: the program may be waiting
// for an answer in it, and SDL, which takes no unmapping that a window manager's reparenting
// follows, may think it shown still and map it no more. An unmapped window stays in question
// until the window manager has said what became of it (a change of WM_STATE wakes the wait).
void TSdlDesktop::ShowWithdrawnWindowsAgain() {
    for (unsigned long unmapped : FX11Wait->TakeUnmappedWindows())
        if (std::find(FUnmapped.begin(), FUnmapped.end(), unmapped) == FUnmapped.end())
            FUnmapped.push_back(unmapped);
    std::erase_if(FUnmapped, [&](unsigned long unmapped) {
        auto found = std::find_if(FWindows.begin(), FWindows.end(), [&](const auto& entry) {
            return X11WindowOf(entry.second.Handle) == unmapped;
        });
        if (found == FWindows.end() || !found->second.Shown ||
            std::find(FPendingCloses.begin(), FPendingCloses.end(), found->first) !=
                FPendingCloses.end())
            return true;
        switch (ServerState(found->second.Handle)) {
        case TX11WindowState::Withdrawn:
            SDL_HideWindow(found->second.Handle);
            SDL_ShowWindow(found->second.Handle);
            return true;
        case TX11WindowState::Coming:
            return false;
        default:
            return true;
        }
    });
}

bool TSdlDesktop::TakeEvent(TEvent& event) {
    SDL_Event sdl;
    while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        event = TEvent{};
        if (!Translate(sdl, event))
            continue;
        if (event.Kind == TEventKind::Expose)
            DropQueuedExposes(event.Window);
        return true;
    }
    return false;
}

// SDL's releases as the keyboard leaves a window come just before the loss of focus; a real
// release may come there too, and where the window system's own releases can be seen, it
// tells which that is.
bool TSdlDesktop::ReleaseIsMadeUp(const SDL_KeyboardEvent& release, TWindowId window, TKey key) {
    bool real = false;
    if (FX11Wait && Find(window))
        real = FX11Wait->TakeRelease(X11WindowOf(Find(window)->Handle), key);
    if (FWayland) {
        FWayland->Dispatch();
        if (TWaylandKeyboard* keyboard = FWayland->Keyboard(); keyboard && Find(window))
            real = keyboard->TakeRelease(WaylandSurfaceOf(Find(window)->Handle), key);
    }
    return !real && SdlReleaseIsMadeUp(release);
}

void TSdlDesktop::DropQueuedExposes(TWindowId window) {
    // One repaint of the whole window answers every expose already queued for it, however
    // many a storm of windows mapped over it brings; the events after them keep their order.
    SDL_FilterEvents(
        [](void* id, SDL_Event* sdl) {
            return sdl->type == SDL_WINDOWEVENT && sdl->window.event == SDL_WINDOWEVENT_EXPOSED &&
                           sdl->window.windowID == *static_cast<TWindowId*>(id)
                       ? 0
                       : 1;
        },
        &window);
}

// Where this back end has no wait of its own, SDL's.
bool TSdlDesktop::WaitEventOfSdl(TEvent& event, int timeoutMs) {
    SDL_Event sdl;
    int got = timeoutMs < 0   ? SDL_WaitEvent(&sdl)
              : timeoutMs > 0 ? SDL_WaitEventTimeout(&sdl, timeoutMs)
                              : SDL_PollEvent(&sdl);
    // What came first may make no event of ours; what is queued behind it is taken as well.
    for (; got; got = SDL_PollEvent(&sdl)) {
        event = TEvent{};
        if (Translate(sdl, event))
            return true;
    }
    return false;
}

bool TSdlDesktop::Translate(const SDL_Event& sdl, TEvent& event) {
    // Some platforms leave the window of keyboard events out; it is the one with the focus.
    auto windowOf = [](Uint32 id) -> TWindowId {
        if (id == 0)
            if (SDL_Window* focus = SDL_GetKeyboardFocus())
                return SDL_GetWindowID(focus);
        return id;
    };
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.Kind = sdl.type == SDL_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
        event.Window = windowOf(sdl.key.windowID);
        event.Key = SdlVirtualKey(sdl.key.keysym.sym, sdl.key.keysym.scancode);
        event.Shift = SdlShiftState(sdl.key.keysym.mod);
        event.Repeat = sdl.type == SDL_KEYDOWN && sdl.key.repeat != 0;
        event.MadeUp = sdl.type == SDL_KEYUP && ReleaseIsMadeUp(sdl.key, event.Window, event.Key);
        return event.Key != 0 && Find(event.Window);
    case SDL_TEXTINPUT:
        event.Kind = TEventKind::TextInput;
        event.Window = windowOf(sdl.text.windowID);
        event.Text = sdl.text.text;
        return !event.Text.empty() && Find(event.Window);
    case SDL_TEXTEDITING:
        event.Kind = TEventKind::Composition;
        event.Window = windowOf(sdl.edit.windowID);
        event.Text = sdl.edit.text;
        event.Caret = sdl.edit.start;
        event.Target = sdl.edit.length;
        return Find(event.Window);
    case SDL_TEXTEDITING_EXT:
        // The only event whose text SDL leaves to the taker to free.
        event.Kind = TEventKind::Composition;
        event.Window = windowOf(sdl.editExt.windowID);
        event.Text = sdl.editExt.text ? sdl.editExt.text : "";
        event.Caret = sdl.editExt.start;
        event.Target = sdl.editExt.length;
        SDL_free(sdl.editExt.text);
        return Find(event.Window);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.Kind = sdl.type == SDL_MOUSEBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
        event.Window = sdl.button.windowID;
        if (const TWindow* w = Find(event.Window)) {
            event.X = sdl.button.x * w->Units;
            event.Y = sdl.button.y * w->Units;
        }
        event.Shift = SdlShiftState(Uint16(SDL_GetModState()));
        return sdl.button.button == SDL_BUTTON_LEFT && Find(event.Window);
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(sdl.window, event);
    case SDL_QUIT:
        // SDL says no more than this when the compositor goes away.
        if (FWayland)
            if (std::string lost = FWayland->LostReason(); !lost.empty())
                EndForLostDisplay(lost);
        // Without a last window closing, this is an interrupt or the session ending.
        event.Kind = TEventKind::Quit;
        event.Window = 0;
        return true;
    default:
        return false;
    }
}

bool TSdlDesktop::TranslateWindowEvent(const SDL_WindowEvent& sdl, TEvent& event) {
    TWindow* w = Find(sdl.windowID);
    if (!w)
        return false;
    event.Window = sdl.windowID;
    switch (sdl.event) {
    case SDL_WINDOWEVENT_CLOSE:
        event.Kind = TEventKind::Close;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.Kind = TEventKind::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        event.Kind = TEventKind::FocusLost;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event.Kind = TEventKind::Expose;
        return true;
    case SDL_WINDOWEVENT_MOVED:
        LeaveFullScreen(*w);
        return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        LeaveFullScreen(*w);
        // SDL drops the window surface on a change of size and makes a fresh, empty one.
        w->Surface = nullptr;
        event.Kind = TEventKind::Expose;
        return true;
    default:
        return false;
    }
}

// A window of fixed size may be neither full screen nor maximised: a manager that makes it so
// anyway (moving it, or giving it another size) is asked to take it back.
void TSdlDesktop::LeaveFullScreen(const TWindow& window) {
    if (FX11Wait && !window.Gone) {
        const unsigned long xwindow = X11WindowOf(window.Handle);
        if (X11FullScreen(FX11Wait->XDisplay(), xwindow))
            LeaveX11FullScreen(FX11Wait->XDisplay(), xwindow);
    }
}

std::int64_t TSdlDesktop::NowMs() {
    return std::int64_t(SDL_GetTicks64());
}

std::int64_t TSdlDesktop::TimeOfDayMs() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return (std::int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + millis;
}

std::int64_t TSdlDesktop::RefreshPeriodUs(TWindowId window) {
    SDL_DisplayMode mode{};
    int rate = 0;
    if (TWindow* w = Find(window); w && SDL_GetWindowDisplayMode(w->Handle, &mode) == 0)
        rate = mode.refresh_rate;
    if (rate <= 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0)
        rate = mode.refresh_rate;
    return rate > 0 ? 1000000 / rate : 0;
}

bool TSdlDesktop::RequestDisplayFrame(TWindowId) {
    // Presenting through the window surface never waits for the display, and SDL tells
    // nothing of its frames: the class library holds the step on the clock.
    return false;
}

void TSdlDesktop::StartTextInput(TWindowId) {
    SDL_StartTextInput();
}

void TSdlDesktop::StopTextInput() {
    // SDL has the input method reset, and types nothing of its composition from then on.
    SDL_StopTextInput();
}

void TSdlDesktop::SetTextInputCaret(TWindowId window, const TRect& caret) {
    // SDL places the candidates of the window with the keyboard, which is the field's, in
    // the window's units (on Wayland, device pixels over the buffer scale).
    const TWindow* w = Find(window);
    if (!w)
        return;
    const int units = w->Units;
    SDL_Rect rect{caret.Left / units, caret.Top / units, std::max(1, caret.Width / units),
                  std::max(1, caret.Height / units)};
    SDL_SetTextInputRect(&rect);
}

TKeyRepeat TSdlDesktop::KeyRepeat() {
    if (FWayland) {
        FWayland->Dispatch();
        if (TWaylandKeyboard* keyboard = FWayland->Keyboard())
            if (std::optional<TKeyRepeat> rate = keyboard->Rate())
                return *rate;
    }
    return FKeyRepeat.Rate();
}

bool TSdlDesktop::RepeatsKey(TKey key) {
    if (FWayland) {
        FWayland->Dispatch();
        if (TWaylandKeyboard* keyboard = FWayland->Keyboard())
            if (std::optional<bool> repeats = keyboard->Repeats(key))
                return *repeats;
    }
    return FKeyRepeat.Repeats(key);
}

std::string TSdlDesktop::ClipboardText() {
    if (FX11Wait && !FWindows.empty()) {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        const unsigned long requestor =
            X11WindowOf(focus ? focus : FWindows.begin()->second.Handle);
        if (auto text = ReadX11Clipboard(FX11Wait->XDisplay(), requestor, FClipboardOwner, 1000))
            return *text;
    }
    if (FWayland && FWayland->Clipboard())
        if (auto text = FWayland->Clipboard()->Read(1000))
            return *text;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void TSdlDesktop::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
    if (FWayland && FWayland->Clipboard())
        FWayland->Clipboard()->SelectionSetHere();
    if (FX11Wait)
        FClipboardOwner = X11ClipboardOwner(FX11Wait->XDisplay());
}
