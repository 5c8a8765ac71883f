# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need), and runs what it builds under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNVEL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNVEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable with no DLLs beside it: the C and C++ run times and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and generators built here run under wine, quietly, in the prefix the caller chose
# through WINEPREFIX; the script keeps wine's services off the output that ctest reads.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
