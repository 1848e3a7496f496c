# Fuzz configuration: the plain C++ units and JUCE's core built with clang,
# libFuzzer's coverage, AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer. Every tests/fuzz/<Name>Fuzz.cpp is one target
# with its seeds in tests/fuzz/corpus/<Name>/, found by the glob below, so a
# new target needs no change here.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ (scripts/build.sh fuzz)")
endif()

set(VERBALYNX_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

verbalynx_add_juce_library(juce_fuzz juce_core)

add_library(verbalynx_portable STATIC ${VERBALYNX_PORTABLE_SOURCES})
target_include_directories(verbalynx_portable PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(verbalynx_portable PUBLIC juce_fuzz)
# Release signatures (update/ReleaseSignature.cpp): Debian's libsodium.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(verbalynx_portable PUBLIC PkgConfig::SODIUM)
target_compile_options(verbalynx_portable PRIVATE -Wall -Wextra)

file(GLOB VERBALYNX_FUZZ_TARGETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp)

foreach(source IN LISTS VERBALYNX_FUZZ_TARGETS)
    get_filename_component(target ${source} NAME_WE)   # e.g. ServiceAnswerFuzz
    string(REGEX REPLACE "Fuzz$" "" name ${target})     # e.g. ServiceAnswer
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE verbalynx_portable)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${target} PRIVATE VERBALYNX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

    # New inputs go to a corpus in the build tree; the seeds in the source
    # tree are only read. Findings land in build/fuzz/findings.
    set(work ${PROJECT_BINARY_DIR}/corpus/${name})
    set(findings ${PROJECT_BINARY_DIR}/findings)
    file(MAKE_DIRECTORY ${work} ${findings})
    add_test(NAME fuzz_${name}
             COMMAND ${target} -max_total_time=${VERBALYNX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -print_final_stats=1 -artifact_prefix=${findings}/${name}-
                     ${work} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_${name} PROPERTIES
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1"
        TIMEOUT 600)
endforeach()
