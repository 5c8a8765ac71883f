// Built into every test program of a sanitizer build: allocations that the system libraries
// under SDL's X11 video keep for the life of the process are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n";
}
