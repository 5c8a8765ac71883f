/*
 * Sends key presses, typed text and pointer actions to a Wayland compositor as a client with a
 * virtual keyboard and a virtual pointer. The tables at the top describe the two protocols to
 * libwayland, which encodes each request by its position in them. The constructor connects, binds
 * the seat and both managers, uploads a US keymap and creates the two devices; the same keymap
 * later turns keysyms into key codes. Key and text input share one path that also tracks
 * modifiers, and the public actions end in a roundtrip, so their requests have been handled on
 * return.
 */
#include "WaylandInput.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The two protocols' requests, as their XML files state them; no header of them is installed.
extern const wl_interface VirtualKeyboardInterface;
extern const wl_interface VirtualPointerInterface;

// One entry for each argument of the signature: in "on", the seat is the object and the new
// keyboard is the new id, whose interface libwayland needs to create its proxy.
const wl_interface* KeyboardManagerTypes[] = {&wl_seat_interface, &VirtualKeyboardInterface};
// Shared by the requests that carry no objects. It must be as long as the longest such signature,
// the five arguments of motion_absolute.
const wl_interface* NoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message KeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", KeyboardManagerTypes}};
// The counts, here 1 request and 0 events, must match the tables they stand beside.
const wl_interface KeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                               KeyboardManagerRequests,           0, nullptr};
// In the signatures u is an unsigned integer, h a file descriptor, f a fixed-point number, i a
// signed integer, o an object, n a new id, and a question mark allows null.
const wl_message KeyboardRequests[] = {{"keymap", "uhu", NoTypes},
                                       {"key", "uuu", NoTypes},
                                       {"modifiers", "uuuu", NoTypes},
                                       {"destroy", "", NoTypes}};
const wl_interface VirtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                               KeyboardRequests,          0, nullptr};
// A request's number is its place in the table above, so the two must keep the same order.
enum : std::uint32_t { KeyboardKeymap, KeyboardKey, KeyboardModifiers, KeyboardDestroy };

const wl_interface* PointerManagerTypes[] = {&wl_seat_interface, &VirtualPointerInterface};
const wl_message PointerManagerRequests[] = {{"create_virtual_pointer", "?on", PointerManagerTypes},
                                             {"destroy", "", NoTypes}};
const wl_interface PointerManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, PointerManagerRequests, 0, nullptr};
// The requests that are not sent stay listed, since dropping one would shift the numbers of those
// after it: without axis, frame would become 3 instead of 4.
const wl_message PointerRequests[] = {
    {"motion", "uff", NoTypes},   {"motion_absolute", "uuuuu", NoTypes},
    {"button", "uuu", NoTypes},   {"axis", "uuf", NoTypes},
    {"frame", "", NoTypes},       {"axis_source", "u", NoTypes},
    {"axis_stop", "uu", NoTypes}, {"axis_discrete", "uufi", NoTypes},
    {"destroy", "", NoTypes}};
const wl_interface VirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                              PointerRequests,           0, nullptr};
enum : std::uint32_t {
    PointerMotionAbsolute = 1,
    PointerButton = 2,
    PointerFrame = 4,
    PointerDestroy = 8
};

constexpr std::uint32_t LeftButton = 0x110; // BTN_LEFT
// XKB key codes are the kernel's plus 8: the K key is 37 to the kernel and to the virtual
// keyboard, but 45 in the keymap.
constexpr std::uint32_t XkbCodeOffset = 8;

} // namespace

TWaylandInput::TWaylandInput(const std::string& display) {
    FDisplay = wl_display_connect(display.c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot connect to the Wayland compositor " + display);
    FRegistry = wl_display_get_registry(FDisplay);
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(FRegistry, &listener, this);
    // The globals are announced, and bound by OnGlobal, during this roundtrip; before it the three
    // pointers tested below are still null.
    wl_display_roundtrip(FDisplay);
    if (!FSeat || !FKeyboardManager || !FPointerManager)
        throw std::runtime_error("the compositor has no virtual keyboard or pointer");

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    FKeymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    // The keymap holds its own reference to the context, so this one can go at once.
    if (context)
        xkb_context_unref(context);
    if (!FKeymap)
        throw std::runtime_error("no US keymap (Debian: xkb-data)");
    FShiftCode = CodeOf(XKB_KEY_Shift_L).Code;
    FState = xkb_state_new(FKeymap);

    // Request 0 of the manager creates the keyboard. The final null holds the place of the new id,
    // which libwayland fills in.
    FKeyboard = wl_proxy_marshal_flags(FKeyboardManager, 0, &VirtualKeyboardInterface, 1, 0, FSeat,
                                       nullptr);
    char* text = xkb_keymap_get_as_string(FKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The size sent to the compositor counts the terminating null byte.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != ssize_t(size))
        throw std::runtime_error("cannot hand over the keymap");
    std::free(text);
    // The keymap has to precede any key, because the protocol treats a key sent without one as an
    // error.
    wl_proxy_marshal_flags(FKeyboard, KeyboardKeymap, nullptr, 1, 0,
                           std::uint32_t(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1), fd,
                           std::uint32_t(size));
    // libwayland duplicated the descriptor when the request was queued, so closing ours does not
    // affect the transfer.
    close(fd);
    FPointer =
        wl_proxy_marshal_flags(FPointerManager, 0, &VirtualPointerInterface, 1, 0, FSeat, nullptr);
    Sync();
}

TWaylandInput::~TWaylandInput() {
    if (FPointer)
        wl_proxy_marshal_flags(FPointer, PointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    if (FKeyboard)
        wl_proxy_marshal_flags(FKeyboard, KeyboardDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    if (FState)
        xkb_state_unref(FState);
    if (FKeymap)
        xkb_keymap_unref(FKeymap);
    if (FDisplay) {
        // Carries the two destroy requests to the compositor before the connection closes. It is
        // called directly, not through Sync, because Sync throws and a destructor must not.
        wl_display_roundtrip(FDisplay);
        wl_display_disconnect(FDisplay);
    }
}

void TWaylandInput::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                             const char* interface, std::uint32_t) {
    auto* self = static_cast<TWaylandInput*>(data);
    const std::string_view named = interface;
    // Keeps the first seat; a further one matches none of the branches. Everything is bound at
    // version 1, whatever the compositor offers, which is the version the tables above describe.
    if (named == "wl_seat" && !self->FSeat)
        self->FSeat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (named == KeyboardManagerInterface.name)
        self->FKeyboardManager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &KeyboardManagerInterface, 1));
    else if (named == PointerManagerInterface.name)
        self->FPointerManager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &PointerManagerInterface, 1));
}

