# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (posix threads for std::thread).
# Everything is linked statically, so the programs and the plug-in need no DLL beyond Windows' own.
# The cross-built image libraries and GoogleTest live in a prefix outside the repository, made by
# scripts/install-windows-libs.sh (VOROVI_MINGW_PREFIX, /opt/vorovi-mingw by default).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{VOROVI_MINGW_PREFIX})
    set(VOROVI_MINGW_PREFIX "$ENV{VOROVI_MINGW_PREFIX}")
else()
    set(VOROVI_MINGW_PREFIX /opt/vorovi-mingw)
endif()

# A prefix path does not reach into a cross build's root; the prefix is a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${VOROVI_MINGW_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs (and GoogleTest's discovery of their cases) run under Wine.
find_program(VOROVI_WINE wine)
if(VOROVI_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VOROVI_WINE}")
endif()
