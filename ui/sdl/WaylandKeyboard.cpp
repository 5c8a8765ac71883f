/*
 * Turns the events of a wl_keyboard into answers about keys. A keymap fills two tables by evdev
 * code, the key that each code gives and whether it repeats, and Repeats and TakeRelease search
 * them from key back to code. Enter and leave keep track of the focused surface, under which OnKey
 * logs presses and releases, so that TakeRelease can ask about one surface. Until a keymap has
 * been read both tables are empty and no key is found.
 */
#include "ui/sdl/WaylandKeyboard.h"

#include "ui/sdl/KeySyms.h"
#include "ui/sdl/WaylandProtocol.h"
#include "ui/sdl/XkbLibrary.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// xkbcommon numbers keys as X does: the evdev code plus 8.
constexpr std::uint32_t XkbCodeOffset = 8;

} // namespace

TWaylandKeyboard::TWaylandKeyboard(wl_keyboard* keyboard) : FKeyboard(keyboard) {
    static const wl_keyboard_listener listener = {
        .keymap = OnKeymap,
        .enter = OnEnter,
        .leave = OnLeave,
        .key = OnKey,
        .modifiers = OnModifiers,
        .repeat_info = OnRepeatInfo,
    };
    wl_keyboard_add_listener(FKeyboard, &listener, this);
}

TWaylandKeyboard::~TWaylandKeyboard() {
    if (wl_keyboard_get_version(FKeyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(FKeyboard);
    else
        wl_keyboard_destroy(FKeyboard);
}

// Several codes can give one key, which repeats when any of them does: one code that repeats and
// one that does not make true. With no code for the key the result stays empty.
std::optional<bool> TWaylandKeyboard::Repeats(TKey key) const {
    if (FRepeatsNothing)
        return false;
    std::optional<bool> repeats;
    for (std::size_t code = 0; code < FKeyOfCode.size(); ++code)
        if (FKeyOfCode[code] == key)
            repeats = repeats.value_or(false) || FCodeRepeats[code];
    return repeats;
}

bool TWaylandKeyboard::TakeRelease(wl_surface* surface, TKey key) {
    for (std::uint32_t code = 0; code < FKeyOfCode.size(); ++code)
        if (FKeyOfCode[code] == key &&
            FReleases.Take(reinterpret_cast<std::uintptr_t>(surface), code))
            return true;
    return false;
}

void TWaylandKeyboard::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                                std::uint32_t size) {
    auto* self = static_cast<TWaylandKeyboard*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
        self->ReadKeymap(fd, size);
    // The receiver owns the descriptor, so it is closed even when the format is not one that is
    // read.
    close(fd);
}

void TWaylandKeyboard::ReadKeymap(int fd, std::uint32_t size) {
    // Emptied first, so that a keymap that cannot be read leaves no answers from the one before.
    FKeyOfCode.clear();
    FCodeRepeats.clear();
    const TXkbLibrary* xkb = TXkbLibrary::Get();
    if (!xkb || size == 0)
        return;
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED)
        return;
    xkb_context* context = xkb->NewContext(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    // The text ends in a NUL, which the parser does not take.
    xkb_keymap* keymap =
        context ? xkb->NewKeymap(context, static_cast<const char*>(text), size - 1,
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr;
    munmap(text, size);
    if (keymap) {
        const xkb_keycode_t last = xkb->MaxKeycode(keymap);
        // The subtraction is unsigned and would wrap below 8. A last keycode of 255 gives 248
        // entries, for evdev codes 0 to 247; the keymap's code 38 is entry 30.
        if (last >= XkbCodeOffset) {
            FKeyOfCode.assign(last - XkbCodeOffset + 1, 0);
            FCodeRepeats.assign(FKeyOfCode.size(), false);
        }
        for (xkb_keycode_t code = std::max(xkb->MinKeycode(keymap), XkbCodeOffset); code <= last;
             ++code) {
            const xkb_keysym_t* syms = nullptr;
            // The first layout's first level: the unshifted keysym of the keyboard's first
            // layout, as SDL takes a key's code from it.
            if (xkb->SymsByLevel(keymap, code, 0, 0, &syms) > 0)
                FKeyOfCode[code - XkbCodeOffset] = KeyOfKeySym(syms[0]);
            FCodeRepeats[code - XkbCodeOffset] = xkb->KeyRepeats(keymap, code) != 0;
        }
        xkb->UnrefKeymap(keymap);
    }
    if (context)
        xkb->UnrefContext(context);
}

void TWaylandKeyboard::OnEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                               wl_array*) {
    static_cast<TWaylandKeyboard*>(data)->FFocus = surface;
}

void TWaylandKeyboard::OnLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    static_cast<TWaylandKeyboard*>(data)->FFocus = nullptr;
}

void TWaylandKeyboard::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                             std::uint32_t code, std::uint32_t state) {
    auto* self = static_cast<TWaylandKeyboard*>(data);
    // Key events do not name their surface, so the one from the last enter is used.
    const auto surface = reinterpret_cast<std::uintptr_t>(self->FFocus);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        self->FReleases.Pressed(surface, code);
    else
        self->FReleases.Released(surface, code);
}

// Nothing is needed from it, but libwayland aborts on an event whose handler is null, so the table
// must have an entry.
void TWaylandKeyboard::OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t) {}

void TWaylandKeyboard::OnRepeatInfo(void* data, wl_keyboard*, std::int32_t rate,
                                    std::int32_t delay) {
    auto* self = static_cast<TWaylandKeyboard*>(data);
    self->FRepeatsNothing = rate <= 0;
    // The rate is in keys a second and the delay in milliseconds: a rate of 25 gives an interval
    // of 40 ms. Above 1000 the division gives 0, which max lifts to 1. A rate of 0 leaves the last
    // FRate standing.
    if (rate > 0 && delay > 0)
        self->FRate = TKeyRepeat{delay, std::max(1, 1000 / rate)};
}
