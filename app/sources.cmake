list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ResourceImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VerbalynxApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWinVerbalynxComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskbarComponent.cpp)
set(VERBALYNX_APP_MAIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Main.cpp)
