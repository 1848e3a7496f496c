/*
 * Thin wrappers that fetch the user's interface language id and a numbered localisation file from
 * Windows.
 */
#include "LocalisationResources.h"

#include <windows.h>

#include "app/ResourceImage.h"

namespace verbalynx
{
int systemInterfaceLanguageId()
{
    return static_cast<int> (GetUserDefaultUILanguage());
}

juce::MemoryBlock readTranslationFileResource (int number)
{
    return loadResourceData (resourceType::translationFile, number);
}
} // namespace verbalynx
