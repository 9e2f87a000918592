# Cross-builds the engine for Linux on 64-bit ARM with Debian's cross compilers
# (crossbuild-essential-arm64), and runs what it builds (tests, benchmarks) under qemu-user-static.
# The plug-in's libraries are not there for arm64, so only the engine and its tests build:
#
#   cmake -S . -B build/arm64-engine -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#       -DCMAKE_BUILD_TYPE=Release
#
# GoogleTest comes from Debian's arm64 package (dpkg --add-architecture arm64, then
# libgtest-dev:arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUILLMERE_AARCH64 aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUILLMERE_AARCH64}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLMERE_AARCH64}-g++)

set(QUILLMERE_ENGINE_ONLY ON CACHE BOOL "Build only the engine, its tests and its benchmarks")

# The cross compilers' own sysroot, then Debian's multiarch folders of arm64 packages.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_AARCH64})
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILLMERE_AARCH64})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests and benchmarks run under qemu, which finds the arm64 loader and C library in the cross
# compilers' sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static -L /usr/${QUILLMERE_AARCH64})
