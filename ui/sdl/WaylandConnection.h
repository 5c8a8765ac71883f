#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

class TWaylandClipboard;
class TWaylandKeyboard;
struct wl_data_device_manager;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;

// This back end's own part of SDL's Wayland connection: its objects sit in an event queue of
// their own, which SDL never dispatches, so that SDL's events and state are left alone. It
// binds the shared memory that windows are drawn through, and the seat for the keyboard's
// facts and the clipboard.
class TWaylandConnection {
public:
    // Over the connection of an SDL window on Wayland. Throws std::runtime_error saying what
    // is missing when windows could not be drawn through it.
    explicit TWaylandConnection(SDL_Window* window);
    ~TWaylandConnection();
    TWaylandConnection(const TWaylandConnection&) = delete;
    TWaylandConnection& operator=(const TWaylandConnection&) = delete;

    wl_shm* Shm() const { return FShm; }
    // The keyboard while the seat has one, else null.
    TWaylandKeyboard* Keyboard() const { return FKeyboard.get(); }
    // Null when the compositor has no clipboard to offer.
    TWaylandClipboard* Clipboard() const { return FClipboard.get(); }

    // Handles the events that have been read for this back end's objects; reads and waits for
    // nothing.
    void Dispatch();
    // Sends what is buffered and waits until the compositor has answered it; false when the
    // connection is lost.
    bool Roundtrip();
    void Flush();
    // Why the connection ended, or empty while it lasts.
    std::string LostReason() const;

private:
    static void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities);
    static void OnSeatName(void*, wl_seat*, const char*) {}

    wl_display* FDisplay = nullptr;
    wl_event_queue* FQueue = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_shm* FShm = nullptr;
    wl_seat* FSeat = nullptr;
    wl_data_device_manager* FDataDeviceManager = nullptr;
    std::unique_ptr<TWaylandKeyboard> FKeyboard;
    std::unique_ptr<TWaylandClipboard> FClipboard;
};

// The Wayland surface of an SDL window, or null when it is not on Wayland.
wl_surface* WaylandSurfaceOf(SDL_Window* window);
