# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread), used by scripts/build-windows.sh. The C and
# C++ runtimes are linked in statically, so the game needs no DLL of the
# compiler's: only SDL3.dll beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEPHYRO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEPHYRO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEPHYRO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEPHYRO_MINGW}-windres)
# The libraries built for Windows (SDL3, GoogleTest: scripts/build-windows.sh)
# are searched beside the compiler's own, and never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEPHYRO_MINGW} $ENV{ZEPHYRO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# zlib (libz-mingw-w64-dev) comes as a static and an import library; the
# static one goes into the game.
set(ZLIB_USE_STATIC_LIBS ON)
