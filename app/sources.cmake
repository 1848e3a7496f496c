list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TrayToggle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShapeGeometry.cpp)
list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ResourceImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VerbalynxApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWinVerbalynxComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskbarComponent.cpp)
# Linked into each executable of the program, with its version.
set(VERBALYNX_APP_MAIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Main.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.cpp)
