list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasswordSetting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CachedSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFileText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NativeLanguageNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProxyPageRules.cpp)
# The file itself is a juce::PropertiesFile (juce_data_structures), which
# only the Windows build has.
list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DpapiProtector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartWithWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainPageComp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPageComp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CSettingsPage2Comp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AboutPageComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CTabbedComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageCommon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWidgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WidgetMap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProxySettingsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProxyModeHandler.cpp)
