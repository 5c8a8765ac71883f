#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;

// A user's keyboard and mouse on a Wayland compositor, through the virtual keyboard and
// virtual pointer protocols (sway and other wlroots compositors have both). One keyboard for
// the whole life of the object: a key held across calls stays held, and the seat keeps its
// keyboard (a client that types through a keyboard made afresh for every key, as wtype does,
// makes the seat lose and gain its keyboard each time, which SDL 2.26 does not survive).
// The keymap is the US layout; keys are named by their keysym names ("Shift_L", "k").
class TWaylandInput {
public:
    // `display` is the compositor's socket, a name under XDG_RUNTIME_DIR or a path.
    explicit TWaylandInput(const std::string& display);
    ~TWaylandInput();
    TWaylandInput(const TWaylandInput&) = delete;
    TWaylandInput& operator=(const TWaylandInput&) = delete;

    void Key(const std::string& keysym, bool down);
    // Types the text, as presses and releases of the keys that give its characters (Shift
    // held for capitals and the like).
    void Type(const std::string& text);
    // Moves the pointer to a point of the output, which is width by height.
    void MoveTo(int x, int y, int width, int height);
    void Button(bool down);
    // Returns once the compositor has taken everything sent so far.
    void Sync();

private:
    struct TKeyCode {
        std::uint32_t Code = 0;
        bool Shifted = false;
    };
    static void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    TKeyCode CodeOf(std::uint32_t keysym) const;
    void SendKey(std::uint32_t code, bool down);
    std::uint32_t Now() const;

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    struct wl_proxy* FKeyboardManager = nullptr;
    struct wl_proxy* FPointerManager = nullptr;
    struct wl_proxy* FKeyboard = nullptr;
    struct wl_proxy* FPointer = nullptr;
    struct xkb_keymap* FKeymap = nullptr;
    // The keys held, for the modifiers that the compositor is told with every change.
    struct xkb_state* FState = nullptr;
    std::uint32_t FShiftCode = 0;
};
