# Native Linux configuration: every unit that does not include windows.h,
# built with AddressSanitizer and UndefinedBehaviorSanitizer and tested here.
option(VERBALYNX_SANITIZE "Build with ASan and UBSan" ON)
if(VERBALYNX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

verbalynx_add_juce_library(juce_native juce_core)

add_library(verbalynx_portable STATIC ${VERBALYNX_PORTABLE_SOURCES})
target_include_directories(verbalynx_portable PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(verbalynx_portable PUBLIC juce_native)
target_compile_options(verbalynx_portable PRIVATE -Wall -Wextra)
# Signatures of downloaded releases: Debian's libsodium here, the same
# version cross-built into the dependency cache for Windows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(verbalynx_portable PUBLIC PkgConfig::SODIUM)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB VERBALYNX_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${VERBALYNX_UNIT_TEST_SOURCES})
# OpenSSL only as a second opinion on the MD5 digests in the update tests.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(unit_tests PRIVATE verbalynx_portable GTest::gtest GTest::gmock GTest::gtest_main OpenSSL::Crypto)
target_compile_definitions(unit_tests PRIVATE VERBALYNX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_test(NAME unit_tests COMMAND unit_tests)
set_tests_properties(unit_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")

# The configure-time rules for the release public key.
add_test(NAME release_key_rules COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/check-release-key-rules.sh ${PROJECT_SOURCE_DIR})

file(GLOB VERBALYNX_BENCHMARK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bench/*.cpp)
if(VERBALYNX_BENCHMARK_SOURCES)
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
        add_executable(benchmarks ${VERBALYNX_BENCHMARK_SOURCES})
        target_link_libraries(benchmarks PRIVATE verbalynx_portable benchmark::benchmark benchmark::benchmark_main)
    endif()
endif()
