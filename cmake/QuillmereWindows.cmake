# What the Windows build (cmake/mingw-w64-x86_64.cmake) takes from elsewhere than the Linux one:
# JUCE's CMake files from Debian's Linux package (the modules are sources, the same for both), the
# image libraries and zlib from scripts/windows-deps, and nlohmann::json's headers alone.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake files")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "nlohmann::json for Windows")

# JUCE reads jpeglib.h inside a namespace; the wrapper gives that namespace Windows' boolean.
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/windows)

# FLAC and Ogg Vorbis are not built for Windows: the renderer reads WAV and AIFF there. JUCE 7
# draws text with GDI when built with MinGW; saying so keeps its warning away.
set(QUILLMERE_PLATFORM_JUCE_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_DIRECTWRITE=0)
set(QUILLMERE_SYSTEM_PACKAGES libpng libjpeg zlib)

# LV2 is a Linux format here: Windows gets the VST3 and the standalone program. Everything that
# builds, hosts or tests the LV2 asks QUILLMERE_WITH_LV2.
set(QUILLMERE_WITH_LV2 OFF)

# The release binaries carry no symbols: DWARF means nothing to a Windows debugger, and they are
# two fifths of each binary.
add_link_options($<$<CONFIG:Release>:-s>)