TWaylandInput::TKeyCode TWaylandInput::CodeOf(std::uint32_t keysym) const {
    // Searches the first layout from the lowest code up, trying each key's plain level before its
    // second one, which Shift selects on letters and digits. With the US keymap "k" is found at
    // code 45, level 0, giving 37 unshifted, and "K" at level 1 of the same key, giving 37
    // shifted.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(FKeymap);
         code <= xkb_keymap_max_keycode(FKeymap); ++code) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(FKeymap, code, 0, level, &syms) > 0 &&
                syms[0] == keysym)
                return {code - XkbCodeOffset, level == 1};
        }
    }
    throw std::invalid_argument("no key gives keysym " + std::to_string(keysym));
}

std::uint32_t TWaylandInput::Now() const {
    using namespace std::chrono;
    // Only differences between these times matter; the cut to 32 bits makes the count wrap after
    // about 49 days.
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sends the kernel's code but updates the XKB state with the code plus 8. The update returns which
// parts of the state changed, so pressing Shift is followed by a modifiers request while pressing
// K is not.
void TWaylandInput::SendKey(std::uint32_t code, bool down) {
    wl_proxy_marshal_flags(
        FKeyboard, KeyboardKey, nullptr, 1, 0, Now(), code,
        std::uint32_t(down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED));
    // A virtual keyboard's client works out the modifiers itself, as a real keyboard's
    // compositor does.
    if (xkb_state_update_key(FState, code + XkbCodeOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP) != 0)
        wl_proxy_marshal_flags(
            FKeyboard, KeyboardModifiers, nullptr, 1, 0,
            std::uint32_t(xkb_state_serialize_mods(FState, XKB_STATE_MODS_DEPRESSED)),
            std::uint32_t(xkb_state_serialize_mods(FState, XKB_STATE_MODS_LATCHED)),
            std::uint32_t(xkb_state_serialize_mods(FState, XKB_STATE_MODS_LOCKED)),
            std::uint32_t(xkb_state_serialize_layout(FState, XKB_STATE_LAYOUT_EFFECTIVE)));
}

void TWaylandInput::Key(const std::string& keysym, bool down) {
    const xkb_keysym_t sym = xkb_keysym_from_name(keysym.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol)
        throw std::invalid_argument("no keysym named " + keysym);
    // Only the key is pressed, not the Shift that its keysym may need; a caller holds "Shift_L"
    // with a call of its own, and the state keeps it down until released.
    SendKey(CodeOf(sym).Code, down);
    Sync();
}

void TWaylandInput::Type(const std::string& text) {
    for (unsigned char c : text) {
        // Each byte is taken as a whole character, so the text has to be ASCII. For "A" the
        // sequence is Shift down, 30 down, 30 up, Shift up. A character without a key throws
        // before any key of its own is sent, though the earlier ones are already typed.
        const TKeyCode key = CodeOf(xkb_utf32_to_keysym(c));
        if (key.Shifted)
            SendKey(FShiftCode, true);
        SendKey(key.Code, true);
        SendKey(key.Code, false);
        if (key.Shifted)
            SendKey(FShiftCode, false);
        Sync();
    }
}

void TWaylandInput::MoveTo(int x, int y, int width, int height) {
    // The position is a fraction of the given extent, so 512 of 1024 is the middle of the output
    // whatever its real width.
    wl_proxy_marshal_flags(FPointer, PointerMotionAbsolute, nullptr, 1, 0, Now(), std::uint32_t(x),
                           std::uint32_t(y), std::uint32_t(width), std::uint32_t(height));
    // A frame marks the end of a group of pointer events that belong together.
    wl_proxy_marshal_flags(FPointer, PointerFrame, nullptr, 1, 0);
    Sync();
}

void TWaylandInput::Button(bool down) {
    wl_proxy_marshal_flags(
        FPointer, PointerButton, nullptr, 1, 0, Now(), LeftButton,
        std::uint32_t(down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED));
    wl_proxy_marshal_flags(FPointer, PointerFrame, nullptr, 1, 0);
    Sync();
}

void TWaylandInput::Sync() {
    // A negative result also covers a protocol error, after which the connection cannot be used
    // again.
    if (wl_display_roundtrip(FDisplay) < 0)
        throw std::runtime_error("the Wayland compositor went away");
}
