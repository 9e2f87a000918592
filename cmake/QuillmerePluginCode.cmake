# JUCE modules are interface libraries whose sources compile into whichever target links them. Our
# targets that carry JUCE code link them privately, so the modules compile once; a test or tool
# then links that target's objects and takes its include paths and definitions through this.
function(quillmere_link_juce_code target library)
    target_link_libraries(${target} PRIVATE ${library})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
endfunction()

# The plug-in's own code with the JUCE modules built into it, for in-process tests.
function(quillmere_link_plugin_code target)
    quillmere_link_juce_code(${target} Quillmere)
endfunction()

# The plug-in's own source files (not JUCE's), as absolute paths, for targets that compile them
# again with other JUCE options, such as the command-line host.
function(quillmere_plugin_sources out_var)
    get_target_property(sources Quillmere SOURCES)
    set(result)
    foreach(source IN LISTS sources)
        get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}/src")
        string(FIND "${absolute}" "${PROJECT_SOURCE_DIR}/src/" inside)
        if(inside EQUAL 0 AND absolute MATCHES "\\.cpp$")
            list(APPEND result "${absolute}")
        endif()
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# JUCE settings of our targets that compile JUCE outside a plug-in wrapper (the host code, the
# fuzz code): no network, no web view, no splash screen.
set(QUILLMERE_JUCE_APP_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    ${QUILLMERE_PLATFORM_JUCE_DEFINITIONS})

# A GoogleTest executable of in-process tests on JUCE code, started by the one test main
# (tests/support/JuceTestMain.cpp), with the sources given and includes from src/ and tests/.
#   DISPLAY             its tests put components on the desktop: the main makes the X display
#                       ready first (tests/support/TestDisplay.h)
#   CODE target         whose JUCE code it links: the plug-in's (Quillmere) unless given
#   LIBRARIES ...       more to link
#   DEFINITIONS ...     compile definitions
#   PROPERTIES ...      properties of its tests, as gtest_discover_tests takes them
function(quillmere_add_plugin_test name)
    cmake_parse_arguments(PARSE_ARGV 1 TEST "DISPLAY" "CODE" "LIBRARIES;DEFINITIONS;PROPERTIES")
    if(NOT TEST_CODE)
        set(TEST_CODE Quillmere)
    endif()
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/JuceTestMain.cpp
        ${TEST_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    quillmere_link_juce_code(${name} ${TEST_CODE})
    target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} GTest::gtest)
    target_compile_definitions(${name} PRIVATE ${TEST_DEFINITIONS})
    if(TEST_DISPLAY)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestDisplay.cpp)
        target_compile_definitions(${name} PRIVATE QUILLMERE_TEST_DISPLAY=1)
        target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
    endif()
    quillmere_compile_rules(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${TEST_PROPERTIES})
endfunction()
