# The compile rules of our own sources, in one place. JUCE's module sources reach a target through
# its interface sources, not its SOURCES property, so they keep their own flags.

# GCC 12 (or Clang 14) is the oldest compiler the vector kernels build with.
if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12)
   OR (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14))
    message(FATAL_ERROR "Quillmere needs GCC 12 or Clang 14 or newer, found "
        "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}: set CMAKE_CXX_COMPILER to a newer one")
endif()

# The vector kernels for SSE2, AVX2 and AVX-512 are built on x86-64 only; the processor's support
# is checked at run time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    set(QUILLMERE_X86_KERNELS ON)
else()
    set(QUILLMERE_X86_KERNELS OFF)
endif()

# The NEON kernel is built on 64-bit ARM, every processor of which has NEON.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64|ARM64")
    set(QUILLMERE_NEON_KERNEL ON)
else()
    set(QUILLMERE_NEON_KERNEL OFF)
endif()

set(QUILLMERE_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Werror)
# For code that includes no JUCE header, whose own headers would trip them.
set(QUILLMERE_ARITHMETIC_WARNING_FLAGS -Wconversion -Wdouble-promotion)

# Our own sources of target: warnings are errors (ARITHMETIC: the conversion warnings too), and the
# compiler never fuses a multiply and an add into one rounding. The engine's exact arithmetic is
# part of the sound, and its per-sample code is inline in headers that our sources include. Each
# source knows the release it belongs to as QUILLMERE_VERSION ("1.1.0").
function(quillmere_compile_rules target)
    cmake_parse_arguments(PARSE_ARGV 1 rules "ARITHMETIC" "" "")
    set(flags ${QUILLMERE_WARNING_FLAGS} -ffp-contract=off)
    if(rules_ARITHMETIC)
        list(APPEND flags ${QUILLMERE_ARITHMETIC_WARNING_FLAGS})
    endif()
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target}
        APPEND PROPERTY COMPILE_OPTIONS ${flags})
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target}
        APPEND PROPERTY COMPILE_DEFINITIONS QUILLMERE_VERSION="${PROJECT_VERSION}")
endfunction()
