# Deployment settings of the client. They point at the project's own service
# on this machine by default; a release build sets them on the command line.
# Build trees that run their end-to-end tests side by side give each its own
# port, so that their services never meet.
set(VERBALYNX_SERVICE_PORT 8089 CACHE STRING "Port of the local service the defaults point at")
set(VERBALYNX_SERVICE_BASE "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}" CACHE STRING
    "Translation service base: http:// and the host of the translate/detect endpoints")
set(VERBALYNX_DICTIONARY_BASE "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}" CACHE STRING
    "Dictionary page base: http:// and its host")
set(VERBALYNX_UPDATE_BASE "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}" CACHE STRING
    "Update server base: http:// and its host")
set(VERBALYNX_API_KEY "VerbalynxLocalServiceKey-b-qZClYIYFI5I5YRXwSwZrF4qyDCH4hVsJ_qBRW3uINHrGCLgo-7W3dxfvz7R" CACHE STRING
    "API key of the translation service (sent as key=)")
set(VERBALYNX_REFERER "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}/index.htm" CACHE STRING
    "Referer sent with every service request")

# The two home pages that the about page's logos open (the product's home
# page is also the address that proxy detection tests against).
set(VERBALYNX_PRODUCT_HOME_PAGE "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}/" CACHE STRING
    "The product's home page")
set(VERBALYNX_MAKER_HOME_PAGE "http://127.0.0.1:${VERBALYNX_SERVICE_PORT}/maker/" CACHE STRING
    "The maker's home page")

# The page that offers the program for download by hand, which the program
# opens when an update did not take effect. Only an https address is used.
set(VERBALYNX_DOWNLOAD_PAGE "" CACHE STRING "https page to download the program by hand (empty: none)")
if(NOT VERBALYNX_DOWNLOAD_PAGE STREQUAL "" AND NOT VERBALYNX_DOWNLOAD_PAGE MATCHES "^https://[^/?#@ ]+")
    message(FATAL_ERROR "VERBALYNX_DOWNLOAD_PAGE must be an https address: ${VERBALYNX_DOWNLOAD_PAGE}")
endif()

# Every downloaded release must carry an Ed25519 signature by the release
# key. A build names the public half here. Test builds opt in instead to a
# test key pair of the tree's own (never committed), which the end-to-end
# tests sign their release with; a build without either stops here, so that
# no shipped program can trust a throwaway key.
set(VERBALYNX_RELEASE_PUBLIC_KEY "" CACHE STRING
    "Base64 Ed25519 public key of the release key (32 bytes, as `verbalynx-service release-key` prints it)")
option(VERBALYNX_TEST_RELEASE_KEY "Trust a test key pair made for this build tree (tests only)" OFF)
if(NOT VERBALYNX_RELEASE_PUBLIC_KEY STREQUAL "")
    set(VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE ${VERBALYNX_RELEASE_PUBLIC_KEY})
elseif(VERBALYNX_TEST_RELEASE_KEY)
    set(VERBALYNX_TEST_RELEASE_KEY_DIR ${PROJECT_BINARY_DIR}/release-test-key)
    # A key file of the former, seed-only format is replaced by a new pair.
    set(key_file ${VERBALYNX_TEST_RELEASE_KEY_DIR}/release.key)
    set(key_header "")
    if(EXISTS ${key_file})
        file(STRINGS ${key_file} key_header LIMIT_COUNT 1)
    endif()
    if(NOT EXISTS ${VERBALYNX_TEST_RELEASE_KEY_DIR}/release.pub OR NOT key_header STREQUAL "verbalynx release secret key")
        execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/make-test-release-key.sh ${VERBALYNX_TEST_RELEASE_KEY_DIR}
                        RESULT_VARIABLE key_result)
        if(NOT key_result EQUAL 0)
            message(FATAL_ERROR "could not make a test release key (openssl is needed)")
        endif()
    endif()
    file(READ ${VERBALYNX_TEST_RELEASE_KEY_DIR}/release.pub VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE)
    string(STRIP "${VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE}" VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE)
    message(STATUS "Release key: the test key pair in ${VERBALYNX_TEST_RELEASE_KEY_DIR}")
else()
    message(FATAL_ERROR "A ${CMAKE_BUILD_TYPE} build needs the release public key, "
                        "-DVERBALYNX_RELEASE_PUBLIC_KEY=<base64>, as `verbalynx-service release-key` prints it. "
                        "Test builds add -DVERBALYNX_TEST_RELEASE_KEY=ON instead.")
endif()
# Exactly 32 bytes in canonical base64: 44 characters, the 43rd of which
# carries only 4 bits of the key, then one "=". A secret key file as
# release-key writes it (a header line, then 64 bytes) can never pass, so the
# private key cannot be built into the program by mistake.
string(LENGTH "${VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE}" key_length)
if(NOT key_length EQUAL 44 OR NOT VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE MATCHES "^[A-Za-z0-9+/]+[AEIMQUYcgkosw048]=$")
    message(FATAL_ERROR "VERBALYNX_RELEASE_PUBLIC_KEY must be the base64 text of a 32-byte public key "
                        "(44 characters ending in \"=\"), as `verbalynx-service release-key` prints it; "
                        "a secret key file is never the right value")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildConfiguration.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildConfiguration.h @ONLY)
