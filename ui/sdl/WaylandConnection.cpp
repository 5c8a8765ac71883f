/*
 * Gives this back end its own objects on the Wayland connection that SDL opened. The constructor
 * takes the display from the window, makes a queue and a registry in it, and waits for the
 * globals; OnGlobal binds those it uses, and objects made from them inherit the queue. The
 * keyboard comes and goes with the seat's capabilities, while the clipboard is made once the seat
 * and the data device manager are both bound. Handlers run inside Dispatch or Roundtrip.
 */
#include "ui/sdl/WaylandConnection.h"

#include "ui/sdl/WaylandClipboard.h"
#include "ui/sdl/WaylandKeyboard.h"
#include "ui/sdl/WaylandProtocol.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

// The versions this back end speaks: the keyboard's repeat rate came with the seat's 4, the
// release requests with 3 and 5.
constexpr std::uint32_t SeatVersion = 5;
constexpr std::uint32_t DataDeviceManagerVersion = 3;

} // namespace

wl_surface* WaylandSurfaceOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout the caller was built with, so it is set before
    // the query. The wl member belongs to a union and holds only under the Wayland subsystem.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    return info.info.wl.surface;
}

TWaylandConnection::TWaylandConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        throw std::runtime_error("SDL tells no Wayland connection");
    const TWaylandLibrary* w = TWaylandLibrary::Get();
    if (!w)
        throw std::runtime_error("libwayland-client.so.0 (1.20 or later) cannot be loaded");
    FDisplay = info.info.wl.display;
    FQueue = w->CreateQueue(FDisplay);
    // The registry is made through a wrapper that is in the queue already, so that no event
    // for it can reach SDL's queue first.
    auto* wrapper = static_cast<wl_display*>(w->CreateWrapper(FDisplay));
    if (!FQueue || !wrapper)
        throw std::runtime_error("no event queue of its own");
    w->SetQueue(reinterpret_cast<wl_proxy*>(wrapper), FQueue);
    FRegistry = wl_display_get_registry(wrapper);
    w->DestroyWrapper(wrapper);
    static const wl_registry_listener listener = {.global = OnGlobal,
                                                  .global_remove = OnGlobalRemove};
    // The first round trip brings the globals, which OnGlobal binds; the second sends those binds
    // and brings the seat's capabilities. Whether FShm is missing can be told only after that.
    wl_registry_add_listener(FRegistry, &listener, this);
    // The globals, then what the seat and the keyboard say at once.
    if (!Roundtrip() || !Roundtrip())
        throw std::runtime_error("the compositor does not answer: " + LostReason());
    if (!FShm)
        throw std::runtime_error("the compositor offers no shared memory (wl_shm)");
}

TWaylandConnection::~TWaylandConnection() {
    // Objects go before what they were made from, and the queue goes last, since it must outlive
    // the proxies in it. Flush sends the release requests that are still buffered.
    FClipboard.reset();
    FKeyboard.reset();
    if (FSeat) {
        // A release request sent to an object bound at an older version is a protocol error, which
        // would end the connection for SDL too.
        if (wl_seat_get_version(FSeat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(FSeat);
        else
            wl_seat_destroy(FSeat);
    }
    if (FDataDeviceManager)
        wl_data_device_manager_destroy(FDataDeviceManager);
    if (FShm)
        wl_shm_destroy(FShm);
    if (FRegistry)
        wl_registry_destroy(FRegistry);
    Flush();
    if (FQueue)
        TWaylandLibrary::Get()->DestroyQueue(FQueue);
}

void TWaylandConnection::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                  const char* interface, std::uint32_t version) {
    auto* self = static_cast<TWaylandConnection*>(data);
    const std::string_view named = interface;
    if (named == "wl_shm" && !self->FShm) {
        self->FShm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (named == "wl_seat" && !self->FSeat) {
        // A bind may not ask for more than the compositor offers, nor should it for more than this
        // code speaks: an offered 9 is bound as 5, an offered 4 as 4.
        self->FSeat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, SeatVersion)));
        static const wl_seat_listener listener = {.capabilities = OnCapabilities,
                                                  .name = OnSeatName};
        wl_seat_add_listener(self->FSeat, &listener, self);
    } else if (named == "wl_data_device_manager" && !self->FDataDeviceManager) {
        self->FDataDeviceManager = static_cast<wl_data_device_manager*>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface,
                             std::min(version, DataDeviceManagerVersion)));
    }
    // The globals come in no fixed order, so this is tried after each one.
    if (self->FSeat && self->FDataDeviceManager && !self->FClipboard)
        self->FClipboard =
            std::make_unique<TWaylandClipboard>(*self, self->FDataDeviceManager, self->FSeat);
}

void TWaylandConnection::OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<TWaylandConnection*>(data);
    // A seat gains its keyboard only when one is plugged in, and may lose it again.
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (keyboard && !self->FKeyboard)
        self->FKeyboard = std::make_unique<TWaylandKeyboard>(wl_seat_get_keyboard(seat));
    else if (!keyboard)
        self->FKeyboard.reset();
}

void TWaylandConnection::Dispatch() {
    TWaylandLibrary::Get()->DispatchQueuePending(FDisplay, FQueue);
}

// Runs this queue's handlers while it waits, so the keyboard may be gone and the clipboard's
// offers may have changed on return. libwayland gives the number of events dispatched, or -1 on
// failure.
bool TWaylandConnection::Roundtrip() {
    return TWaylandLibrary::Get()->RoundtripQueue(FDisplay, FQueue) >= 0;
}

void TWaylandConnection::Flush() {
    TWaylandLibrary::Get()->Flush(FDisplay);
}

std::string TWaylandConnection::LostReason() const {
    // An error on a display is fatal and stays set, so the reason can still be asked for later.
    const int error = TWaylandLibrary::Get()->GetError(FDisplay);
    if (error == 0)
        return {};
    if (error == EPROTO)
        return "the Wayland compositor ended the connection over a protocol error";
    return std::string("the Wayland compositor closed the connection (") + std::strerror(error) +
           ")";
}
