#pragma once

// The core protocol's request wrappers (wayland-client-protocol.h) over the loaded library.
// The wrappers are inline functions that call libwayland-client and name its interfaces
// directly; here those names stand for the functions and interfaces that TWaylandLibrary
// found, so that nothing links against the library. Include this instead of
// <wayland-client.h>, and only in this back end's Wayland files.

#include "ui/sdl/WaylandLibrary.h"

extern "C" {
// The interfaces this back end uses, as the loaded library has them; set by
// TWaylandLibrary::Get().
extern const struct wl_interface* WaylandRegistryInterface;
extern const struct wl_interface* WaylandCallbackInterface;
extern const struct wl_interface* WaylandShmInterface;
extern const struct wl_interface* WaylandShmPoolInterface;
extern const struct wl_interface* WaylandBufferInterface;
extern const struct wl_interface* WaylandSeatInterface;
extern const struct wl_interface* WaylandKeyboardInterface;
extern const struct wl_interface* WaylandDataDeviceManagerInterface;
extern const struct wl_interface* WaylandDataDeviceInterface;
extern const struct wl_interface* WaylandDataOfferInterface;
}

#define wl_proxy_marshal_flags (TWaylandLibrary::Get()->MarshalFlags)
#define wl_proxy_add_listener (TWaylandLibrary::Get()->AddListener)
#define wl_proxy_destroy (TWaylandLibrary::Get()->Destroy)
#define wl_proxy_get_version (TWaylandLibrary::Get()->GetVersion)
#define wl_proxy_set_user_data (TWaylandLibrary::Get()->SetUserData)
#define wl_proxy_get_user_data (TWaylandLibrary::Get()->GetUserData)

#define wl_registry_interface (*WaylandRegistryInterface)
#define wl_callback_interface (*WaylandCallbackInterface)
#define wl_shm_interface (*WaylandShmInterface)
#define wl_shm_pool_interface (*WaylandShmPoolInterface)
#define wl_buffer_interface (*WaylandBufferInterface)
#define wl_seat_interface (*WaylandSeatInterface)
#define wl_keyboard_interface (*WaylandKeyboardInterface)
#define wl_data_device_manager_interface (*WaylandDataDeviceManagerInterface)
#define wl_data_device_interface (*WaylandDataDeviceInterface)
#define wl_data_offer_interface (*WaylandDataOfferInterface)

// The header's declarations of these interfaces become declarations of the pointers above,
// in parentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <wayland-client-protocol.h>
#pragma GCC diagnostic pop
