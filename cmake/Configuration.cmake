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

# Every downloaded release must carry an Ed25519 signature by the release
# key. A release build names the public half here; without it the tree gets
# a test key pair of its own (never committed), which the end-to-end tests
# sign their release with.
set(VERBALYNX_RELEASE_PUBLIC_KEY "" CACHE STRING
    "Base64 Ed25519 public key of the release key (empty: a test key pair made for this build tree)")
if(VERBALYNX_RELEASE_PUBLIC_KEY STREQUAL "")
    set(VERBALYNX_TEST_RELEASE_KEY_DIR ${PROJECT_BINARY_DIR}/release-test-key)
    if(NOT EXISTS ${VERBALYNX_TEST_RELEASE_KEY_DIR}/release.pub)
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
    set(VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE ${VERBALYNX_RELEASE_PUBLIC_KEY})
endif()
if(NOT VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "VERBALYNX_RELEASE_PUBLIC_KEY must be base64: ${VERBALYNX_RELEASE_PUBLIC_KEY_IN_USE}")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildConfiguration.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildConfiguration.h @ONLY)
