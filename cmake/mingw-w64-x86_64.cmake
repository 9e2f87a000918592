# Cross-builds for Windows x86-64 with Debian's MinGW-w64, and runs what it builds (tests, the
# renderer) under wine. scripts/windows-deps installs the compilers and wine and builds the static
# libraries this file points CMake at:
#
#   scripts/windows-deps build/windows-deps
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# QUILLMERE_WINDOWS_DEPS names that prefix when it is not build/windows-deps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLMERE_MINGW x86_64-w64-mingw32)
# The posix thread model: the win32 one has no std::thread or std::mutex, and JUCE needs both.
set(CMAKE_C_COMPILER ${QUILLMERE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMERE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMERE_MINGW}-windres)

if(NOT QUILLMERE_WINDOWS_DEPS)
    get_filename_component(QUILLMERE_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps"
        ABSOLUTE)
endif()
set(QUILLMERE_WINDOWS_DEPS "${QUILLMERE_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the Windows libraries that scripts/windows-deps builds")
# try_compile projects read this file again and must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLMERE_WINDOWS_DEPS)

# Our prefix first: it holds the static zlib, which must win over the import library beside it in
# the MinGW sysroot.
set(CMAKE_FIND_ROOT_PATH "${QUILLMERE_WINDOWS_DEPS}" /usr/${QUILLMERE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindZLIB would otherwise take libz.dll.a and the binaries would need zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# pkg-config must describe the Windows libraries, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
    "${QUILLMERE_WINDOWS_DEPS}/lib/pkgconfig:${QUILLMERE_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# GCC assumes 32-byte aligned stack slots for AVX values, which the Windows x64 ABI does not give
# (it aligns to 16), so aligned moves of spilled vectors can fault. The assembler turns every
# aligned vector move into an unaligned one, which costs nothing on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# libgcc, libstdc++ and winpthread go inside each binary, so that the plug-in, the standalone
# program and the renderer import Windows' own DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Tests and build-time tools run under wine, in a prefix of the build's own: no debug chatter and
# no offer to install Mono or Gecko, which nothing of ours needs. Debian's /usr/bin/wine starts
# wine64 when wine32 is absent. Without address randomization, with which wine now and then fails
# to start a program (scripts/lib.sh, without_address_randomization).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/setarch ${CMAKE_HOST_SYSTEM_PROCESSOR}
    --addr-no-randomize /usr/bin/env "WINEPREFIX=${QUILLMERE_WINDOWS_DEPS}/wine" WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" /usr/bin/wine)
