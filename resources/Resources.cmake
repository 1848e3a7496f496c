# Builds the program's resource object: the embedded modules, the localisation
# files and the version information.
file(GLOB VERBALYNX_LOCALISATION_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/localisation/*.txt)
set(VERBALYNX_LOCALISATION_RC "")
foreach(file IN LISTS VERBALYNX_LOCALISATION_FILES)
    get_filename_component(name ${file} NAME)
    string(REGEX MATCH "^[0-9]+" number ${name})
    string(APPEND VERBALYNX_LOCALISATION_RC "${number} TranslationFile \"${file}\"\n")
endforeach()

set(VERBALYNX_FRIBIDI_DLL ${VERBALYNX_DEPS_PREFIX}/bin/libfribidi-0.dll)
set(VERBALYNX_CURL_DLL ${VERBALYNX_DEPS_PREFIX}/bin/libcurl.dll)
foreach(dll ${VERBALYNX_FRIBIDI_DLL} ${VERBALYNX_CURL_DLL})
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "${dll} is missing: run scripts/build-deps.sh ${VERBALYNX_TRIPLET}")
    endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/resources/Verbalynx.rc.in ${PROJECT_BINARY_DIR}/resources/Verbalynx.rc.configured @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/resources/Verbalynx.rc
     INPUT ${PROJECT_BINARY_DIR}/resources/Verbalynx.rc.configured)

set(VERBALYNX_RESOURCE_OBJECT ${PROJECT_BINARY_DIR}/resources/Verbalynx.res.o)
set_source_files_properties(${VERBALYNX_RESOURCE_OBJECT} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
add_custom_command(OUTPUT ${VERBALYNX_RESOURCE_OBJECT}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -I ${PROJECT_SOURCE_DIR}/resources
            ${PROJECT_BINARY_DIR}/resources/Verbalynx.rc -o ${VERBALYNX_RESOURCE_OBJECT}
    DEPENDS ${PROJECT_BINARY_DIR}/resources/Verbalynx.rc
            verbalynx_hook verbalynx_updater
            $<TARGET_FILE:verbalynx_hook> $<TARGET_FILE:verbalynx_updater>
            ${VERBALYNX_FRIBIDI_DLL} ${VERBALYNX_CURL_DLL} ${VERBALYNX_LOCALISATION_FILES}
            ${PROJECT_SOURCE_DIR}/resources/Verbalynx.rc.in
    COMMENT "Embedding modules and localisation files"
    VERBATIM)
add_custom_target(verbalynx_resources DEPENDS ${VERBALYNX_RESOURCE_OBJECT})
