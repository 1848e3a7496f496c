list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FontHeight.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BubbleLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BubbleText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArrowPlacement.cpp)
list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TranslationBubbleComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CSplashScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InfoArrow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellTaskbar.cpp)
