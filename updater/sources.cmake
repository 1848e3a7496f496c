# The updater program: its decisions (UpdaterRun) are plain C++ without JUCE,
# built into the program and tested natively. The command line and the
# launch belong to the main program.
set(VERBALYNX_UPDATER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Updater.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdaterRun.cpp)
list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/UpdaterRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdaterCommandLine.cpp)
list(APPEND VERBALYNX_WIN32_SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdaterLaunch.cpp)
