# Builds the program's resource object: the embedded modules, the localisation
# files, the artwork and the version information.
file(GLOB VERBALYNX_LOCALISATION_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/localisation/*.txt)
set(VERBALYNX_LOCALISATION_RC "")
foreach(file IN LISTS VERBALYNX_LOCALISATION_FILES)
    get_filename_component(name ${file} NAME)
    string(REGEX MATCH "^[0-9]+" number ${name})
    string(APPEND VERBALYNX_LOCALISATION_RC "${number} TranslationFile \"${file}\"\n")
endforeach()

# The two libraries from the dependency cache, as the program carries them:
# in a Release build stripped of their symbols like the program's own files
# (which link with -s), otherwise as they are.
set(VERBALYNX_EMBEDDED_DIR ${PROJECT_BINARY_DIR}/embedded)
set(VERBALYNX_FRIBIDI_DLL ${VERBALYNX_EMBEDDED_DIR}/libfribidi-0.dll)
set(VERBALYNX_CURL_DLL ${VERBALYNX_EMBEDDED_DIR}/libcurl.dll)
foreach(name libfribidi-0.dll libcurl.dll)
    set(dll ${VERBALYNX_DEPS_PREFIX}/bin/${name})
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "${dll} is missing: run scripts/build-deps.sh ${VERBALYNX_TRIPLET}")
    endif()
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        set(make_copy ${VERBALYNX_TRIPLET}-strip --strip-unneeded -o ${VERBALYNX_EMBEDDED_DIR}/${name} ${dll})
    else()
        set(make_copy ${CMAKE_COMMAND} -E copy ${dll} ${VERBALYNX_EMBEDDED_DIR}/${name})
    endif()
    add_custom_command(OUTPUT ${VERBALYNX_EMBEDDED_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VERBALYNX_EMBEDDED_DIR}
        COMMAND ${make_copy}
        DEPENDS ${dll}
        VERBATIM)
endforeach()

# The artwork is drawn at build time by a native tool (resources/artwork). It
# is a project of its own so that it is compiled with the host compiler, not
# with this tree's cross toolchain.
include(ExternalProject)
set(VERBALYNX_ARTWORK_TOOL_DIR ${PROJECT_BINARY_DIR}/artwork-tool)
set(VERBALYNX_ARTWORK_DIR ${PROJECT_BINARY_DIR}/artwork)
set(VERBALYNX_ARTWORK_TOOL ${VERBALYNX_ARTWORK_TOOL_DIR}/verbalynx_artwork)
set(VERBALYNX_ARTWORK_CHECK ${VERBALYNX_ARTWORK_TOOL_DIR}/verbalynx_artwork_check)
# It compiles through this tree's compiler launcher (ccache), so that another
# build tree or clone does not compile its JUCE modules again. juce_core
# expands __DATE__ and __TIME__ (its compilation date), which would make
# ccache miss every time; the tool never reads that date.
string(REPLACE ";env;" ";env;CCACHE_SLOPPINESS=time_macros;" _verbalynx_artwork_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
string(REPLACE ";" "|" _verbalynx_artwork_launcher "${_verbalynx_artwork_launcher}")
ExternalProject_Add(verbalynx_artwork_tool
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/artwork
    BINARY_DIR ${VERBALYNX_ARTWORK_TOOL_DIR}
    LIST_SEPARATOR |
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
               -DCMAKE_C_COMPILER_LAUNCHER=${_verbalynx_artwork_launcher}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${_verbalynx_artwork_launcher}
               -DJUCE_MODULES_DIR=${JUCE_MODULES_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j1
    BUILD_ALWAYS TRUE
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${VERBALYNX_ARTWORK_TOOL} ${VERBALYNX_ARTWORK_CHECK})

# Resource number, file name: the same names as the tool's table.
set(VERBALYNX_ARTWORK_FILES
    100-program.ico 101-skin.png 102-minimise-normal.jpg 103-minimise-over.jpg 104-bubble-close-over.jpg
    105-close-normal.jpg 107-bubble-close-pressed.png 108-keyboard.png 110-swap-right.png
    112-product-logo.png 113-tray-icon.png 114-bubble-logo.png 115-swap-left.png
    116-tray-arrow.png 117-mouse.png 118-minimise-pressed.png 119-close-over.png
    120-close-pressed.png 121-maker-logo.png 133-update-splash.png 134-bubble-frame.png
    190-busy.cur)
list(TRANSFORM VERBALYNX_ARTWORK_FILES PREPEND ${VERBALYNX_ARTWORK_DIR}/ OUTPUT_VARIABLE VERBALYNX_ARTWORK_OUTPUTS)
add_custom_command(OUTPUT ${VERBALYNX_ARTWORK_OUTPUTS}
    COMMAND ${VERBALYNX_ARTWORK_TOOL} ${VERBALYNX_ARTWORK_DIR}
    DEPENDS verbalynx_artwork_tool ${VERBALYNX_ARTWORK_TOOL}
    COMMENT "Drawing the artwork"
    VERBATIM)

# Every image enlarged on one page, with the main window and the bubble put
# together: cmake --build <tree> --target artwork_sheet
add_custom_target(artwork_sheet
    COMMAND ${VERBALYNX_ARTWORK_TOOL} ${VERBALYNX_ARTWORK_DIR} --sheet ${PROJECT_BINARY_DIR}/artwork-sheet.png
    DEPENDS verbalynx_artwork_tool
    BYPRODUCTS ${PROJECT_BINARY_DIR}/artwork-sheet.png
    COMMENT "Drawing ${PROJECT_BINARY_DIR}/artwork-sheet.png"
    VERBATIM)

add_test(NAME unit_artwork_files COMMAND ${VERBALYNX_ARTWORK_CHECK} ${VERBALYNX_ARTWORK_DIR})

# The resource object of one executable of the program; `version` goes into
# its VERSIONINFO. `folder` (under resources/) keeps several apart.
function(verbalynx_resource_object version folder output_var)
    set(VERBALYNX_RC_VERSION ${version})
    string(REGEX MATCHALL "[0-9]+" numbers "${version}")
    list(APPEND numbers 0 0 0 0)
    list(SUBLIST numbers 0 4 numbers)
    string(JOIN "," VERBALYNX_RC_VERSION_NUMBERS ${numbers})
    string(JOIN "." VERBALYNX_MANIFEST_VERSION ${numbers})
    set(dir ${PROJECT_BINARY_DIR}/${folder})
    configure_file(${PROJECT_SOURCE_DIR}/resources/Verbalynx.rc.in ${dir}/Verbalynx.rc.configured @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/resources/Verbalynx.manifest.in ${dir}/Verbalynx.manifest @ONLY)
    file(GENERATE OUTPUT ${dir}/Verbalynx.rc INPUT ${dir}/Verbalynx.rc.configured)

    set(object ${dir}/Verbalynx.res.o)
    set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_RC_COMPILER} -O coff -I ${dir} -I ${PROJECT_SOURCE_DIR}/resources ${dir}/Verbalynx.rc -o ${object}
        DEPENDS ${dir}/Verbalynx.rc
                verbalynx_hook verbalynx_updater
                $<TARGET_FILE:verbalynx_hook> $<TARGET_FILE:verbalynx_updater>
                ${VERBALYNX_FRIBIDI_DLL} ${VERBALYNX_CURL_DLL} ${VERBALYNX_LOCALISATION_FILES}
                ${VERBALYNX_ARTWORK_OUTPUTS}
                ${PROJECT_SOURCE_DIR}/resources/Verbalynx.rc.in ${dir}/Verbalynx.manifest
        COMMENT "Embedding modules, localisation files and artwork (version ${version})"
        VERBATIM)
    set(${output_var} ${object} PARENT_SCOPE)
endfunction()

verbalynx_resource_object(${PROJECT_VERSION} resources VERBALYNX_RESOURCE_OBJECT)
add_custom_target(verbalynx_resources DEPENDS ${VERBALYNX_RESOURCE_OBJECT})
