# Windows configuration (mingw-w64, both architectures): the program, its hook
# library and updater, and the test programs that run under Wine.
enable_language(RC)
set(VERBALYNX_RUNS_UNDER_WINE OFF)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    # Only the 64-bit build can run here (wine64); the 32-bit one is the
    # shipped build and is checked by compiling, linking and import checks.
    set(VERBALYNX_RUNS_UNDER_WINE ON)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
endif()

# Every file links the C and C++ runtime statically, so that it imports
# nothing but Windows system DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
# The shipped files carry no symbol tables.
add_link_options($<$<CONFIG:Release>:-s>)

verbalynx_add_juce_library(juce_win
    juce_core juce_events juce_data_structures juce_graphics
    juce_gui_basics juce_gui_extra juce_cryptography)

function(verbalynx_own_code target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX STRICT)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

add_library(verbalynx_portable STATIC ${VERBALYNX_PORTABLE_SOURCES})
verbalynx_own_code(verbalynx_portable)
target_include_directories(verbalynx_portable PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
# libsodium (release signatures), linked statically from the dependency cache.
set(VERBALYNX_SODIUM_LIBRARY ${VERBALYNX_DEPS_PREFIX}/lib/libsodium.a)
if(NOT EXISTS ${VERBALYNX_SODIUM_LIBRARY})
    message(FATAL_ERROR "${VERBALYNX_SODIUM_LIBRARY} is missing: run scripts/build-deps.sh ${VERBALYNX_TRIPLET}")
endif()
target_compile_definitions(verbalynx_portable PUBLIC SODIUM_STATIC=1)
target_include_directories(verbalynx_portable SYSTEM PUBLIC ${VERBALYNX_DEPS_PREFIX}/include)
target_link_libraries(verbalynx_portable PUBLIC juce_win ${VERBALYNX_SODIUM_LIBRARY} advapi32)

add_library(verbalynx_win32 STATIC ${VERBALYNX_WIN32_SOURCES})
verbalynx_own_code(verbalynx_win32)
target_link_libraries(verbalynx_win32 PUBLIC verbalynx_portable juce_win ${VERBALYNX_WIN32_LIBRARIES})

# The hook library: injected into other processes, so it stays free of JUCE
# and of the C++ runtime's heavier parts.
add_library(verbalynx_hook SHARED ${VERBALYNX_HOOK_SOURCES})
verbalynx_own_code(verbalynx_hook)
set_target_properties(verbalynx_hook PROPERTIES OUTPUT_NAME Verbalynx_hook_x32 PREFIX "")
target_link_options(verbalynx_hook PRIVATE -Wl,--kill-at)
target_link_libraries(verbalynx_hook PRIVATE user32 comctl32)

# The updater: a console program that needs only the C runtime, KERNEL32 and SHELL32.
add_executable(verbalynx_updater ${VERBALYNX_UPDATER_SOURCES}
    ${PROJECT_SOURCE_DIR}/resources/Updater.rc)
verbalynx_own_code(verbalynx_updater)
set_target_properties(verbalynx_updater PROPERTIES OUTPUT_NAME VerbalynxUpdater)
target_link_options(verbalynx_updater PRIVATE -municode)
target_include_directories(verbalynx_updater PRIVATE ${PROJECT_SOURCE_DIR}/resources)
target_link_libraries(verbalynx_updater PRIVATE shell32)

include(${PROJECT_SOURCE_DIR}/resources/Resources.cmake)

add_executable(Verbalynx WIN32 ${VERBALYNX_APP_MAIN_SOURCES} ${VERBALYNX_RESOURCE_OBJECT})
verbalynx_own_code(Verbalynx)
target_compile_definitions(Verbalynx PRIVATE VERBALYNX_PROGRAM_VERSION="${PROJECT_VERSION}")
target_link_libraries(Verbalynx PRIVATE verbalynx_win32)
add_dependencies(Verbalynx verbalynx_resources)

# Tests --------------------------------------------------------------------
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The plain C++ tests, again for Windows: the same logic under the real
# compiler and runtime of the shipped program.
file(GLOB VERBALYNX_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${VERBALYNX_UNIT_TEST_SOURCES})
verbalynx_own_code(unit_tests)
target_link_libraries(unit_tests PRIVATE verbalynx_portable GTest::gtest GTest::gmock GTest::gtest_main)

# Tests of the Win32 adapters. They link the program's resources so that they
# can extract and load the embedded modules themselves.
file(GLOB VERBALYNX_WINE_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/wine/*.cpp)
add_executable(wine_tests ${VERBALYNX_WINE_TEST_SOURCES} ${VERBALYNX_RESOURCE_OBJECT})
verbalynx_own_code(wine_tests)
target_link_libraries(wine_tests PRIVATE verbalynx_win32 GTest::gtest GTest::gmock GTest::gtest_main)
add_dependencies(wine_tests verbalynx_resources)

set(VERBALYNX_PRODUCED_FILES
    $<TARGET_FILE:Verbalynx> $<TARGET_FILE:verbalynx_hook> $<TARGET_FILE:verbalynx_updater>
    ${VERBALYNX_CURL_DLL} ${VERBALYNX_FRIBIDI_DLL}
    $<TARGET_FILE:unit_tests> $<TARGET_FILE:wine_tests>)
add_test(NAME imports_are_system_dlls
    COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/check-imports.sh ${VERBALYNX_TRIPLET}-objdump ${VERBALYNX_PRODUCED_FILES})

# What Windows reads from the program file: its manifest and its icon.
add_test(NAME program_manifest_and_icon
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/scripts/check-program-resources.py
            $<TARGET_FILE:Verbalynx> ${VERBALYNX_ARTWORK_DIR}/100-program.ico)

add_test(NAME hook_library_has_shared_section
    COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/check-shared-section.sh ${VERBALYNX_TRIPLET}-objdump $<TARGET_FILE:verbalynx_hook>)

# A console tool the end-to-end tests use to see the program's windows.
add_executable(window_probe ${PROJECT_SOURCE_DIR}/tests/tools/WindowProbe.cpp)
target_link_options(window_probe PRIVATE -municode)
target_compile_definitions(window_probe PRIVATE UNICODE _UNICODE)
target_link_libraries(window_probe PRIVATE ole32 uuid version shell32)

# A console tool the https tests use to trust their test CA in the prefix.
add_executable(certificate_store ${PROJECT_SOURCE_DIR}/tests/tools/CertificateStore.cpp)
target_link_options(certificate_store PRIVATE -municode)
target_link_libraries(certificate_store PRIVATE crypt32 advapi32)

# The capture's helper application (writes the clipboard twice for one copy)
# and the benchmark's yardstick (a copy round trip, a bare popup shown).
add_executable(capture_helper ${PROJECT_SOURCE_DIR}/tests/tools/CaptureHelper.cpp)
target_link_options(capture_helper PRIVATE -municode)
target_compile_definitions(capture_helper PRIVATE UNICODE _UNICODE)
target_link_libraries(capture_helper PRIVATE ws2_32)

# A bare JUCE tray program, the yardstick of scripts/measure-startup.sh.
add_executable(bare_tray_app WIN32 ${PROJECT_SOURCE_DIR}/tests/tools/BareTrayApp.cpp)
target_link_libraries(bare_tray_app PRIVATE juce_win)

if(VERBALYNX_RUNS_UNDER_WINE)
    # The same program linked once more with a newer version: the release
    # that the end-to-end tests of the update publish, sign and install.
    set(VERBALYNX_TEST_RELEASE_VERSION 1.75 CACHE STRING "Version of the program's second build, the tests' release")
    verbalynx_resource_object(${VERBALYNX_TEST_RELEASE_VERSION} release-fixture VERBALYNX_RELEASE_FIXTURE_RESOURCES)
    add_executable(verbalynx_release_fixture WIN32 ${VERBALYNX_APP_MAIN_SOURCES} ${VERBALYNX_RELEASE_FIXTURE_RESOURCES})
    verbalynx_own_code(verbalynx_release_fixture)
    target_compile_definitions(verbalynx_release_fixture PRIVATE VERBALYNX_PROGRAM_VERSION="${VERBALYNX_TEST_RELEASE_VERSION}")
    target_link_libraries(verbalynx_release_fixture PRIVATE verbalynx_win32)
    set_target_properties(verbalynx_release_fixture PROPERTIES
        OUTPUT_NAME Verbalynx RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/release-fixture)

    # The unit and Win32 adapter tests need no service and no fixed port:
    # they run in a prefix of their own on a display of their own (an empty
    # DISPLAY makes scripts/wine-run.sh start one), so that a parallel CTest
    # runs them beside the end-to-end tests, which share the suite's display.
    set(units_environment "VERBALYNX_WINE_ROOT=${PROJECT_SOURCE_DIR}/build/wine-units;DISPLAY=")
    add_test(NAME unit_tests_wine COMMAND unit_tests)
    add_test(NAME wine_tests COMMAND wine_tests)
    set_tests_properties(unit_tests_wine wine_tests PROPERTIES
        ENVIRONMENT "${units_environment}" RESOURCE_LOCK wine_units)
    set(e2e_environment "VERBALYNX_EXE=$<TARGET_FILE:Verbalynx>;VERBALYNX_PROBE=$<TARGET_FILE:window_probe>;VERBALYNX_SERVICE_BIN=${PROJECT_SOURCE_DIR}/build/service/verbalynx-service;VERBALYNX_BUILD_DIR=${PROJECT_BINARY_DIR};VERBALYNX_DEPS_PREFIX=${VERBALYNX_DEPS_PREFIX};VERBALYNX_EMBEDDED_DIR=${VERBALYNX_EMBEDDED_DIR};VERBALYNX_SERVICE_PORT=${VERBALYNX_SERVICE_PORT};VERBALYNX_RELEASE_FIXTURE=$<TARGET_FILE:verbalynx_release_fixture>;VERBALYNX_RELEASE_VERSION=${VERBALYNX_TEST_RELEASE_VERSION};VERBALYNX_TEST_RELEASE_KEY=${VERBALYNX_TEST_RELEASE_KEY_DIR}/release.key")
    file(GLOB VERBALYNX_E2E_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/test_*.sh)
    foreach(script IN LISTS VERBALYNX_E2E_TESTS)
        get_filename_component(name ${script} NAME_WE)
        add_test(NAME e2e_${name} COMMAND bash ${script})
        set_tests_properties(e2e_${name} PROPERTIES ENVIRONMENT "${e2e_environment}" RESOURCE_LOCK wine_display TIMEOUT 900)
    endforeach()

    # The same windows once more on a screen scaled to 150 %: a prefix of
    # its own set to 144 DPI (scripts/test.sh makes it new for each run).
    # What scaling can break: window shapes, where the bubble opens, the
    # settings window and the arrow to the notification area.
    set(scaled_environment "VERBALYNX_WINE_ROOT=${PROJECT_SOURCE_DIR}/build/wine-144dpi;VERBALYNX_WINE_DPI=144;VERBALYNX_TEST_DPI=144")
    string(JOIN ":" scaled_wine_tests
        "WindowShapes.*" "SplashWindows.Positioned*" "SplashWindows.ToolkitShow*" "SplashWindows.Arrow*"
        "TranslationBubble.Shown*" "TranslationBubble.Stays*" "TranslationBubble.OpensNextToTheRealPointer*"
        "TranslationBubble.AHugeText*" "TranslationBubble.ALongWord*" "TranslationBubble.ARememberedPlace*"
        "SettingsLanguages.ThePagesFitOnTheScreenAtItsScale")
    add_test(NAME wine_tests_144dpi COMMAND wine_tests --gtest_filter=${scaled_wine_tests})
    set_tests_properties(wine_tests_144dpi PROPERTIES ENVIRONMENT "${scaled_environment}" RESOURCE_LOCK wine_display TIMEOUT 900)
    foreach(name test_main_window test_bubble_placement test_settings_window test_info_arrow)
        add_test(NAME e2e_${name}_144dpi COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/${name}.sh)
        set_tests_properties(e2e_${name}_144dpi PROPERTIES
            ENVIRONMENT "${e2e_environment};${scaled_environment}" RESOURCE_LOCK wine_display TIMEOUT 900)
    endforeach()
endif()
