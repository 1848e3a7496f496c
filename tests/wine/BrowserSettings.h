#pragma once

// The browser settings that proxy detection reads, as a test writes them into
// the prefix: the default browser's command, Internet Explorer's connection
// settings and a Firefox profile. Each puts back what was there before.

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace browsersettings
{
// One registry value, written for a test and restored (or removed) after it.
class RegistryValueGuard
{
public:
    RegistryValueGuard (HKEY rootKey, const wchar_t* subKey, const wchar_t* valueName)
        : root (rootKey), path (subKey), name (valueName != nullptr ? valueName : L"")
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW (root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS)
        {
            DWORD size = 0;
            if (RegQueryValueExW (key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
            {
                saved.emplace (size, BYTE (0));
                RegQueryValueExW (key, valueName, nullptr, &type, saved->data(), &size);
            }
            RegCloseKey (key);
        }
        else
        {
            keyWasMissing = true;
        }
    }

    ~RegistryValueGuard()
    {
        if (keyWasMissing)
        {
            RegDeleteTreeW (root, path.c_str());
            return;
        }

        HKEY key = nullptr;
        if (RegOpenKeyExW (root, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;

        if (saved)
            RegSetValueExW (key, valueName(), 0, type, saved->data(), DWORD (saved->size()));
        else
            RegDeleteValueW (key, valueName());

        RegCloseKey (key);
    }

    bool write (DWORD valueType, const void* data, size_t size)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW (root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;

        const bool ok = RegSetValueExW (key, valueName(), 0, valueType, static_cast<const BYTE*> (data), DWORD (size)) == ERROR_SUCCESS;
        RegCloseKey (key);
        return ok;
    }

    bool remove()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW (root, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return true;

        const auto result = RegDeleteValueW (key, valueName());
        RegCloseKey (key);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }

    bool writeText (const std::wstring& text)
    {
        return write (REG_SZ, text.c_str(), (text.size() + 1) * sizeof (wchar_t));
    }

private:
    const wchar_t* valueName() const { return name.empty() ? nullptr : name.c_str(); }

    HKEY root;
    std::wstring path, name;
    DWORD type = 0;
    std::optional<std::vector<BYTE>> saved;
    bool keyWasMissing = false;
};

// The default browser's command, as the detection reads it.
struct DefaultBrowser : RegistryValueGuard
{
    DefaultBrowser() : RegistryValueGuard (HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", nullptr) {}
};

// Internet Explorer's settings as it stores them: a header (version 0x46, a
// counter, the flags), then the proxy list, the bypass list and the script
// address, each as a length and 8-bit text.
struct InternetExplorerSettings : RegistryValueGuard
{
    static constexpr DWORD direct = 1, useProxy = 2, useScript = 4, autoDetect = 8;

    InternetExplorerSettings()
        : RegistryValueGuard (HKEY_CURRENT_USER,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections",
                              L"DefaultConnectionSettings") {}

    bool set (DWORD flags, const std::string& proxy, const std::string& script = {})
    {
        std::vector<BYTE> blob;
        const auto addWord = [&] (DWORD value) { for (int i = 0; i < 4; ++i) blob.push_back (BYTE (value >> (8 * i))); };
        const auto addText = [&] (const std::string& text) { addWord (DWORD (text.size())); blob.insert (blob.end(), text.begin(), text.end()); };

        addWord (0x46);
        addWord (1);
        addWord (flags);
        addText (proxy);
        addText ("");
        addText (script);
        for (int i = 0; i < 8; ++i)
            addWord (0);

        return write (REG_BINARY, blob.data(), blob.size());
    }
};

// %APPDATA%\Mozilla\Firefox with a profile, removed again afterwards (the
// prefix has no Firefox of its own).
struct FirefoxFiles
{
    FirefoxFiles()
    {
        wchar_t path[MAX_PATH + 1] = {};
        SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, TRUE);
        mozilla = juce::File (juce::String (path)).getChildFile ("Mozilla");
        mozillaExisted = mozilla.exists();
        folder = mozilla.getChildFile ("Firefox");
        folder.createDirectory();
    }

    ~FirefoxFiles()
    {
        if (mozillaExisted)
            folder.deleteRecursively();
        else
            mozilla.deleteRecursively();
    }

    void write (const juce::String& relativePath, const std::string& text)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (text.data(), text.size());
    }

    juce::File mozilla, folder;
    bool mozillaExisted = false;
};

const std::wstring firefoxCommand = L"\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"";
} // namespace browsersettings
