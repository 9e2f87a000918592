# Cross-builds for Linux on 64-bit ARM with Debian's cross compilers (crossbuild-essential-arm64)
# against Debian's arm64 libraries, and runs what it builds (tests, build-time tools) under
# qemu-user-static. scripts/arm64-deps installs all of it; then
#
#   cmake --preset arm64                       the plug-ins, the programs and their tests
#   cmake -S . -B build/arm64-engine -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#       -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_ENGINE_ONLY=ON     the engine and its tests alone
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUILLMERE_AARCH64 aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUILLMERE_AARCH64}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLMERE_AARCH64}-g++)

# Every source, JUCE's too, rounds each multiply and each add on its own, as x86-64 code does: GCC
# fuses them on ARM by default in C++, which moves parameter values (JUCE snaps them to their
# steps) and so samples by a rounding.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# The cross compilers' own sysroot, then Debian's multiarch folders of arm64 packages.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_AARCH64})
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILLMERE_AARCH64})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's CMake files and its build tool come from the machine's own package: its modules are
# sources, the same for every architecture.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake files")

# pkg-config must describe the arm64 libraries, never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${QUILLMERE_AARCH64}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Tests and benchmarks run under qemu, which finds the arm64 loader and C library in the cross
# compilers' sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static -L /usr/${QUILLMERE_AARCH64})
