/*
 * Loads libwayland-client at run time and hands out its functions and interface descriptions. Get
 * runs Load once; Load fills a TWaylandLibrary and the global interface pointers, which the macros
 * of WaylandProtocol.h put behind the usual names. Those macros check nothing, so Get must have
 * returned non-null before a Wayland request is made.
 */
#include "ui/sdl/WaylandProtocol.h"

#include <dlfcn.h>

extern "C" {
// Null until Load has found them. They point at the library's own wl_interface objects, which is
// why the macros dereference them.
const struct wl_interface* WaylandRegistryInterface = nullptr;
const struct wl_interface* WaylandCallbackInterface = nullptr;
const struct wl_interface* WaylandShmInterface = nullptr;
const struct wl_interface* WaylandShmPoolInterface = nullptr;
const struct wl_interface* WaylandBufferInterface = nullptr;
const struct wl_interface* WaylandSeatInterface = nullptr;
const struct wl_interface* WaylandKeyboardInterface = nullptr;
const struct wl_interface* WaylandDataDeviceManagerInterface = nullptr;
const struct wl_interface* WaylandDataDeviceInterface = nullptr;
const struct wl_interface* WaylandDataOfferInterface = nullptr;
}

namespace {

// TSymbol follows from the variable to be filled, a function pointer or a pointer to an interface;
// dlsym gives the address of either.
template <typename TSymbol> bool Find(void* library, const char* name, TSymbol& symbol) {
    symbol = reinterpret_cast<TSymbol>(dlsym(library, name));
    return symbol != nullptr;
}

TWaylandLibrary* Load() {
    // The name SDL opens, so that both share one copy of the library.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static, as its address is handed out for the rest of the run. The library is never closed,
    // so the pointers in it stay valid.
    static TWaylandLibrary w;
    // The chain stops at the first missing symbol, and the null result then keeps callers from a
    // half-filled table.
    bool found =
        Find(library, "wl_proxy_marshal_flags", w.MarshalFlags) &&
        Find(library, "wl_proxy_add_listener", w.AddListener) &&
        Find(library, "wl_proxy_destroy", w.Destroy) &&
        Find(library, "wl_proxy_get_version", w.GetVersion) &&
        Find(library, "wl_proxy_set_user_data", w.SetUserData) &&
        Find(library, "wl_proxy_get_user_data", w.GetUserData) &&
        Find(library, "wl_proxy_set_queue", w.SetQueue) &&
        Find(library, "wl_proxy_create_wrapper", w.CreateWrapper) &&
        Find(library, "wl_proxy_wrapper_destroy", w.DestroyWrapper) &&
        Find(library, "wl_display_create_queue", w.CreateQueue) &&
        Find(library, "wl_event_queue_destroy", w.DestroyQueue) &&
        Find(library, "wl_display_dispatch_queue_pending", w.DispatchQueuePending) &&
        Find(library, "wl_display_roundtrip_queue", w.RoundtripQueue) &&
        Find(library, "wl_display_prepare_read_queue", w.PrepareReadQueue) &&
        Find(library, "wl_display_read_events", w.ReadEvents) &&
        Find(library, "wl_display_cancel_read", w.CancelRead) &&
        Find(library, "wl_display_flush", w.Flush) &&
        Find(library, "wl_display_get_fd", w.Socket) &&
        Find(library, "wl_display_get_error", w.GetError) &&
        Find(library, "wl_registry_interface", WaylandRegistryInterface) &&
        Find(library, "wl_callback_interface", WaylandCallbackInterface) &&
        Find(library, "wl_shm_interface", WaylandShmInterface) &&
        Find(library, "wl_shm_pool_interface", WaylandShmPoolInterface) &&
        Find(library, "wl_buffer_interface", WaylandBufferInterface) &&
        Find(library, "wl_seat_interface", WaylandSeatInterface) &&
        Find(library, "wl_keyboard_interface", WaylandKeyboardInterface) &&
        Find(library, "wl_data_device_manager_interface", WaylandDataDeviceManagerInterface) &&
        Find(library, "wl_data_device_interface", WaylandDataDeviceInterface) &&
        Find(library, "wl_data_offer_interface", WaylandDataOfferInterface);
    return found ? &w : nullptr;
}

} // namespace

const TWaylandLibrary* TWaylandLibrary::Get() {
    // Initialised on the first call, by one thread while others wait. A failure is kept as well:
    // later calls return null without another try.
    static const TWaylandLibrary* library = Load();
    return library;
}
