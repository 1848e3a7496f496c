#include "SettingsFileText.h"

namespace verbalynx
{
bool isSafeForXmlReader (const juce::String& text)
{
    // The root element starts at the first "<" that opens neither a
    // declaration or processing instruction ("<?") nor a comment or
    // document type ("<!").
    for (int open = text.indexOfChar ('<'); open >= 0; open = text.indexOfChar (open + 1, '<'))
    {
        const auto next = text[open + 1];

        if (next != '?' && next != '!')
            return text.indexOf (open, "<?") < 0;
    }

    return true;
}
} // namespace verbalynx
