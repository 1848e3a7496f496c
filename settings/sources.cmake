list(APPEND VERBALYNX_PORTABLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasswordSetting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CachedSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFileText.cpp)
# The file itself is a juce::PropertiesFile (juce_data_structures), which
# only the Windows build has.
list(APPEND VERBALYNX_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DpapiProtector.cpp)
