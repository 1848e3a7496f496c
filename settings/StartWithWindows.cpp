/*
 * Switches the program's start at log-on by writing or deleting a shell link. Writing runs as a
 * chain in which each step needs the success of the one before, and the first failure is what the
 * caller gets. COM must already be initialised on the calling thread, as nothing here does it.
 */
#include "StartWithWindows.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace verbalynx
{
namespace
{
// Copies `text` into a MAX_PATH buffer; false when it does not fit with its
// terminator.
bool copyToPathBuffer (const juce::String& text, wchar_t (&buffer)[MAX_PATH])
{
    const auto wide = text.toWideCharPointer();
    const size_t length = wcslen (wide);

    // The terminator needs a place too, so 259 characters fit and 260 do not.
    if (length >= MAX_PATH)
        return false;

    wmemcpy (buffer, wide, length + 1);
    return true;
}
} // namespace

juce::File startupShortcutFile()
{
    wchar_t folder[MAX_PATH] = {};

    // FALSE asks Windows not to create the folder when it is missing.
    if (! SHGetSpecialFolderPathW (nullptr, folder, CSIDL_STARTUP, FALSE))
        return {};

    const juce::File startup { juce::String (folder) };

    if (! startup.isDirectory())
        return {};

    return startup.getChildFile ("Verbalynx.lnk");
}

void setStartWithWindows (bool on)
{
    const juce::File link = startupShortcutFile();

    if (link == juce::File())
        return;

    if (on)
        createShellLink (link.getFullPathName(),
                         juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
    else
        link.deleteFile();
}

long createShellLink (const juce::String& linkPath, const juce::String& targetPath)
{
    wchar_t target[MAX_PATH] = {};

    // Checked before the COM object exists, so returning here leaves nothing to release.
    if (! copyToPathBuffer (targetPath, target))
        return E_INVALIDARG;

    IShellLinkW* shellLink = nullptr;
    HRESULT result = CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**> (&shellLink));

    if (FAILED (result) || shellLink == nullptr)
        return result;

    result = shellLink->SetPath (target);

    if (SUCCEEDED (result))
        result = shellLink->SetDescription (juce::String (startupShortcutDescription).toWideCharPointer());

    if (SUCCEEDED (result))
    {
        wchar_t link[MAX_PATH] = {};
        IPersistFile* file = nullptr;

        // Sets the result and doesn't return, because shellLink still has to be released below.
        if (! copyToPathBuffer (linkPath, link))
            result = E_INVALIDARG;
        else
            result = shellLink->QueryInterface (IID_IPersistFile, reinterpret_cast<void**> (&file));

        if (SUCCEEDED (result) && file != nullptr)
        {
            result = file->Save (link, TRUE);
            file->Release();
        }
    }

    shellLink->Release();
    return result;
}
} // namespace verbalynx
