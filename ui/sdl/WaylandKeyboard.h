#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/sdl/KeyReleaseLog.h"

#include <cstdint>
#include <optional>
#include <vector>

struct wl_keyboard;
struct wl_surface;

// The seat's keyboard as this back end sees it beside SDL, from a wl_keyboard of its own: the
// compositor's repeat delay and rate, which keys its keymap repeats (SDL repeats those, and
// only those, itself), and the releases that the compositor really sent.
class TWaylandKeyboard {
public:
    // Takes the keyboard over, listener and all; releases it when it goes.
    explicit TWaylandKeyboard(wl_keyboard* keyboard);
    ~TWaylandKeyboard();
    TWaylandKeyboard(const TWaylandKeyboard&) = delete;
    TWaylandKeyboard& operator=(const TWaylandKeyboard&) = delete;

    // The compositor's delay and interval, once it has told them.
    std::optional<TKeyRepeat> Rate() const { return FRate; }
    // Whether the key repeats: never when the compositor repeats nothing, else as the keymap
    // says; nothing before there is a keymap, or for a key that it lacks.
    std::optional<bool> Repeats(TKey key) const;
    // Whether the compositor sent a release of the key while the surface had the keyboard
    // that has not been taken yet.
    bool TakeRelease(wl_surface* surface, TKey key);

private:
    static void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size);
    static void OnEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                        struct wl_array* keys);
    static void OnLeave(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface);
    static void OnKey(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time,
                      std::uint32_t key, std::uint32_t state);
    static void OnModifiers(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t depressed,
                            std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void OnRepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay);
    void ReadKeymap(int fd, std::uint32_t size);

    wl_keyboard* FKeyboard = nullptr;
    wl_surface* FFocus = nullptr;
    std::optional<TKeyRepeat> FRate;
    bool FRepeatsNothing = false;
    // By evdev key code (the keymap's code less 8): the key it gives and whether it repeats.
    std::vector<TKey> FKeyOfCode;
    std::vector<bool> FCodeRepeats;
    TKeyReleaseLog FReleases;
};
