// Built into every test program of a sanitizer build: allocations that the system libraries
// under SDL's X11 and Wayland video keep for the life of the process are not the program's
// leaks, nor those of SDL's Wayland driver itself (its keymaps and seats, never freed), nor
// those of the libraries it has unloaded by the end, which LeakSanitizer can no longer name.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libwayland-client.so\n"
           "leak:libxkbcommon.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:<unknown module>\n";
}
