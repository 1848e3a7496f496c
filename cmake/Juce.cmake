# Compiles the JUCE modules from Debian's juce-modules-source once per build
# tree into a static library, so that our own code relinks in seconds.
set(JUCE_MODULES_DIR /usr/share/juce/modules CACHE PATH "JUCE module folder")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}: run scripts/setup.sh")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/juce/PatchWindowNames.cmake)

# Compiled JUCE libraries are also kept in the user's cache folder, under a
# key made of everything that goes into them, so that another clone or build
# tree on the same machine links the same library instead of compiling it
# again. An empty value turns the cache off.
if(DEFINED ENV{VERBALYNX_CACHE_DIR})
    set(_verbalynx_default_cache "$ENV{VERBALYNX_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_verbalynx_default_cache "$ENV{XDG_CACHE_HOME}/verbalynx")
else()
    set(_verbalynx_default_cache "$ENV{HOME}/.cache/verbalynx")
endif()
set(VERBALYNX_CACHE_DIR "${_verbalynx_default_cache}" CACHE PATH
    "Cache of compiled JUCE libraries shared by clones (empty: off)")

# The key of one JUCE library: JUCE's own version, our patches and build
# files, the compiler, and the flags and definitions in force.
function(verbalynx_juce_cache_key target modules out)
    execute_process(COMMAND dpkg-query -W -f=\${Version} juce-modules-source
                    OUTPUT_VARIABLE juce_package ERROR_QUIET)
    file(SHA256 "${JUCE_MODULES_DIR}/juce_core/juce_core.h" juce_header)
    set(text "${juce_package}|${juce_header}|${target}|${modules}")
    file(GLOB patch_files "${PROJECT_SOURCE_DIR}/cmake/juce/*")
    list(SORT patch_files)
    foreach(file IN LISTS patch_files ITEMS "${PROJECT_SOURCE_DIR}/cmake/Juce.cmake" "${CMAKE_TOOLCHAIN_FILE}")
        if(file AND EXISTS "${file}")
            file(SHA256 "${file}" hash)
            string(APPEND text "|${hash}")
        endif()
    endforeach()
    if(WIN32)
        # The image libraries' headers come from the keyed dependency prefix.
        get_filename_component(deps_real "${VERBALYNX_DEPS_PREFIX}" REALPATH)
        string(APPEND text "|${deps_real}")
    endif()
    get_directory_property(options COMPILE_OPTIONS)
    get_directory_property(definitions COMPILE_DEFINITIONS)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    string(APPEND text "|${CMAKE_CXX_COMPILER}|${CMAKE_CXX_COMPILER_ID}|${CMAKE_CXX_COMPILER_VERSION}"
        "|${CMAKE_C_COMPILER}|${CMAKE_C_COMPILER_VERSION}|${CMAKE_SIZEOF_VOID_P}|${CMAKE_BUILD_TYPE}"
        "|${CMAKE_CXX_STANDARD}|${CMAKE_CXX_FLAGS}|${CMAKE_CXX_FLAGS_${config}}|${CMAKE_C_FLAGS}"
        "|${CMAKE_C_FLAGS_${config}}|${options}|${definitions}")
    string(SHA256 key "${text}")
    string(SUBSTRING "${key}" 0 16 key)
    set(${out} "${key}" PARENT_SCOPE)
endfunction()

function(verbalynx_add_juce_library target)
    set(modules ${ARGN})
    set(sources)
    set(patched_modules_dir "${PROJECT_BINARY_DIR}/juce-modules")
    if(WIN32)
        verbalynx_patch_juce_window_names(${JUCE_MODULES_DIR} ${patched_modules_dir})
    endif()
    foreach(module IN LISTS modules)
        set(source "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
        if(WIN32 AND (module STREQUAL "juce_events" OR module STREQUAL "juce_gui_basics"))
            set(source "${patched_modules_dir}/${module}/${module}.cpp")
        endif()
        if(module STREQUAL "juce_gui_basics" AND WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
            set(source "${PROJECT_SOURCE_DIR}/cmake/juce/juce_gui_basics_mingw32.cpp")
            set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-fpermissive;-w")
        endif()
        if(module STREQUAL "juce_graphics" AND WIN32)
            set_source_files_properties(${source} PROPERTIES
                COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/cmake/juce/jpeglib_boolean.h")
        endif()
        list(APPEND sources ${source})
    endforeach()

    # Developers with several build trees of one target can link the JUCE
    # library of another tree instead of compiling it again:
    #   -DVERBALYNX_JUCE_FROM=/path/to/build/x86_64
    set(prebuilt "${VERBALYNX_JUCE_FROM}/lib${target}.a")
    set(cached "")
    if(VERBALYNX_CACHE_DIR AND NOT VERBALYNX_JUCE_FROM)
        verbalynx_juce_cache_key(${target} "${modules}" key)
        set(cached "${VERBALYNX_CACHE_DIR}/juce/lib${target}-${key}.a")
        set(prebuilt "${cached}")
    endif()
    if((VERBALYNX_JUCE_FROM OR cached) AND EXISTS "${prebuilt}")
        message(STATUS "JUCE: ${prebuilt}")
        add_library(${target} STATIC IMPORTED GLOBAL)
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${prebuilt}")
        set(scope INTERFACE)
    else()
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
        if(WIN32)
            # The patched copies of juce_events and juce_gui_basics come first.
            target_include_directories(${target} BEFORE PRIVATE ${patched_modules_dir})
        endif()
        # Third-party code: its warnings are not ours to fix.
        target_compile_options(${target} PRIVATE -w)
        if(cached)
            # Into the cache once built; the rename makes a half-copied file
            # invisible to a clone configuring at the same moment.
            string(MD5 tree "${PROJECT_BINARY_DIR}")
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E make_directory "${VERBALYNX_CACHE_DIR}/juce"
                COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${cached}.${tree}"
                COMMAND ${CMAKE_COMMAND} -E rename "${cached}.${tree}" "${cached}"
                VERBATIM)
        endif()
        if(WIN32)
            target_compile_options(${target} PRIVATE -Wa,-mbig-obj)
        endif()
    endif()

    target_include_directories(${target} SYSTEM ${scope} ${JUCE_MODULES_DIR})
    target_compile_definitions(${target} ${scope}
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_CHECK_MEMORY_LEAKS=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # The start-up waits for the user's answer to the update check's
        # dialogs, and the arrow's blink and the proxy detection let the
        # message loop run for a moment: both need JUCE's modal loops.
        JUCE_MODAL_LOOPS_PERMITTED=1
        $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
        $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
    foreach(module IN LISTS modules)
        target_compile_definitions(${target} ${scope} JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()

    if(WIN32)
        target_include_directories(${target} SYSTEM ${scope} ${VERBALYNX_DEPS_PREFIX}/include /usr/${VERBALYNX_TRIPLET}/include)
        target_link_libraries(${target} ${scope}
            ${VERBALYNX_DEPS_PREFIX}/lib/libpng16.a
            ${VERBALYNX_DEPS_PREFIX}/lib/libjpeg.a
            /usr/${VERBALYNX_TRIPLET}/lib/libz.a
            uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32 comdlg32 shlwapi
            rpcrt4 winmm dxgi gdi32 user32 shell32 comctl32 advapi32 crypt32)
    else()
        find_package(Threads REQUIRED)
        target_link_libraries(${target} ${scope} Threads::Threads ${CMAKE_DL_LIBS} rt z)
    endif()
endfunction()
