list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardBackup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Hotkeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardHook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureWorkflowLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HookWatchdog.cpp)
list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LowLevelHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureTestSeams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HookLibraryModule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapturePortWin32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardWin32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureTimers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureWindowProc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CheckHookThread.cpp)
