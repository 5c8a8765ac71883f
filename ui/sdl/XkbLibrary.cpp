/*
 * Looks up libxkbcommon's functions at run time into one static table, which Get loads on first
 * use and shares with its callers.
 */
#include "ui/sdl/XkbLibrary.h"

#include <dlfcn.h>

namespace {

template <typename TFunction> bool Find(void* library, const char* name, TFunction& function) {
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    return function != nullptr;
}

TXkbLibrary* Load() {
    void* library = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static TXkbLibrary x;
    // One missing function makes Load return null, so callers check the table once and not each
    // pointer.
    bool found = Find(library, "xkb_context_new", x.NewContext) &&
                 Find(library, "xkb_context_unref", x.UnrefContext) &&
                 Find(library, "xkb_keymap_new_from_buffer", x.NewKeymap) &&
                 Find(library, "xkb_keymap_unref", x.UnrefKeymap) &&
                 Find(library, "xkb_keymap_min_keycode", x.MinKeycode) &&
                 Find(library, "xkb_keymap_max_keycode", x.MaxKeycode) &&
                 Find(library, "xkb_keymap_key_get_syms_by_level", x.SymsByLevel) &&
                 Find(library, "xkb_keymap_key_repeats", x.KeyRepeats);
    return found ? &x : nullptr;
}

} // namespace

const TXkbLibrary* TXkbLibrary::Get() {
    // The first result is kept, null included: a library that could not be opened then is not
    // looked for again.
    static const TXkbLibrary* library = Load();
    return library;
}
