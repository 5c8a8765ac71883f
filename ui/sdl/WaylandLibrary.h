#pragma once

#include <wayland-client-core.h>

// The functions of libwayland-client that this back end calls itself. They come from the
// library that SDL's Wayland driver loads at run time, not from a link, so that the program
// depends on SDL alone. The protocol's own request wrappers reach them through
// WaylandProtocol.h.
struct TWaylandLibrary {
    decltype(&wl_proxy_marshal_flags) MarshalFlags = nullptr;
    decltype(&wl_proxy_add_listener) AddListener = nullptr;
    decltype(&wl_proxy_destroy) Destroy = nullptr;
    decltype(&wl_proxy_get_version) GetVersion = nullptr;
    decltype(&wl_proxy_set_user_data) SetUserData = nullptr;
    decltype(&wl_proxy_get_user_data) GetUserData = nullptr;
    decltype(&wl_proxy_set_queue) SetQueue = nullptr;
    decltype(&wl_proxy_create_wrapper) CreateWrapper = nullptr;
    decltype(&wl_proxy_wrapper_destroy) DestroyWrapper = nullptr;
    decltype(&wl_display_create_queue) CreateQueue = nullptr;
    decltype(&wl_event_queue_destroy) DestroyQueue = nullptr;
    decltype(&wl_display_dispatch_queue_pending) DispatchQueuePending = nullptr;
    decltype(&wl_display_roundtrip_queue) RoundtripQueue = nullptr;
    decltype(&wl_display_prepare_read_queue) PrepareReadQueue = nullptr;
    decltype(&wl_display_read_events) ReadEvents = nullptr;
    decltype(&wl_display_cancel_read) CancelRead = nullptr;
    decltype(&wl_display_flush) Flush = nullptr;
    decltype(&wl_display_get_fd) Socket = nullptr;
    decltype(&wl_display_get_error) GetError = nullptr;

    // The library, or null when it cannot be loaded or lacks one of the functions or
    // interfaces (libwayland-client before 1.20 has no wl_proxy_marshal_flags).
    static const TWaylandLibrary* Get();
};
